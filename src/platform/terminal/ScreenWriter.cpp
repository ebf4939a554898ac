// The screen writer: the difference between two grids as ANSI/ECMA-48 bytes.
#include "platform/terminal/ScreenWriter.h"

#include "platform/terminal/Cp437.h"

namespace screen {
namespace {

// The PC's colour order (blue is 1, red 4) in ANSI's (red is 1, blue 4).
constexpr uint8_t kAnsiOfCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr uint8_t kReverse = 1;
constexpr uint8_t kBold = 2;
constexpr uint8_t kBlink = 4;

// On a monochrome terminal: a background lighter than the foreground is reverse video, a
// bright foreground bold, bit 7 blink; the rest plain.
uint8_t monochromeLook(uint8_t attribute) {
    uint8_t foreground = attribute & 0x07;
    uint8_t background = (attribute >> 4) & 0x07;
    uint8_t look = background > foreground ? kReverse : 0;
    look |= (attribute & 0x08) != 0 ? kBold : 0;
    look |= (attribute & 0x80) != 0 ? kBlink : 0;
    return look;
}

// Attributes that look alike on this terminal compare equal.
uint8_t look(uint8_t attribute, Style style) {
    if (style.colours == Colours::Monochrome) {
        return monochromeLook(attribute);
    }
    return attribute;
}

bool sameOnScreen(Cell a, Cell b, Style style) {
    uint8_t ca = a.character == 0x00 ? uint8_t{0x20} : a.character;
    uint8_t cb = b.character == 0x00 ? uint8_t{0x20} : b.character;
    return ca == cb && look(a.attribute, style) == look(b.attribute, style);
}

void appendNumber(std::string& out, unsigned value) {
    char digits[8];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && n < 8);
    while (n > 0) {
        out += digits[--n];
    }
}

std::string sequence(unsigned count, char final) {
    std::string text = "\x1b[";
    if (count != 1) {
        appendNumber(text, count);
    }
    return text + final;
}

void consider(std::string& best, const std::string& candidate) {
    if (candidate.size() < best.size()) {
        best = candidate;
    }
}

// The cells from `from` up to `to` of a row, written again as the terminal shows them, when
// they all look like the current SGR: as a forward move that is often shorter than a sequence.
bool rewriteGap(const Grid& shown, const TerminalState& state, Style style, uint16_t row,
                uint16_t from, uint16_t to, size_t limit, std::string& text) {
    if (!state.attributeKnown) {
        return false;
    }
    for (uint16_t c = from; c < to; ++c) {
        Cell cell = shown.at(row, c);
        if (look(cell.attribute, style) != look(state.attribute, style) || text.size() >= limit) {
            return false;
        }
        char glyph[3];
        text.append(glyph, cp437::encodeGlyph(cell.character, style.utf8, glyph));
    }
    return text.size() < limit;
}

// The shortest of the moves every terminal served here understands: CUP, CR, CR LF to the
// next row's start, the relative moves, and rewriting a short stretch of cells.
void moveTo(std::string& out, TerminalState& state, const Grid& shown, Style style, uint16_t row,
            uint16_t column) {
    if (state.cursorKnown && state.row == row && state.column == column) {
        return;
    }
    std::string best = "\x1b[";
    appendNumber(best, row + 1u);
    best += ';';
    appendNumber(best, column + 1u);
    best += 'H';
    if (state.cursorKnown && row == state.row) {
        if (column > state.column) {
            consider(best, sequence(column - state.column, 'C'));
            std::string gap;
            if (rewriteGap(shown, state, style, row, state.column, column, best.size(), gap)) {
                best = gap;
            }
        } else {
            consider(best, sequence(state.column - column, 'D'));
            consider(best, column == 0 ? "\r" : "\r" + sequence(column, 'C'));
        }
    } else if (state.cursorKnown && column == state.column) {
        consider(best, row > state.row ? sequence(row - state.row, 'B')
                                       : sequence(state.row - row, 'A'));
    } else if (state.cursorKnown && row == state.row + 1u && column == 0) {
        best = "\r\n";  // never at the bottom row, where LF would scroll: row is below it
    }
    out += best;
    state.cursorKnown = true;
    state.row = row;
    state.column = column;
}

}  // namespace

std::string sgrFor(uint8_t attribute, Style style) {
    std::string sgr = "\x1b[0";
    if (style.colours == Colours::Monochrome) {
        uint8_t l = monochromeLook(attribute);
        sgr += (l & kBold) != 0 ? ";1" : "";
        sgr += (l & kReverse) != 0 ? ";7" : "";
        sgr += (l & kBlink) != 0 ? ";5" : "";
        return sgr + "m";
    }
    if (attribute == 0x07) {
        return sgr + "m";
    }
    uint8_t foreground = kAnsiOfCga[attribute & 0x07];
    bool bright = (attribute & 0x08) != 0;
    if (bright && style.colours == Colours::EightWithBold) {
        sgr += ";1";
    }
    sgr += ';';
    appendNumber(sgr, (bright && style.colours == Colours::Sixteen ? 90u : 30u) + foreground);
    sgr += ';';
    appendNumber(sgr, 40u + kAnsiOfCga[(attribute >> 4) & 0x07]);
    if ((attribute & 0x80) != 0) {
        sgr += ";5";
    }
    return sgr + "m";
}

void Grid::resize(uint16_t newRows, uint16_t newColumns, Cell fill) {
    rows = newRows;
    columns = newColumns;
    cells.assign(static_cast<size_t>(newRows) * newColumns, fill);
}

void writeFrame(std::string& out, Grid& shown, const Grid& wanted, const Frame& frame,
                Style style, TerminalState& state) {
    if (frame.clearFirst) {
        // The whole screen as the scrolling region, so that a line feed can only scroll at
        // the bottom row (where it is never sent), whatever a program before left behind.
        out += "\x1b[0m\x1b[r\x1b[H\x1b[2J";
        state = TerminalState{true, 0, 0, true, 0x07};
        for (Cell& c : shown.cells) {
            c = kBlank;
        }
    }
    uint16_t rows = wanted.rows < frame.visibleRows ? wanted.rows : frame.visibleRows;
    uint16_t columns = wanted.columns < frame.visibleColumns ? wanted.columns : frame.visibleColumns;
    bool hidden = false;
    for (uint16_t r = 0; r < rows; ++r) {
        for (uint16_t c = 0; c < columns; ++c) {
            Cell want = wanted.at(r, c);
            Cell& have = shown.at(r, c);
            if (sameOnScreen(want, have, style)) {
                continue;
            }
            if (!hidden) {
                out += "\x1b[?25l";  // no cursor flickering across the screen while painting
                hidden = true;
            }
            moveTo(out, state, shown, style, r, c);
            if (!state.attributeKnown || look(state.attribute, style) != look(want.attribute, style)) {
                out += sgrFor(want.attribute, style);
                state.attributeKnown = true;
                state.attribute = want.attribute;
            }
            char glyph[3];
            out.append(glyph, cp437::encodeGlyph(want.character, style.utf8, glyph));
            have = want;
            // In the last column the cursor stays put or waits to wrap, depending on the
            // terminal: the next move is made in full.
            if (c + 1u < frame.visibleColumns) {
                state.column = static_cast<uint16_t>(c + 1);
            } else {
                state.cursorKnown = false;
            }
        }
    }
    if (rows > 0 && columns > 0) {
        uint16_t row = frame.cursorRow < rows ? frame.cursorRow : static_cast<uint16_t>(rows - 1);
        uint16_t column = frame.cursorColumn < columns ? frame.cursorColumn
                                                       : static_cast<uint16_t>(columns - 1);
        moveTo(out, state, shown, style, row, column);
    }
    if (hidden) {
        out += "\x1b[?25h";
    }
}

}  // namespace screen

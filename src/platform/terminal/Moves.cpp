// The cursor's moves of the screen writer: the shortest bytes from where the cursor is to
// where the next cell is painted.
#include "platform/terminal/Cells.h"
#include "platform/terminal/Digits.h"
#include "platform/terminal/Glyphs.h"
#include "platform/terminal/Sgr.h"
#include "platform/terminal/WriterParts.h"

namespace terminal {
namespace writer {
namespace {

// The bytes of one way to move, weighed against the others before any is sent: kept on the
// stack, as a move is weighed for nearly every run of cells painted. The longest is a few
// sequences, or a stretch of cells written again that stopped a cell past its limit.
struct MoveBytes {
    char text[48];
    size_t size = 0;

    void add(char c) { text[size++] = c; }
    void add(const MoveBytes& other, size_t from = 0) {
        memcpy(text + size, other.text + from, other.size - from);
        size += other.size - from;
    }
    void repeat(char c, unsigned count) {
        memset(text + size, c, count);
        size += count;
    }
    void number(unsigned value) { size += writeDigits(text + size, value); }
    // CSI with a count (left out when 1) and a final byte.
    void csi(unsigned count, char final) {
        add('\x1b');
        add('[');
        if (count != 1) {
            number(count);
        }
        add(final);
    }
    // CUP to (row, column), its numbers left out where they are 1.
    void cup(uint16_t row, uint16_t column) {
        add('\x1b');
        add('[');
        if (row != 0 || column != 0) {
            number(row + 1u);
        }
        if (column != 0) {
            add(';');
            number(column + 1u);
        }
        add('H');
    }
    // The candidate in place of this one where it is shorter.
    void consider(const MoveBytes& candidate) {
        if (candidate.size < size) {
            memcpy(text, candidate.text, candidate.size);
            size = candidate.size;
        }
    }
};

// The cells from `from` up to `to` of a row, written again as the terminal shows them, added
// to `text`, when they all look like the current SGR and come to fewer bytes than `limit`:
// as a forward move that is often shorter than a sequence.
bool rewriteGap(const Painter& p, uint16_t row, uint16_t from, uint16_t to, size_t limit,
                MoveBytes& text) {
    if (!p.state.attributeKnown) {
        return false;
    }
    uint8_t pen = look(p.state.attribute, p.style);
    for (uint16_t c = from; c < to; ++c) {
        Cell cell = p.shown.at(row, c);
        if (look(cell.attribute, p.style) != pen || text.size >= limit) {
            return false;
        }
        if (cell.glyph == 0) {
            text.size += glyphs::appendGlyph(cell.character, p.style.utf8, text.text + text.size);
            continue;
        }
        // A character of one column is written again as it shows; not a wide one, a mark
        // shown apart (in another attribute) or a cell not known.
        bool apart = false;
        if (cell.glyph == cells::kCellUnknown || cell.glyph == cells::kCellWideRight ||
            (p.style.utf8 && cells::isWide(cell))) {
            return false;
        }
        text.size += cells::cellText(cell, p.style.utf8, text.text + text.size, apart);
        if (apart) {
            return false;
        }
    }
    return text.size < limit;
}

// The move within a row from `from` to `to`, the rows already right: relative moves, BS, CR
// and rewriting cells. `fromStart`: it begins with the CR.
void columnMove(const Painter& p, uint16_t row, uint16_t from, uint16_t to, MoveBytes& best,
                bool& fromStart) {
    fromStart = false;
    if (to == from) {
        return;
    }
    if (to > from) {
        best.csi(to - from, 'C');
        MoveBytes gap;
        if (rewriteGap(p, row, from, to, best.size, gap)) {
            best = gap;
        }
        return;
    }
    if (from - to <= 3) {
        best.repeat('\b', from - to);  // shorter than CSI n D
    } else {
        best.csi(from - to, 'D');
    }
    MoveBytes start;
    start.add('\r');
    if (to > 0 && !rewriteGap(p, row, 0, to, best.size, start)) {
        start.size = 1;
        start.csi(to, 'C');
    }
    if (start.size < best.size) {
        best = start;
        fromStart = true;
    }
}

// A few cells on in the same row, each a one-byte glyph in the current SGR's look: writing
// them again is the shortest move (shorter than CSI n C or CUP), found here without building
// the other candidates. False where the full search is needed.
bool shortRewrite(Painter& p, uint16_t row, uint16_t column) {
    const TerminalState& state = p.state;
    if (!state.cursorKnown || !state.attributeKnown || state.row != row || column <= state.column ||
        column - state.column > 3) {
        return false;
    }
    char text[3];
    unsigned n = 0;
    uint8_t pen = look(state.attribute, p.style);
    for (uint16_t c = state.column; c < column; ++c) {
        Cell cell = p.shown.at(row, c);
        char glyph[4];
        if (cell.glyph != 0 || look(cell.attribute, p.style) != pen ||
            glyphs::appendGlyph(cell.character, p.style.utf8, glyph) != 1) {
            return false;
        }
        text[n++] = glyph[0];
    }
    p.out.append(text, n);
    return true;
}

// A move forward along the row farther than CSI n C is long (the cells between cannot be
// written again for less): CSI n C or CUP, whichever is shorter, CUP on a tie, as the full
// search below would choose, found without building them. False where the search is needed.
bool longForward(Painter& p, uint16_t row, uint16_t column) {
    const TerminalState& state = p.state;
    if (!state.cursorKnown || state.row != row || column <= state.column) {
        return false;
    }
    unsigned distance = column - state.column;
    unsigned forward = 3u + (distance > 1 ? digitsOf(distance) : 0u);
    if (distance < forward) {
        return false;
    }
    unsigned cup = 3u + (row != 0 || column != 0 ? digitsOf(row + 1u) : 0u) +
                   (column != 0 ? 1u + digitsOf(column + 1u) : 0u);
    MoveBytes move;
    if (forward >= cup) {
        move.cup(row, column);
    } else {
        move.csi(distance, 'C');
    }
    p.out.append(move.text, move.size);
    return true;
}

// A move to the start of a row one to three below, where a row painted goes on to the next:
// line feeds after a CR (or a BS from the second column), or CUP where that is no longer, as
// the full search below would choose, found without building them. False where the search is
// needed.
bool downToRowStart(Painter& p, uint16_t row, uint16_t column) {
    const TerminalState& state = p.state;
    if (!state.cursorKnown || column != 0 || row <= state.row || row - state.row > 3) {
        return false;
    }
    unsigned down = row - state.row;
    unsigned size = down + (state.column != 0 ? 1u : 0u);
    MoveBytes move;
    if (size >= 3u + digitsOf(row + 1u)) {
        move.cup(row, column);
    } else {
        if (state.column >= 2) {
            move.add('\r');
        }
        move.repeat('\n', down);
        if (state.column == 1) {
            move.add('\b');
        }
    }
    p.out.append(move.text, move.size);
    return true;
}

}  // namespace

// The shortest of the moves every terminal served here understands: CUP, LF, RI, CR, BS,
// the relative moves, and rewriting a short stretch of cells. The scrolling region is the
// whole screen here, and LF is only sent above the bottom row, so neither scrolls.
void moveTo(Painter& p, uint16_t row, uint16_t column) {
    TerminalState& state = p.state;
    if (state.cursorKnown && state.row == row && state.column == column) {
        return;
    }
    if (shortRewrite(p, row, column) || longForward(p, row, column)) {
        ++p.moves;
        state.column = column;
        return;
    }
    if (downToRowStart(p, row, column)) {
        ++p.moves;
        state.row = row;
        state.column = column;
        return;
    }
    MoveBytes best;
    best.cup(row, column);
    if (state.cursorKnown) {
        MoveBytes vertical;
        if (row > state.row) {
            unsigned down = row - state.row;
            if (down <= 3) {
                vertical.repeat('\n', down);
            } else {
                vertical.csi(down, 'B');
            }
        } else if (row + 1u == state.row) {
            vertical.add('\x1b');  // RI: the row above exists, so it only moves
            vertical.add('M');
        } else if (row < state.row) {
            vertical.csi(state.row - row, 'A');
        }
        MoveBytes horizontal;
        bool fromStart = false;
        columnMove(p, row, state.column, column, horizontal, fromStart);
        MoveBytes candidate;
        if (fromStart) {
            candidate.add('\r');  // before the vertical move, which keeps the column
            candidate.add(vertical);
            candidate.add(horizontal, 1);
        } else {
            candidate.add(vertical);
            candidate.add(horizontal);
        }
        best.consider(candidate);
    }
    p.out.append(best.text, best.size);
    ++p.moves;
    state.cursorKnown = true;
    state.row = row;
    state.column = column;
}

}  // namespace writer
}  // namespace terminal

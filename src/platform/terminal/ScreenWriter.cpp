// The screen writer: the difference between two grids as ANSI/ECMA-48 bytes.
#include "platform/terminal/ScreenWriter.h"

#include "platform/terminal/Cells.h"
#include "platform/terminal/Digits.h"
#include "platform/terminal/Glyphs.h"
#include "platform/terminal/Sgr.h"
#include "platform/terminal/Shifts.h"
#include "platform/terminal/WriterParts.h"

namespace terminal {
namespace writer {

bool sameLook(Cell a, Cell b, Style style) {
    uint8_t ca = a.character == 0x00 && a.glyph == 0 ? uint8_t{0x20} : a.character;
    uint8_t cb = b.character == 0x00 && b.glyph == 0 ? uint8_t{0x20} : b.character;
    return ca == cb && a.glyph == b.glyph && look(a.attribute, style) == look(b.attribute, style);
}

void appendNumber(std::string& out, unsigned value) {
    char digits[8];
    out.append(digits, writeDigits(digits, value));
}

std::string sequence(unsigned count, char final) {
    std::string text = "\x1b[";
    if (count != 1) {
        appendNumber(text, count);
    }
    return text + final;
}

// In the default colours every terminal erases alike; in another colour only a bce terminal,
// and it carries the background alone (not blink, nor reverse video on a monochrome one).
bool erasedCell(uint8_t pen, Style style, Cell& erased) {
    if (plainLook(pen, style)) {
        erased = Cell{0x20, pen};
        return true;
    }
    if (!style.erasesInBackground || style.colours == Colours::Monochrome || (pen & 0x80) != 0) {
        return false;
    }
    erased = Cell{0x20, pen};
    return true;
}

namespace {

bool sameStyle(Style a, Style b) { return memcmp(&a, &b, sizeof(Style)) == 0; }

// The change from one attribute to another into `out` (room for kMostSgrBytes), kept for the
// few changes a screen makes again and again (into a mark's colours and back): each is built
// once, not at every frame. Its length.
size_t changeBytes(char* out, uint8_t from, uint8_t to, Style style) {
    struct Change {
        bool known = false;
        uint8_t from = 0;
        uint8_t to = 0;
        uint8_t size = 0;
        Style style;
        char text[kMostSgrBytes];
    };
    static Change kept[8];
    Change& c = kept[(from ^ to * 5u) & 7u];
    if (!c.known || c.from != from || c.to != to || !sameStyle(c.style, style)) {
        c.size = static_cast<uint8_t>(writeSgrChange(c.text, from, to, style));
        c.known = true;
        c.from = from;
        c.to = to;
        c.style = style;
    }
    memcpy(out, c.text, kMostSgrBytes);
    return c.size;
}

}  // namespace

void setAttribute(Painter& p, uint8_t attribute) {
    if (p.state.attributeKnown && p.state.attribute == attribute) {
        return;  // each cell painted asks; most are in the SGR already set
    }
    char text[kMostSgrBytes];
    size_t n = p.state.attributeKnown ? changeBytes(text, p.state.attribute, attribute, p.style)
                                      : writeSgrFor(text, attribute, p.style);
    p.out.append(text, n);
    p.state.attributeKnown = true;
    p.state.attribute = attribute;
}

namespace {

// The few cells just before `column` in the row look like `attribute`: with the SGR changed
// first, the move there can be made by writing them again.
bool gapLooksLike(const Painter& p, uint16_t row, uint16_t column, uint8_t attribute) {
    const TerminalState& state = p.state;
    if (!state.cursorKnown || state.row != row || column <= state.column ||
        column - state.column > 4) {
        return false;
    }
    for (uint16_t c = state.column; c < column; ++c) {
        if (look(p.shown.at(row, c).attribute, p.style) != look(attribute, p.style)) {
            return false;
        }
    }
    return true;
}

// What a wanted cell puts on the terminal: its bytes, the attribute they are written in (a
// cell shown apart is reversed) and the columns they take.
struct CellBytes {
    char text[cells::kMostCellBytes];
    size_t length;
    uint8_t attribute;
    uint16_t columns;
};

// For a cell of a glyph; a PC character's bytes are its glyph's, made where they are needed.
void bytesOf(const Painter& p, Cell cell, CellBytes& b) {
    bool apart = false;
    b.length = cells::cellText(cell, p.style.utf8, b.text, apart);
    b.attribute = apart ? cells::reversedAttribute(cell.attribute) : cell.attribute;
    b.columns = p.style.utf8 && cells::isWide(cell) ? 2 : 1;
    if (p.style.utf8 && !apart) {
        cells::keepShownCharacter(cell, b.text, b.length, b.columns);  // for the runs' loop
    }
}

// For any cell: a PC character's bytes are its glyph's.
inline __attribute__((always_inline)) void cellBytes(const Painter& p, Cell cell, CellBytes& b) {
    if (cell.glyph != 0) {
        bytesOf(p, cell, b);
        return;
    }
    b.length = glyphs::appendGlyph(cell.character, p.style.utf8, b.text);
    b.attribute = cell.attribute;
    b.columns = 1;
}

constexpr Cell kUnknownCell{0, 0, cells::kCellUnknown};

// `want` was written over `columns` cells from `column`: the shown row takes it, and a wide
// character it overwrote half of is no longer known (the terminal blanks the other half).
void wrote(Painter& p, uint16_t row, uint16_t column, Cell want, uint16_t columns) {
    Cell* have = &p.shown.at(row, 0);
    if (have[column].glyph == cells::kCellWideRight && column > 0) {
        have[column - 1] = kUnknownCell;
    }
    have[column] = want;
    if (columns == 2) {
        have[column + 1] = Cell{0, want.attribute, cells::kCellWideRight};
    }
    unsigned after = column + columns;
    if (after < p.shown.columns && have[after].glyph == cells::kCellWideRight) {
        have[after] = kUnknownCell;
    }
}

// Paints one cell, or a wide character's two; gives the column after them.
uint16_t putCell(Painter& p, uint16_t row, uint16_t column, Cell want) {
    if (want.glyph == cells::kCellWideRight) {
        want = Cell{0, want.attribute, cells::kCellCutWide};  // a half with no character to show
    }
    CellBytes b;
    cellBytes(p, want, b);
    if (b.columns == 2 && column + 1u >= p.columns) {
        want = Cell{0, want.attribute, cells::kCellCutWide};  // the visible part ends inside it
        bytesOf(p, want, b);
    }
    if (gapLooksLike(p, row, column, b.attribute)) {
        setAttribute(p, b.attribute);
        moveTo(p, row, column);
    } else {
        moveTo(p, row, column);
        setAttribute(p, b.attribute);
    }
    p.out.append(b.text, b.length);
    Cell& have = p.shown.at(row, column);
    if (have.glyph == 0 && b.columns == 1) {
        have = want;  // a PC character over another: no wide character was touched
    } else {
        wrote(p, row, column, want, b.columns);
    }
    // In the last column the cursor stays put or waits to wrap, depending on the terminal:
    // the next move is made in full.
    auto after = static_cast<uint16_t>(column + b.columns);
    if (after < p.columns) {
        p.state.column = after;
    } else {
        p.state.cursorKnown = false;
    }
    return after;
}

// At a cell that differs and is wanted blank: whether erasing the run of blanks from there
// (CSI K to the row's end, CSI n X within it) is shorter than writing it, and the run's end
// (`blanksEnd`, the first column wanted otherwise) and the cells the erase would take (`span`:
// to the row's end, or within it up to the last that differs).
bool erasePays(const Painter& p, uint16_t row, uint16_t column, uint16_t& blanksEnd, unsigned& span,
               Cell& erased) {
    Cell want = p.wanted.at(row, column);
    if (!isBlank(want) || !erasedCell(want.attribute, p.style, erased) ||
        !sameOnScreen(erased, want, p.style)) {
        blanksEnd = column;
        return false;
    }
    const Cell* wanted = &p.wanted.at(row, 0);
    const Cell* have = &p.shown.at(row, 0);
    // Most blanks of a run are the same bytes as its first: those need no closer look.
    int end = column;
    for (;;) {
        end += repeatedRun(wanted + end, p.columns - end, want);
        if (end == p.columns || !sameOnScreen(wanted[end], want, p.style)) {
            break;
        }
        ++end;
    }
    blanksEnd = static_cast<uint16_t>(end);
    if (end == p.columns) {
        // CSI K, three bytes, takes the row's end: it pays where a cell from the fourth on
        // differs.
        span = static_cast<unsigned>(end - column);
        for (int c = column + 3; c < end; ++c) {
            c += repeatedRun(have + c, end - c, want);
            if (c < end && !sameOnScreen(have[c], want, p.style)) {
                return true;
            }
        }
        return false;
    }
    if (!p.style.editsCharacters) {
        return false;  // no CSI X
    }
    // The cell at `column` differs: the last that does is found from the run's end.
    int lastDiffering = end - 1;
    for (;;) {
        lastDiffering -= repeatedRunBack(have + lastDiffering + 1, lastDiffering - column, want);
        if (lastDiffering == column || !sameOnScreen(have[lastDiffering], want, p.style)) {
            break;
        }
        --lastDiffering;
    }
    span = static_cast<unsigned>(lastDiffering - column + 1);
    // Writing the span costs a byte a cell; CSI n X its sequence and usually a move after it.
    return 3u + (span == 1 ? 0u : digitsOf(span)) + 3u < span;
}

// At a cell that differs and is wanted blank: erases the run of blanks from there where that
// is shorter than writing it (as the run of cells that stopped there may have found already),
// and gives in `column` the column after the cells erased, which all show what they should
// now. False when it is not.
bool eraseRun(Painter& p, uint16_t row, uint16_t& column) {
    uint16_t end = column;
    unsigned span = 0;
    Cell erased;
    if (p.erase.row == row && p.erase.column == column) {
        end = p.erase.blanksEnd;
        span = p.erase.span;
        erased = p.erase.erased;
        p.erase.column = 0xFFFF;
    } else if (!erasePays(p, row, column, end, span, erased)) {
        return false;
    }
    moveTo(p, row, column);
    setAttribute(p, erased.attribute);
    bool toRowEnd = end == p.columns;
    uint16_t stop = toRowEnd ? p.columns : static_cast<uint16_t>(column + span);
    if (toRowEnd) {
        p.out.append("\x1b[K", 3);
    } else {
        p.out += sequence(span, 'X');
    }
    Cell* have = &p.shown.at(row, 0);
    if (have[column].glyph == cells::kCellWideRight && column > 0) {
        have[column - 1] = kUnknownCell;
    }
    fillCells(have + column, stop - column, erased);
    if (stop < p.shown.columns && have[stop].glyph == cells::kCellWideRight) {
        have[stop] = kUnknownCell;
    }
    column = stop;
    return true;
}

// One cell of a run that holds more than a PC character, added to `text` at `n`: the columns it
// took, or 0 when the run ends at it. Kept out of the run's loop, which PC characters keep to.
__attribute__((noinline)) uint16_t glyphInRun(Painter& p, uint16_t row, uint16_t c,
                                              uint8_t attribute, char* text, size_t& n) {
    Cell want = p.wanted.at(row, c);
    if (isBlank(want) || want.glyph == cells::kCellWideRight ||
        sameOnScreen(want, p.shown.at(row, c), p.style)) {
        return 0;
    }
    CellBytes b;
    cellBytes(p, want, b);
    if (b.attribute != attribute || c + b.columns >= p.columns) {
        return 0;
    }
    memcpy(text + n, b.text, b.length);
    n += b.length;
    wrote(p, row, c, want, b.columns);
    return b.columns;
}

// A blank wanted at `c`, differing, in a run: painted with it where no erase would take it,
// which holds on for the rest of its run of blanks once it is known (`written`: the column up
// to which it is).
bool blankInRun(Painter& p, uint16_t row, uint16_t c, uint16_t& written) {
    if (c < written) {
        return true;
    }
    // Most blanks in a run are a few between words: no erase of three cells or fewer pays.
    const Cell* want = &p.wanted.at(row, 0);
    for (uint16_t next = static_cast<uint16_t>(c + 1); next <= c + 3 && next < p.columns; ++next) {
        if (!isBlank(want[next])) {
            written = next;
            return true;
        }
    }
    uint16_t end = c;
    unsigned span = 0;
    Cell erased;
    if (erasePays(p, row, c, end, span, erased)) {
        p.erase = {row, c, end, span, erased};  // the run stops here, for the erase
        return false;
    }
    written = end;
    return true;
}

// At `c`, in a run, a cell that shows what it should: how many such cells come before the
// next that does not, where the cursor's way past them is writing them again (as a move
// writes a few cells of one-byte glyphs in the current look) and that next cell is painted in
// the run; 0 where the run ends at `c`.
unsigned gapInRun(Painter& p, uint16_t row, uint16_t c, uint8_t attribute,
                  uint16_t& writtenBlanks) {
    const Cell* want = &p.wanted.at(row, 0);
    const Cell* have = &p.shown.at(row, 0);
    const uint32_t* packed = glyphs::packedGlyphs[p.style.utf8 ? 1 : 0];
    const uint8_t pen = look(attribute, p.style);
    const auto last = static_cast<uint16_t>(p.columns - 1);
    unsigned gap = 0;
    for (;; ++gap) {
        auto d = static_cast<uint16_t>(c + gap);
        if (d >= last) {
            return 0;
        }
        if (!sameOnScreen(want[d], have[d], p.style)) {
            break;
        }
        if (gap == 3 || have[d].glyph != 0 || look(have[d].attribute, p.style) != pen ||
            packed[have[d].character] >> 24 != 1) {
            return 0;
        }
    }
    auto d = static_cast<uint16_t>(c + gap);
    Cell next = want[d];
    if (next.attribute != attribute) {
        return 0;
    }
    if ((cellWord(next) | cellWord(have[d])) >> 16 != 0) {
        return isBlank(next) ? 0 : gap;  // a glyph's cell: the caller sees whether it is painted
    }
    if (isBlank(next) && !blankInRun(p, row, d, writtenBlanks)) {
        return 0;
    }
    return gap;
}

// A cell of a run whose word `x` or the shown one under it `y` holds more than a PC
// character: a PC character, not blank, over a glyph, or a character whose bytes are kept in
// `characters` (null: none are) over another cell, in the run's attribute, that is not the right
// half of a wide character. Its bytes are added at `o`, the shown cells take it as the cell
// painted alone would leave them; gives the columns it took, or 0 for any other cell.
inline unsigned glyphInCommon(uint32_t x, uint32_t y, const Cell* w, Cell* h, const Cell* end,
                              uint32_t inAttribute, const uint32_t* packed,
                              const cells::ShownCharacter* characters, char*& o) {
    if ((((x & 0xFF00u) ^ inAttribute) | ((x | y) >> 16 == 0 ? 1u : 0u)) != 0 ||
        ((x ^ y) & kShownPart) == 0 || y >> 16 == cells::kCellWideRight) {
        return 0;
    }
    uint32_t bytes;
    if (x >> 16 == 0) {
        if ((x & kBlankPart) == 0) {
            return 0;
        }
        bytes = packed[x & 0xFF] | 1u << 28;
    } else {
        if (characters == nullptr) {
            return 0;
        }
        const cells::ShownCharacter& kept = characters[x & 0xFF];
        bytes = kept.packed;
        if (kept.word != (x & kShownPart) || (bytes >> 28 == 2 && w + 2 > end)) {
            return 0;
        }
    }
    unsigned columns = bytes >> 28;
    glyphs::storePacked(o, bytes);
    o += bytes >> 24 & 0x0F;
    *h = *w;
    if (columns == 2) {
        h[1] = Cell{0, w->attribute, cells::kCellWideRight};
    }
    if (h[columns].glyph == cells::kCellWideRight) {
        h[columns] = kUnknownCell;
    }
    return columns;
}

// A blank over a glyph at `c` (what is left of the characters a page showed before), in the
// run's attribute: painted in the run unless an erase takes it, as over a PC character.
bool blankOverGlyph(Painter& p, uint16_t row, uint16_t c, uint8_t attribute,
                    uint16_t& writtenBlanks) {
    uint32_t x = cellWord(p.wanted.at(row, c));
    uint32_t y = cellWord(p.shown.at(row, c));
    return (x & kBlankPart) == 0 && x >> 16 == 0 && y >> 16 != cells::kCellWideRight &&
           static_cast<uint8_t>(x >> 8) == attribute && blankInRun(p, row, c, writtenBlanks);
}

// The `gap` cells from `c` on show what they should and a glyph's cell follows them: the gap
// written again where the run paints that cell, added to `text` at `n`; the columns taken, or 0.
uint16_t glyphAfterGap(Painter& p, uint16_t row, uint16_t c, uint8_t attribute, unsigned gap,
                       char* text, size_t& n) {
    const Cell* w = &p.wanted.at(row, c);
    Cell* h = &p.shown.at(row, c);
    const uint32_t* packed = glyphs::packedGlyphs[p.style.utf8 ? 1 : 0];
    char again[4];
    for (unsigned i = 0; i < gap; ++i) {
        again[i] = static_cast<char>(packed[h[i].character] & 0xFF);
    }
    char* o = text + n + gap;
    const Cell* end = &p.wanted.at(row, 0) + (p.columns - 1);
    const cells::ShownCharacter* characters = p.style.utf8 ? cells::shownCharacters : nullptr;
    auto took =
        static_cast<uint16_t>(glyphInCommon(cellWord(w[gap]), cellWord(h[gap]), w + gap, h + gap,
                                            end, uint32_t{attribute} << 8, packed, characters, o));
    size_t m = static_cast<size_t>(o - text);
    if (took == 0) {
        took = glyphInRun(p, row, static_cast<uint16_t>(c + gap), attribute, text, m);
    }
    if (took == 0) {
        return 0;
    }
    memcpy(text + n, again, gap);
    n = m;
    ++p.moves;
    return static_cast<uint16_t>(gap + took);
}

// A cell of a run other than its common ones (a glyph, a blank, a cell already right, another
// attribute), with the cell after a gap it brings along, added to `text` at `n`: the columns
// it took, or 0 where the run ends at it. Kept out of the run's loop of common cells.
__attribute__((noinline)) uint16_t otherInRun(Painter& p, uint16_t row, uint16_t c,
                                              uint8_t attribute, char* text, size_t& n,
                                              uint16_t& writtenBlanks) {
    const Cell* w = &p.wanted.at(row, c);
    Cell* h = &p.shown.at(row, c);
    uint32_t x = cellWord(*w);
    uint32_t y = cellWord(*h);
    if ((x | y) >> 16 != 0) {
        if (blankOverGlyph(p, row, c, attribute, writtenBlanks)) {
            n += glyphs::appendGlyph(static_cast<uint8_t>(x), p.style.utf8, text + n);
            *h = *w;
            if (h[1].glyph == cells::kCellWideRight) {
                h[1] = kUnknownCell;
            }
            return 1;
        }
        return glyphInRun(p, row, c, attribute, text, n);
    }
    // A PC character over another.
    const uint32_t* packed = glyphs::packedGlyphs[p.style.utf8 ? 1 : 0];
    unsigned gap = 0;
    bool maybeSame = ((x ^ y) & kShownPart) == 0 || ((x | y) & kBlankPart) == 0;
    if (maybeSame && sameOnScreen(*w, *h, p.style)) {
        gap = gapInRun(p, row, c, attribute, writtenBlanks);
        if (gap == 0) {
            return 0;
        }
        if ((cellWord(w[gap]) | cellWord(h[gap])) >> 16 != 0) {
            return glyphAfterGap(p, row, c, attribute, gap, text, n);
        }
        for (unsigned i = 0; i < gap; ++i) {
            text[n++] = static_cast<char>(packed[h[i].character] & 0xFF);
        }
        ++p.moves;
        x = cellWord(w[gap]);
    } else if (static_cast<uint8_t>(x >> 8) != attribute ||
               ((x & kBlankPart) == 0 && !blankInRun(p, row, c, writtenBlanks))) {
        return 0;
    }
    n += glyphs::appendGlyph(static_cast<uint8_t>(x), p.style.utf8, text + n);
    h[gap] = w[gap];
    return static_cast<uint16_t>(gap + 1);
}

// A cell of a run that nearly all its cells are, `x` over `y` (their words): a PC character in
// the run's attribute (`inAttribute`, shifted as in a word) over another PC character, which
// shows another character; or a blank over a character, with a character after it (`next`)
// or before `writtenBlanks` (among blanks no erase takes).
inline bool commonCell(uint32_t x, uint32_t y, const Cell* w, uint32_t inAttribute,
                       const Cell* writtenBlanks) {
    if ((((x | y) & 0xFFFF0000u) | ((x & 0xFF00u) ^ inAttribute)) != 0) {
        return false;
    }
    if ((x & kBlankPart) != 0) {
        return ((x ^ y) & 0xFFu) != 0;
    }
    return (y & kBlankPart) != 0 && (w < writtenBlanks || (cellWord(w[1]) & kBlankPart) != 0);
}

// The common cells of a run from `w` on (`h` the shown cells under them), their glyphs copied
// to `out`; and a cell that shows what it should between two of them, written again as the
// cursor's move past it would (a one-byte glyph in the run's attribute), counted in `moves`.
// Gives the first cell that is neither, or `end`. A loop of its own, which keeps what it needs
// in registers.
__attribute__((noinline)) const Cell* commonCells(const Cell* w, Cell* h, const Cell* end,
                                                  uint32_t inAttribute, const Cell* writtenBlanks,
                                                  const uint32_t* packed,
                                                  const cells::ShownCharacter* characters,
                                                  char*& out, unsigned& moves) {
    char* o = out;
    for (; w < end; ++w, ++h) {
        uint32_t x = cellWord(*w);
        uint32_t y = cellWord(*h);
        // Most of all: a character, no blank, over another character (the test laid out first).
        bool character = ((((x | y) & 0xFFFF0000u) | ((x & 0xFF00u) ^ inAttribute)) == 0) &&
                         (x & 0xDFu) != 0 && ((x ^ y) & 0xFFu) != 0;
        if (!character && !commonCell(x, y, w, inAttribute, writtenBlanks)) {
            // The same bytes in the run's attribute, of a one-byte glyph, and a common cell
            // after it: the move there would write it again.
            if (x != y || ((x & 0xFFFF0000u) | ((x & 0xFF00u) ^ inAttribute)) != 0 ||
                packed[x & 0xFF] >> 24 != 1 || w + 1 >= end ||
                !commonCell(cellWord(w[1]), cellWord(h[1]), w + 1, inAttribute, writtenBlanks)) {
                unsigned columns =
                    glyphInCommon(x, y, w, h, end, inAttribute, packed, characters, o);
                if (columns == 0) {
                    break;
                }
                w += columns - 1;
                h += columns - 1;
                continue;
            }
            *o++ = static_cast<char>(packed[x & 0xFF] & 0xFF);
            ++moves;
            ++w;
            ++h;
            x = cellWord(*w);
        }
        uint32_t glyph = packed[x & 0xFF];
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        memcpy(static_cast<void*>(h), &x, sizeof x);  // the word is the cell's bytes
        memcpy(o, &glyph, sizeof glyph);
        o += glyph >> 24;
#else
        *h = *w;
        for (unsigned i = 0; i < (glyph >> 24); ++i) {
            *o++ = static_cast<char>(glyph >> (8 * i) & 0xFF);
        }
#endif
    }
    out = o;
    return w;
}

// After a cell painted at `column`, the cells that follow it in the run: each shows in the
// attribute just set, is no blank an erase would take, and does not reach the last column;
// a few cells that already show what they should are written again on the way, as the
// cursor's move past them would. The cursor and the SGR are already right for them, so each
// is its glyph alone, gathered into one append. Gives the column after the run.
uint16_t paintRun(Painter& p, uint16_t row, uint16_t column) {
    const Cell* want = &p.wanted.at(row, 0);
    Cell* have = &p.shown.at(row, 0);
    const uint8_t attribute = p.state.attribute;
    const Cell* end = want + (p.columns > 0 ? p.columns - 1 : 0);
    const uint32_t* packed = glyphs::packedGlyphs[p.style.utf8 ? 1 : 0];
    const cells::ShownCharacter* characters = p.style.utf8 ? cells::shownCharacters : nullptr;
    char text[cells::kMostCellBytes * 256 + 4];  // a glyph from the table is written as four bytes
    char* out = text;
    uint16_t writtenBlanks = 0;
    const Cell* w = want + column;
    const uint32_t inAttribute = uint32_t{attribute} << 8;
    while (w < end) {
        const Cell* stop = commonCells(w, have + (w - want), end, inAttribute, want + writtenBlanks,
                                       packed, characters, out, p.moves);
        w = stop;
        if (w == end) {
            break;
        }
        auto n = static_cast<size_t>(out - text);
        uint16_t took =
            otherInRun(p, row, static_cast<uint16_t>(w - want), attribute, text, n, writtenBlanks);
        if (took == 0) {
            break;
        }
        out = text + n;
        w += took;
    }
    p.out.append(text, static_cast<size_t>(out - text));
    auto c = static_cast<uint16_t>(w - want);
    p.state.column = c;
    return c;
}

void paintRow(Painter& p, uint16_t row) {
    const Cell* want = &p.wanted.at(row, 0);
    const Cell* have = &p.shown.at(row, 0);
    uint16_t column = 0;
    while (column < p.columns) {
        // Cells that are the same bytes look alike: skipped four at a time.
        column = static_cast<uint16_t>(column +
                                       sameRun(want + column, have + column, p.columns - column));
        if (column >= p.columns) {
            break;
        }
        if (sameOnScreen(want[column], have[column], p.style)) {
            ++column;
        } else if (eraseRun(p, row, column)) {
            // The erased cells now show what they should: the loop goes on after them.
        } else {
            // The right column of a wide character is painted with its left.
            uint16_t at = column;
            if (want[column].glyph == cells::kCellWideRight && column > 0 && p.style.utf8 &&
                cells::isWide(want[column - 1])) {
                at = static_cast<uint16_t>(column - 1);
            }
            column = putCell(p, row, at, want[at]);
            if (p.state.cursorKnown && p.state.attributeKnown) {
                column = paintRun(p, row, column);
            }
        }
    }
}

// The screen cleared, in the colour most of its blanks want where the terminal clears in the
// current background, and the scrolling region made the whole screen, so that a line feed can
// only scroll at the bottom row (where it is never sent), whatever a program before left.
void clearScreen(Painter& p) {
    p.out += "\x1b[r";
    p.state.forget();
    uint8_t pen = 0x07;
    if (p.style.erasesInBackground) {
        unsigned counts[256] = {};
        for (uint16_t r = 0; r < p.rows; ++r) {
            for (uint16_t c = 0; c < p.columns; ++c) {
                Cell cell = p.wanted.at(r, c);
                if (isBlank(cell)) {
                    ++counts[cell.attribute];
                }
            }
        }
        for (unsigned a = 0; a < 256; ++a) {
            Cell erased;
            if (counts[a] > counts[pen] && erasedCell(static_cast<uint8_t>(a), p.style, erased)) {
                pen = static_cast<uint8_t>(a);
            }
        }
    }
    setAttribute(p, pen);
    p.out += "\x1b[H\x1b[2J";
    p.state.cursorKnown = true;
    fillCells(p.shown.cells.data(), p.shown.cells.size(), Cell{0x20, pen});
}

}  // namespace

void Grid::resize(uint16_t newRows, uint16_t newColumns, Cell fill) {
    // The cells first: when memory runs out, the grid stays whole at its old size.
    cells.assign(static_cast<size_t>(newRows) * newColumns, fill);
    rows = newRows;
    columns = newColumns;
}

namespace {

// Rows [from, to).
struct Span {
    uint16_t from;
    uint16_t to;

    Span within(uint16_t low, uint16_t high) const {
        uint16_t a = from > low ? from : low;
        uint16_t b = to < high ? to : high;
        return Span{a, b > a ? b : a};
    }
};

// Marks which of the rows of `rows` are not the same bytes on both sides: most frames change a
// row or two, and the others are found with one compare each.
void compareRows(const Painter& p, Span rows, uint8_t* rowChanged, const uint8_t* mayDiffer) {
    for (uint16_t r = rows.from; r < rows.to; ++r) {
        bool changed = p.columns > 0 && (mayDiffer == nullptr || mayDiffer[r] != 0) &&
                       !sameBytes(p.wanted, r, p.shown, r, p.columns);
        rowChanged[r] = changed ? 1 : 0;
    }
}

// The frame's scrolling region scrolled where that costs less than painting it. Only the rows
// from the first changed one to the last take part: a line split or joined moves the rows
// below it, and the rows above stay where they are.
void scrollChangedRows(Painter& p, const Frame& frame, uint8_t* rowChanged) {
    uint16_t top = frame.scrollTop;
    uint16_t end = static_cast<uint16_t>(frame.scrollTop + frame.scrollRows);
    if (end <= p.rows) {
        while (top < end && rowChanged[top] == 0) {
            ++top;
        }
        while (end > top && rowChanged[end - 1] == 0) {
            --end;
        }
    }
    if (frame.scrollRows >= 2 && frame.scrollTop + frame.scrollRows <= p.rows &&
        p.columns == p.shown.columns && p.columns > 0 && end - top >= 2 &&
        scrollRows(p, top, static_cast<uint16_t>(end - top), rowChanged)) {
        compareRows(p, Span{top, end}, rowChanged, nullptr);
        p.moves = 0;  // the scroll's own moves are all in one write
    }
}

// Every changed row painted, shifted first where that helps (not on a cleared screen, nor
// with `plain`); the
// number of rows that took any bytes.
unsigned paintChangedRows(Painter& p, bool plain, const uint8_t* rowChanged) {
    unsigned paintedRows = 0;
    for (uint16_t r = 0; r < p.rows; ++r) {
        if (rowChanged[r] == 0) {
            continue;
        }
        size_t before = p.out.size();
        if (!plain) {
            shiftRow(p, r);
        }
        paintRow(p, r);
        paintedRows += p.out.size() > before ? 1u : 0u;
    }
    return paintedRows;
}

// The program said which rows moved: that scroll is weighed, and no other looked for; the
// moved rows are compared once, after it.
void compareMovedRows(Painter& p, const Frame& frame, Span changed, uint8_t* rowChanged) {
    uint16_t rows = p.rows;
    uint16_t movedEnd = static_cast<uint16_t>(frame.movedTop + frame.movedRows);
    uint16_t top = movedEnd <= rows ? frame.movedTop : rows;
    uint16_t end = movedEnd <= rows ? movedEnd : rows;
    compareRows(p, changed.within(0, top), rowChanged, frame.mayDiffer);
    compareRows(p, changed.within(end, rows), rowChanged, frame.mayDiffer);
    bool scrolled = end > top && p.columns == p.shown.columns && p.columns > 0 &&
                    scrollAsMoved(p, top, static_cast<uint16_t>(end - top), frame.movedBy);
    if (scrolled) {
        p.moves = 0;  // the scroll's own moves are all in one write
    }
    if (scrolled && frame.movedAsTold && frame.mayDiffer != nullptr && movedEnd <= rows) {
        // The same move as the program's: the rows it kept show what they showed, and only
        // the rows stored after it and those the scroll brought in are compared.
        auto magnitude = static_cast<uint16_t>(frame.movedBy > 0 ? frame.movedBy : -frame.movedBy);
        Span broughtIn = frame.movedBy > 0 ? Span{static_cast<uint16_t>(end - magnitude), end}
                                           : Span{top, static_cast<uint16_t>(top + magnitude)};
        compareRows(p, Span{top, end}, rowChanged, frame.mayDiffer);
        compareRows(p, broughtIn, rowChanged, nullptr);
    } else {
        compareRows(p, Span{top, end}, rowChanged, nullptr);
    }
}

}  // namespace

void writeFrame(std::string& out, Grid& shown, const Grid& wanted, const Frame& frame, Style style,
                TerminalState& state) {
    uint16_t rows = wanted.rows < frame.visibleRows ? wanted.rows : frame.visibleRows;
    uint16_t columns =
        wanted.columns < frame.visibleColumns ? wanted.columns : frame.visibleColumns;
    // Painted straight into `out`; the cursor hidden around it afterwards where it must be.
    const size_t start = out.size();
    Painter p{out, shown, wanted, style, state, rows, columns, 0, {}};
    std::vector<uint8_t>& rowChanged = state.rowChanged;
    rowChanged.assign(rows, frame.clearFirst ? 1 : 0);
    // The rows that may have changed since the last frame; the others stay unchanged.
    Span changed{frame.changedTop < rows ? frame.changedTop : rows,
                 frame.changedEnd < rows ? frame.changedEnd : rows};
    if (frame.clearFirst) {
        clearScreen(p);
    } else if (frame.movedBy != 0) {
        compareMovedRows(p, frame, changed, rowChanged.data());
    } else {
        compareRows(p, changed, rowChanged.data(), frame.mayDiffer);
        if (!frame.repaint) {
            scrollChangedRows(p, frame, rowChanged.data());
        }
    }
    // Blank runs pay over four changed rows at the least: none where fewer may have changed.
    if (!frame.clearFirst && frame.scrollRows >= 2 &&
        (frame.movedBy != 0 || changed.to - changed.from >= 4)) {
        eraseBlankRows(p, frame.scrollTop,
                       static_cast<uint16_t>(frame.scrollTop + frame.scrollRows),
                       rowChanged.data());
    }
    uint16_t row = frame.cursorRow < rows ? frame.cursorRow : static_cast<uint16_t>(rows - 1);
    unsigned paintedRows =
        paintChangedRows(p, frame.clearFirst || frame.repaint, rowChanged.data());
    // No cursor flickering across the screen while painting: hidden when it goes to more than
    // one place in more than one row. Within one row it only passes along it; and a frame of a
    // few hundred bytes reaches the terminal in one read, shown once it is all taken in, so
    // that hiding the cursor would only cost its twelve bytes.
    constexpr size_t kTakenAtOnce = 256;
    bool hide =
        frame.clearFirst || (p.moves >= 2 && paintedRows >= 2 && out.size() - start > kTakenAtOnce);
    if (rows > 0 && columns > 0) {
        uint16_t column =
            frame.cursorColumn < columns ? frame.cursorColumn : static_cast<uint16_t>(columns - 1);
        moveTo(p, row, column);
    }
    if (hide && out.size() > start) {
        out.insert(start, "\x1b[?25l");
        out += "\x1b[?25h";
    }
}

}  // namespace writer
}  // namespace terminal

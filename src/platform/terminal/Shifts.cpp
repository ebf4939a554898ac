// Moving what the terminal shows instead of painting it again: the text rows scrolled as a
// region, a row's cells shifted by inserting or deleting characters.
#include "platform/terminal/Shifts.h"

#include <algorithm>

#include "platform/Services.h"
#include "platform/terminal/Cells.h"
#include "platform/terminal/Digits.h"
#include "platform/terminal/Sgr.h"
#include "platform/terminal/WriterParts.h"

namespace terminal {
namespace writer {
namespace {

// The most rows a scroll region spans: the rows the core can address. A terminal taller than
// that is painted, not scrolled.
constexpr uint16_t kMaxRegion = platform::kMaxRows;

// Row hashes only find the shifts worth pricing; the prices compare the cells themselves, so a
// collision can cost bytes but never a wrong screen.
// Two cells a step where colours are shown as they are: their eight bytes at once, a 00h
// character made 20h (both blank) in its lane.
uint32_t rowHash(const Grid& grid, uint16_t row, uint16_t columns, Style style) {
    bool monochrome = style.colours == Colours::Monochrome;
    uint64_t hash = 14695981039346656037u;
    const Cell* cells = &grid.at(row, 0);
    uint16_t c = 0;
    if (!monochrome) {
        constexpr uint64_t kLow7 = 0x0000007F0000007Fu;  // the characters' low bits
        constexpr uint64_t kHigh = 0x0000008000000080u;  // their high bit
        for (; c + 2u <= columns; c = static_cast<uint16_t>(c + 2)) {
            uint64_t word;
            memcpy(&word, cells + c, sizeof word);
            // A lane's high bit ends up clear exactly where its character is 00h.
            uint64_t nonZero = ((word & kLow7) + kLow7) | word;
            word |= (~nonZero & kHigh) >> 2;  // 80h >> 2 = 20h
            hash = (hash ^ word) * 1099511628211u;
        }
    }
    for (; c < columns; ++c) {
        Cell cell = cells[c];
        uint8_t attribute = monochrome ? look(cell.attribute, style) : cell.attribute;
        uint64_t value = (cell.character == 0x00 ? 0x20u : cell.character) |
                         uint64_t{attribute} << 8 | uint64_t{cell.glyph} << 16;
        hash = (hash ^ value) * 1099511628211u;
    }
    return static_cast<uint32_t>(hash ^ hash >> 32);
}

// Tallies the rough price in bytes of painting cells: a byte for each cell that differs from
// what the terminal shows, and the blanks an erase can do at most four.
struct PaintPrice {
    unsigned cells = 0;
    unsigned blanks = 0;

    void add(const Painter& p, Cell want, Cell have) {
        if (sameOnScreen(want, have, p.style)) {
            return;
        }
        Cell blank;
        if (isBlank(want) && erasedCell(want.attribute, p.style, blank)) {
            ++blanks;
        } else {
            ++cells;
        }
    }
    unsigned total() const { return cells + (blanks < 4 ? blanks : 4); }
};

// A rough price in bytes of painting `row` of the wanted grid over what the terminal would
// show there: row `sourceRow` of the shown grid, or (`sourceRow` < 0) `erased` in every cell.
// The cells that differ count a byte each, blanks an erase can do at most four, and a move.
// The count stops once the cells reach `limit`: enough to know that the row costs more.
unsigned rowPrice(const Painter& p, uint16_t row, int sourceRow, Cell erased,
                  unsigned limit = ~0u) {
    if (sourceRow >= 0 &&
        sameBytes(p.wanted, row, p.shown, static_cast<uint16_t>(sourceRow), p.columns)) {
        return 0;
    }
    PaintPrice price;
    const Cell* want = &p.wanted.at(row, 0);
    const Cell* have = sourceRow >= 0 ? &p.shown.at(static_cast<uint16_t>(sourceRow), 0) : nullptr;
    for (int c = 0; c < p.columns && price.total() < limit; ++c) {
        if (have != nullptr) {
            c += sameRun(want + c, have + c, p.columns - c);  // same bytes add nothing
            if (c == p.columns) {
                break;
            }
        }
        price.add(p, want[c], have != nullptr ? have[c] : erased);
    }
    return price.total() == 0 ? 0 : price.total() + 4;
}

struct Scroll {
    uint16_t top;
    uint16_t count;  // rows in the region
    int shift;       // > 0: the text moves up by that many rows; < 0: down
    uint8_t pen;     // the attribute the rows scrolled in are erased with
};

// What a scroll's own bytes come to: the region set and reset, and the scroll with its move.
unsigned scrollBytes(const Painter& p, int shift) {
    unsigned magnitude = static_cast<unsigned>(shift > 0 ? shift : -shift);
    if (p.style.scrollsByCount) {
        return 13u + (magnitude >= 10 ? 2u : magnitude > 1 ? 1u : 0u);
    }
    return 16u + (shift > 0 ? magnitude : 2u * magnitude);
}

// The price of painting the region after `s`, the scroll's own bytes included.
unsigned scrolledPrice(const Painter& p, const Scroll& s) {
    unsigned price = scrollBytes(p, s.shift);
    Cell erased{0x20, s.pen};
    for (uint16_t i = 0; i < s.count; ++i) {
        int from = i + s.shift;
        uint16_t row = static_cast<uint16_t>(s.top + i);
        price += rowPrice(p, row, from >= 0 && from < s.count ? s.top + from : -1, erased);
    }
    return price;
}

// The attribute to scroll in: what the first new row's last cell wants, where an erase gives
// it for certain; else the default colours, which every terminal scrolls in alike.
uint8_t scrollPen(const Painter& p, uint16_t newRow) {
    Cell want = p.wanted.at(newRow, static_cast<uint16_t>(p.columns - 1));
    Cell erased;
    if (isBlank(want) && erasedCell(want.attribute, p.style, erased)) {
        return want.attribute;
    }
    return 0x07;
}

bool rowsDiffer(const Painter& p, uint16_t row) {
    if (sameBytes(p.wanted, row, p.shown, row, p.columns)) {
        return false;
    }
    for (uint16_t c = 0; c < p.columns; ++c) {
        if (!sameOnScreen(p.wanted.at(row, c), p.shown.at(row, c), p.style)) {
            return true;
        }
    }
    return false;
}

// Every row the region brings along by `shift` (+1 or -1) is the same bytes as the row it
// comes from: the text scrolled by one row, what moving past the top or bottom row does.
bool scrolledByOne(const Painter& p, uint16_t top, uint16_t count, int shift) {
    for (int i = 0; i < count; ++i) {
        int from = i + shift;
        if (from >= 0 && from < count &&
            !sameBytes(p.wanted, static_cast<uint16_t>(top + i), p.shown,
                       static_cast<uint16_t>(top + from), p.columns)) {
            return false;
        }
    }
    return true;
}

// The shift that most rows of the region match by their hashes; 0 when none beats no shift.
int bestHashedShift(const Painter& p, uint16_t top, uint16_t count) {
    uint32_t wantedHash[kMaxRegion];
    uint32_t shownHash[kMaxRegion];
    for (uint16_t i = 0; i < count; ++i) {
        wantedHash[i] = rowHash(p.wanted, static_cast<uint16_t>(top + i), p.columns, p.style);
        shownHash[i] = rowHash(p.shown, static_cast<uint16_t>(top + i), p.columns, p.style);
    }
    auto matches = [&](int shift) {
        unsigned n = 0;
        for (int i = 0; i < count; ++i) {
            int from = i + shift;
            n += from >= 0 && from < count && wantedHash[i] == shownHash[from] ? 1u : 0u;
        }
        return n;
    };
    int bestShift = 0;
    unsigned bestMatches = matches(0);
    for (int magnitude = 1; magnitude < count; ++magnitude) {
        for (int shift : {magnitude, -magnitude}) {
            unsigned n = matches(shift);
            if (n > bestMatches) {
                bestMatches = n;
                bestShift = shift;
            }
        }
    }
    return bestShift;
}

// The shift of the region that most rows of the wanted grid match, when it beats painting.
bool chooseScroll(const Painter& p, uint16_t top, uint16_t count, const uint8_t* rowChanged,
                  Scroll& chosen) {
    if (count > kMaxRegion) {
        return false;
    }
    // A scroll can only help when at least two rows changed (typing changes one).
    unsigned changed = 0;
    for (uint16_t i = 0; i < count && changed < 2; ++i) {
        bool differs = rowChanged[top + i] != 0 && rowsDiffer(p, static_cast<uint16_t>(top + i));
        changed += differs ? 1u : 0u;
    }
    if (changed < 2) {
        return false;
    }
    // A scroll by one row, every other row the same bytes, is the shift the hashes would find
    // (no other shift can match more rows, and at least two rows differ unshifted): it is
    // taken without hashing.
    int bestShift = scrolledByOne(p, top, count, 1)    ? 1
                    : scrolledByOne(p, top, count, -1) ? -1
                                                       : bestHashedShift(p, top, count);
    if (bestShift == 0) {
        return false;
    }
    uint16_t newRow = static_cast<uint16_t>(bestShift > 0 ? top + count - bestShift : top);
    Scroll s{top, count, bestShift, scrollPen(p, newRow)};
    // Painting is priced only until it costs more than the scroll: then the scroll wins.
    unsigned scrolled = scrolledPrice(p, s);
    unsigned painted = 0;
    for (uint16_t i = 0; i < count && painted <= scrolled; ++i) {
        if (rowChanged[top + i] != 0) {
            painted += rowPrice(p, static_cast<uint16_t>(top + i), top + i, Cell{});
        }
    }
    if (scrolled >= painted) {
        return false;
    }
    chosen = s;
    return true;
}

// DECSTBM for the region; CSI n S or T, or LF at its bottom row or RI at its top as often as it
// moves; then the whole screen as the region again. The rows scrolled in are erased in `pen`.
void scrollRegion(Painter& p, const Scroll& s) {
    setAttribute(p, s.pen);
    p.out += "\x1b[";
    appendNumber(p.out, s.top + 1u);
    p.out += ';';
    appendNumber(p.out, s.top + s.count + 0u);
    p.out += 'r';
    p.state.cursorKnown = false;  // DECSTBM homes the cursor on most terminals, not all
    unsigned magnitude = static_cast<unsigned>(s.shift > 0 ? s.shift : -s.shift);
    if (p.style.scrollsByCount) {
        p.out += sequence(magnitude, s.shift > 0 ? 'S' : 'T');  // where the cursor is
    } else if (s.shift == s.count && p.style.editsCharacters) {
        moveTo(p, s.top, 0);
        p.out += sequence(magnitude, 'M');  // the whole region deleted: blanks come in
    } else if (s.shift > 0) {
        moveTo(p, static_cast<uint16_t>(s.top + s.count - 1), 0);
        p.out.append(magnitude, '\n');
    } else {
        moveTo(p, s.top, 0);
        for (unsigned i = 0; i < magnitude; ++i) {
            p.out += "\x1bM";
        }
    }
    p.out += "\x1b[r";
    p.state.cursorKnown = false;
    Cell erased{0x20, s.pen};
    // The rows that stay move as one block; the rows scrolled in are erased.
    uint16_t columns = p.shown.columns;
    Cell* first = &p.shown.at(s.top, 0);
    size_t kept = static_cast<size_t>(s.count - magnitude) * columns;
    size_t moved = static_cast<size_t>(magnitude) * columns;
    if (s.shift > 0) {
        memmove(first, first + moved, kept * sizeof(Cell));
        fillCells(first + kept, moved, erased);
    } else {
        memmove(first + moved, first, kept * sizeof(Cell));
        fillCells(first, moved, erased);
    }
}

}  // namespace

bool scrollRows(Painter& p, uint16_t top, uint16_t count, const uint8_t* rowChanged) {
    Scroll s;
    if (!chooseScroll(p, top, count, rowChanged, s)) {
        return false;
    }
    scrollRegion(p, s);
    return true;
}

bool scrollAsMoved(Painter& p, uint16_t top, uint16_t count, int shift) {
    unsigned magnitude = static_cast<unsigned>(shift > 0 ? shift : -shift);
    if (count > kMaxRegion || count < 2 || magnitude >= count) {
        return false;
    }
    uint16_t newRow = static_cast<uint16_t>(shift > 0 ? top + count - magnitude : top);
    Scroll s{top, count, shift, scrollPen(p, newRow)};
    // The rows brought in are painted either way: only the rows the move keeps are weighed,
    // painted where they are against painted after the move (none, when the move was all
    // that changed them), and the move's own bytes.
    unsigned scrolled = scrollBytes(p, shift);
    unsigned painted = 0;
    for (unsigned i = 0; i < count - magnitude && painted <= scrolled; ++i) {
        auto row = static_cast<uint16_t>(shift > 0 ? top + i : top + magnitude + i);
        auto from = static_cast<uint16_t>(row + shift);
        scrolled += rowPrice(p, row, from, Cell{});
        painted += rowPrice(p, row, row, Cell{}, scrolled - painted + 1);
    }
    if (scrolled >= painted) {
        return false;
    }
    scrollRegion(p, s);
    return true;
}

namespace {

// The row is wanted as one blank repeated, which an erase in its attribute leaves for certain.
bool wantedErased(const Painter& p, uint16_t row) {
    const Cell* cells = &p.wanted.at(row, 0);
    Cell erased;
    return isBlank(cells[0]) && erasedCell(cells[0].attribute, p.style, erased) &&
           sameOnScreen(erased, cells[0], p.style) && oneRepeatedCell(cells, p.columns);
}

// The end of the run of rows from `row` (wanted erased) up to `end` wanted as the same blank,
// and what erasing its changed rows one by one would cost: an erase and a line feed each.
uint16_t blankRun(const Painter& p, uint16_t row, uint16_t end, const uint8_t* rowChanged,
                  unsigned& painted) {
    const Cell* cells = &p.wanted.at(row, 0);
    uint16_t r = row;
    painted = 0;
    while (r < end && r - row < kMaxRegion &&
           (r == row || memcmp(&p.wanted.at(r, 0), cells, sizeof(Cell)) == 0) &&
           oneRepeatedCell(&p.wanted.at(r, 0), p.columns)) {
        bool looksOther = rowChanged[r] != 0 && rowPrice(p, r, r, Cell{}, 1) != 0;
        painted += looksOther ? 4u : 0u;
        ++r;
    }
    return r;
}

}  // namespace

void eraseBlankRows(Painter& p, uint16_t top, uint16_t end, uint8_t* rowChanged) {
    if (p.columns != p.shown.columns || p.columns == 0 || end > p.rows) {
        return;
    }
    // A region pays for four rows erased at the least (what typing and most moves never do).
    // The marks are 0 or 1: eight are added at once, a byte each.
    unsigned changed = 0;
    uint16_t r = top;
    for (; r + 8u <= end; r = static_cast<uint16_t>(r + 8)) {
        uint64_t marks;
        memcpy(&marks, rowChanged + r, sizeof marks);
        changed += static_cast<unsigned>((marks * 0x0101010101010101u) >> 56);
    }
    for (; r < end; ++r) {
        changed += rowChanged[r];
    }
    if (changed < 4) {
        return;
    }
    for (r = top; r < end;) {
        if (!wantedErased(p, r)) {
            ++r;
            continue;
        }
        unsigned painted = 0;
        uint16_t runEnd = blankRun(p, r, end, rowChanged, painted);
        auto count = static_cast<uint16_t>(runEnd - r);
        // The region's two settings, the scroll or the delete, and a move after it.
        unsigned byRegion = p.style.scrollsByCount || !p.style.editsCharacters
                                ? scrollBytes(p, count)
                                : 17u + digitsOf(count);
        if (count >= 2 && painted > byRegion) {
            scrollRegion(p, Scroll{r, count, count, p.wanted.at(r, 0).attribute});
            memset(rowChanged + r, 0, count);
            p.moves = 0;
        }
        r = runEnd;
    }
}

namespace {

// A cell certain to look unlike `want`: what stands for a cell whose look after an edit is
// not certain, so that it is painted again.
Cell unlike(Cell want) {
    return Cell{static_cast<uint8_t>(isBlank(want) ? 'x' : ' '), want.attribute};
}

// The rough price of painting the row from `first` on over what it would show after `shift`
// (0: as it is): a byte for each cell that differs, blanks an erase can do at most four.
unsigned shiftedPrice(const Painter& p, uint16_t row, uint16_t first, int shift, Cell fill,
                      bool certain, unsigned limit) {
    PaintPrice price;
    const Cell* want = &p.wanted.at(row, 0);
    const Cell* have = &p.shown.at(row, 0);
    // The cells brought in: [first, first + shift) inserted, or from columns + shift on.
    int broughtFrom = shift > 0 ? first : p.columns + shift;
    int broughtTo = shift > 0 ? first + shift : p.columns;
    for (int c = first; c < p.columns && price.total() < limit; ++c) {
        if (shift != 0 && c >= broughtFrom && c < broughtTo) {
            price.add(p, want[c], certain ? fill : unlike(want[c]));
            continue;
        }
        // Cells that are the same bytes cost nothing: skipped four at a time.
        int end = shift > 0 || c >= broughtFrom ? p.columns : broughtFrom;
        int same = sameRun(want + c, have + (c - shift), end - c);
        if (same > 0) {
            c += same - 1;
            continue;
        }
        price.add(p, want[c], have[c - shift]);
    }
    return price.total();
}

// The first and the last column where the row shows other than it wants; false when none.
// Looked for from each end: the cells between them do not matter.
bool changedSpan(const Painter& p, uint16_t row, uint16_t& first, uint16_t& last) {
    const Cell* want = &p.wanted.at(row, 0);
    const Cell* have = &p.shown.at(row, 0);
    int columns = p.columns;
    int c = sameRun(want, have, columns);
    while (c < columns && sameOnScreen(want[c], have[c], p.style)) {
        c += 1 + sameRun(want + c + 1, have + c + 1, columns - c - 1);
    }
    if (c >= columns) {
        return false;
    }
    int e = columns - 1;
    while (e > c && sameOnScreen(want[e], have[e], p.style)) {
        --e;
    }
    first = static_cast<uint16_t>(c);
    last = static_cast<uint16_t>(e);
    return true;
}

// Blanks alone from `first` on, all alike (a row being written afresh): moving them brings
// nothing.
bool blanksFrom(const Painter& p, uint16_t row, uint16_t first) {
    for (uint16_t c = first; c < p.columns; ++c) {
        if (!sameOnScreen(p.shown.at(row, c), p.shown.at(row, first), p.style) ||
            !isBlank(p.shown.at(row, c))) {
            return false;
        }
    }
    return true;
}

// Inserting (> 0) or deleting (< 0) characters at `first` would split a wide character the
// terminal shows: `first` is its right column, the deleted cells end inside one, or one is
// pushed half past the row's end.
bool splitsWide(const Painter& p, uint16_t row, uint16_t first, int shift) {
    const Cell* have = &p.shown.at(row, 0);
    if (have[first].glyph == cells::kCellWideRight) {
        return true;
    }
    int edge = shift < 0 ? first - shift : p.columns - shift;
    return edge < p.columns && have[edge].glyph == cells::kCellWideRight;
}

// The price of painting the row from `first` on as it is, counted only as far as a question
// about it needs: a shift that brings most cells what they want is weighed against a few of
// them, not against the whole row.
struct UnshiftedPrice {
    const Painter& p;
    const Cell* want;
    const Cell* have;
    int column;
    PaintPrice price;

    UnshiftedPrice(const Painter& painter, uint16_t row, uint16_t first)
        : p(painter),
          want(&painter.wanted.at(row, 0)),
          have(&painter.shown.at(row, 0)),
          column(first) {}

    // The price once it reaches `n` or the row ends: exact when below `n`.
    unsigned upTo(unsigned n) {
        while (column < p.columns && price.total() < n) {
            column += sameRun(want + column, have + column, p.columns - column);
            if (column < p.columns) {
                price.add(p, want[column], have[column]);
                ++column;
            }
        }
        return price.total();
    }
    bool above(unsigned n) { return upTo(n + 1) > n; }
};

// The cheapest shift of a row from its first changed column on, as far as it is known: the
// shift whose price is below both painting the row as it is and every shift tried before it.
struct ShiftSearch {
    const Painter& p;
    uint16_t row;
    uint16_t first;
    Cell fill;
    bool certain;
    UnshiftedPrice unshifted;
    unsigned bestPrice = ~0u;  // the best shift's so far
    int best = 0;

    // Painting as it is, or after the best shift, costs no more than `price`.
    bool beaten(unsigned price) { return price >= bestPrice || !unshifted.above(price); }

    // `shift` with its sequence's price, kept when painting after it costs less.
    void consider(int shift, unsigned sequencePrice) {
        if (splitsWide(p, row, first, shift)) {
            return;
        }
        // Counted until it costs as much as the best shift; painting as it is is counted
        // only after that, and only as far as the shift's price. The first shift tried is
        // counted a few cells far: where it costs more (a row whose cells mostly differ
        // either way), painting as it is is counted whole and bounds it, as it bounds the rest.
        constexpr unsigned kFirstLook = 8;
        unsigned limit = bestPrice == ~0u ? kFirstLook : bestPrice - sequencePrice;
        unsigned price = sequencePrice + shiftedPrice(p, row, first, shift, fill, certain, limit);
        if (bestPrice == ~0u && price - sequencePrice >= kFirstLook) {
            unsigned whole = unshifted.upTo(~0u);
            if (whole <= sequencePrice) {
                return;
            }
            price = sequencePrice +
                    shiftedPrice(p, row, first, shift, fill, certain, whole - sequencePrice);
        }
        if (!beaten(price)) {
            bestPrice = price;
            best = shift;
        }
    }
};

// The shift (characters inserted > 0, deleted < 0) after which the row from `first` on costs
// least to paint, counting the sequence; 0 when painting it as it is costs least.
int cheapestShift(const Painter& p, uint16_t row, uint16_t first, Cell fill, bool certain) {
    constexpr int kMaxShift = 16;
    ShiftSearch search{p, row, first, fill, certain, UnshiftedPrice(p, row, first)};
    for (int s = 1; s <= kMaxShift && first + s < p.columns; ++s) {
        auto moved = static_cast<uint16_t>(first + s);
        unsigned sequencePrice = 3u + (s > 1 ? (s >= 10 ? 2u : 1u) : 0u);
        if (search.beaten(sequencePrice)) {
            break;  // no longer shift can win; the prices below stop once they cannot either
        }
        // Only a shift that brings the first changed cell what it wants is tried.
        if (sameOnScreen(p.wanted.at(row, moved), p.shown.at(row, first), p.style)) {
            search.consider(s, sequencePrice);
        }
        if (sameOnScreen(p.wanted.at(row, first), p.shown.at(row, moved), p.style)) {
            search.consider(-s, sequencePrice);
        }
    }
    return search.best;
}

// ICH or DCH at `first`, and the shown cells moved as the terminal moves them.
void applyShift(Painter& p, uint16_t row, int first, int shift, Cell fill, bool certain) {
    moveTo(p, row, static_cast<uint16_t>(first));
    p.out += sequence(static_cast<unsigned>(shift > 0 ? shift : -shift), shift > 0 ? '@' : 'P');
    // The cursor stays where it is; the cells move.
    Cell* cells = &p.shown.at(row, 0);
    if (shift > 0) {
        for (int c = p.columns - 1; c >= first; --c) {
            cells[c] = c >= first + shift
                           ? cells[c - shift]
                           : (certain ? fill : unlike(p.wanted.at(row, static_cast<uint16_t>(c))));
        }
    } else {
        for (int c = first; c < p.columns; ++c) {
            cells[c] = c - shift < p.columns
                           ? cells[c - shift]
                           : (certain ? fill : unlike(p.wanted.at(row, static_cast<uint16_t>(c))));
        }
    }
}

}  // namespace

void shiftRow(Painter& p, uint16_t row) {
    // Text typed into a line or deleted from it, or scrolled sideways by a few columns.
    if (!p.style.editsCharacters || p.columns != p.shown.columns || p.columns < 8) {
        return;
    }
    // A row of one cell repeated (what a scroll or an erase leaves) brings nothing when moved:
    // every shift would bring that cell, or blanks worth less than their sequence.
    if (oneRepeatedCell(&p.shown.at(row, 0), p.columns)) {
        return;
    }
    uint16_t first = 0;
    uint16_t last = 0;
    if (!changedSpan(p, row, first, last) || last - first < 3 || blanksFrom(p, row, first)) {
        return;
    }
    Cell fill{0x20, 0x07};
    bool certain = p.state.attributeKnown && erasedCell(p.state.attribute, p.style, fill);
    int best = cheapestShift(p, row, first, fill, certain);
    if (best != 0) {
        applyShift(p, row, first, best, fill, certain);
    }
}

}  // namespace writer
}  // namespace terminal

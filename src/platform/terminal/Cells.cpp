// Cells beyond PC characters: their glyphs, widths, compositions and bytes on the terminal.
#include "platform/terminal/Cells.h"

#include <langinfo.h>
#include <locale.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <wchar.h>

#include "charset/Utf8.h"
#include "platform/terminal/Glyphs.h"

namespace terminal {
namespace cells {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kCutWideShown = 0x2592;    // a medium shade: something is there, not whole
constexpr uint8_t kByteOrderMarkByte = 0xFE;  // the PC's small square

// What a composition's base is, kept apart from the attribute: the cell's glyph and character.
uint32_t identityOf(writer::Cell cell) { return uint32_t{cell.glyph} << 8 | cell.character; }
writer::Cell cellOfIdentity(uint32_t identity, uint8_t attribute) {
    return writer::Cell{static_cast<uint8_t>(identity & 0xFF), attribute,
                        static_cast<uint16_t>(identity >> 8)};
}

// The compositions, interned: a cell names one by its index, so that equal compositions in two
// grids are equal bytes. The hash slots hold index + 1 (0: empty).
constexpr size_t kMostCompositions = 4096;
constexpr size_t kSlots = 2 * kMostCompositions;

struct Composition {
    uint32_t base;  // identityOf the base cell
    uint32_t marks[kMostMarks];
    uint8_t count;
    bool held;
};

struct Compositions {
    Composition entries[kMostCompositions];
    uint16_t slots[kSlots];
    size_t held = 0;
};

Compositions gCompositions;

size_t slotOf(uint32_t base, const uint32_t* marks, uint8_t count) {
    uint64_t hash = 14695981039346656037u ^ base;
    for (uint8_t i = 0; i < count; ++i) {
        hash = (hash * 1099511628211u) ^ marks[i];
    }
    hash *= 1099511628211u;
    return static_cast<size_t>(hash ^ hash >> 29) % kSlots;
}

bool sameComposition(const Composition& c, uint32_t base, const uint32_t* marks, uint8_t count) {
    return c.base == base && c.count == count &&
           memcmp(c.marks, marks, sizeof(uint32_t) * count) == 0;
}

void placeInSlots(size_t index) {
    Compositions& t = gCompositions;
    const Composition& c = t.entries[index];
    size_t slot = slotOf(c.base, c.marks, c.count);
    while (t.slots[slot] != 0) {
        slot = (slot + 1) % kSlots;
    }
    t.slots[slot] = static_cast<uint16_t>(index + 1);
}

// The index of the composition, made when it is new; false when there is no room.
bool intern(uint32_t base, const uint32_t* marks, uint8_t count, size_t& index) {
    Compositions& t = gCompositions;
    size_t slot = slotOf(base, marks, count);
    for (; t.slots[slot] != 0; slot = (slot + 1) % kSlots) {
        size_t at = t.slots[slot] - 1u;
        if (sameComposition(t.entries[at], base, marks, count)) {
            index = at;
            return true;
        }
    }
    if (t.held == kMostCompositions) {
        return false;
    }
    size_t free = 0;
    while (t.entries[free].held) {
        ++free;
    }
    Composition& c = t.entries[free];
    c.base = base;
    memcpy(c.marks, marks, sizeof(uint32_t) * count);
    c.count = count;
    c.held = true;
    ++t.held;
    t.slots[slot] = static_cast<uint16_t>(free + 1);
    index = free;
    return true;
}

const Composition& compositionOf(writer::Cell cell) {
    size_t index = static_cast<size_t>(cell.glyph & 0x3FFF) << 8 | cell.character;
    return gCompositions.entries[index < kMostCompositions ? index : 0];
}

// Two and three bytes, most characters a cell shows, made here; the others by encodeUtf8.
size_t appendUtf8(uint32_t codePoint, char* out) {
    if (codePoint - 0x80u < 0x800u - 0x80u) {
        out[0] = static_cast<char>(0xC0 | codePoint >> 6);
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint - 0x800u < 0x10000u - 0x800u) {
        out[0] = static_cast<char>(0xE0 | codePoint >> 12);
        out[1] = static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    return encodeUtf8(codePoint, reinterpret_cast<uint8_t*>(out));
}

// A character's own bytes; one the locale cannot print is U+FFFD, shown apart, and one of no
// width stands on a blank.
size_t characterText(uint32_t codePoint, bool utf8, char* out, bool& apart) {
    if (!utf8) {
        out[0] = '?';
        return 1;
    }
    if (codePoint >= 0xA0 && codePoint < 0x300) {
        return appendUtf8(codePoint, out);  // Latin letters and signs: printable, one column
    }
    int columns = columnsOf(codePoint);
    if (columns < 0) {
        apart = true;
        return appendUtf8(kReplacement, out);
    }
    size_t n = 0;
    if (columns == 0) {
        out[n++] = ' ';
    }
    return n + appendUtf8(codePoint, out + n);
}

}  // namespace

namespace {

// The widths the C library last gave, by the code point's low byte: a text holds few
// characters beyond ASCII, asked again at every frame. The locale they come from is only set
// in takeLocale, which forgets them.
struct Width {
    uint32_t codePoint = 0;  // 0: none kept
    int width = 0;
};
Width gWidths[256];

}  // namespace

int columnsOf(uint32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) {
        return 1;
    }
    if (codePoint > 0x10FFFF) {
        return -1;
    }
    Width& kept = gWidths[codePoint & 0xFF];
    if (kept.codePoint != codePoint || codePoint == 0) {
        kept.codePoint = codePoint;
        kept.width = wcwidth(static_cast<wchar_t>(codePoint));
    }
    return kept.width;
}

ShownCharacter shownCharacters[256];

void keepShownCharacter(writer::Cell cell, const char* text, size_t length, uint16_t columns) {
    // Not a character of no width, which stands on a blank: its columns are not its own.
    if ((cell.glyph & kCellUnicode) == 0 || length == 0 || length > 3 || columns == 0 ||
        columns > 2 || text[0] == ' ') {
        return;
    }
    uint32_t packed = static_cast<uint32_t>(length) << 24 | uint32_t{columns} << 28;
    for (size_t i = 0; i < length; ++i) {
        packed |= uint32_t{static_cast<uint8_t>(text[i])} << (8 * i);
    }
    shownCharacters[cell.character] = {uint32_t{cell.glyph} << 16 | cell.character, packed};
}

void takeLocale(bool utf8) {
    for (Width& kept : gWidths) {
        kept = Width{};
    }
    for (ShownCharacter& kept : shownCharacters) {
        kept = ShownCharacter{};
    }
    const char* now = setlocale(LC_CTYPE, nullptr);
    if (now == nullptr || strcmp(now, "C") == 0 || strcmp(now, "POSIX") == 0) {
        setlocale(LC_CTYPE, "");
    }
    if (utf8 && strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
        setlocale(LC_CTYPE, "C.UTF-8");
    }
}

writer::Cell glyphCell(platform::Glyph glyph, uint8_t attribute) {
    uint32_t value = glyph & ~platform::kGlyphTagMask;
    switch (glyph & platform::kGlyphTagMask) {
        case platform::kUnicodeGlyph:
            if (value < 0x80) {
                return writer::Cell{static_cast<uint8_t>(value), attribute, 0};
            }
            value = value > 0x10FFFF ? kReplacement : value;
            return writer::Cell{static_cast<uint8_t>(value & 0xFF), attribute,
                                static_cast<uint16_t>(kCellUnicode | value >> 8)};
        case platform::kStrayByteGlyph:
            return writer::Cell{static_cast<uint8_t>(value & 0xFF), attribute, kCellStrayByte};
        case platform::kWideRightGlyph: return writer::Cell{0, attribute, kCellWideRight};
        case platform::kCutWideGlyph: return writer::Cell{0, attribute, kCellCutWide};
        case platform::kByteOrderMarkGlyph: return writer::Cell{0, attribute, kCellByteOrderMark};
        default: return writer::Cell{static_cast<uint8_t>(value & 0xFF), attribute, 0};
    }
}

uint32_t baseCodePoint(writer::Cell cell) {
    if ((cell.glyph & kCellComposed) != 0 && (cell.glyph & kCellUnicode) == 0) {
        cell = cellOfIdentity(compositionOf(cell).base, cell.attribute);
    }
    if ((cell.glyph & kCellUnicode) != 0) {
        return uint32_t{cell.glyph & 0x7FFFu} << 8 | cell.character;
    }
    return cell.glyph == 0 || cell.glyph == kCellStrayByte ? cell.character : 0;
}

bool isWide(writer::Cell cell) {
    if ((cell.glyph & kCellUnicode) != 0) {
        uint32_t codePoint = uint32_t{cell.glyph & 0x7FFFu} << 8 | cell.character;
        return codePoint >= 0x300 && columnsOf(codePoint) == 2;  // none is wide below U+0300
    }
    return (cell.glyph & kCellComposed) != 0 && columnsOf(baseCodePoint(cell)) == 2;
}

bool addMark(writer::Cell& cell, uint32_t codePoint) {
    if (codePoint < 0x80 || columnsOf(codePoint) != 0) {
        return true;  // no mark: dropped
    }
    uint32_t base = identityOf(cell);
    uint32_t marks[kMostMarks];
    uint8_t count = 0;
    if ((cell.glyph & kCellComposed) != 0 && (cell.glyph & kCellUnicode) == 0) {
        const Composition& c = compositionOf(cell);
        base = c.base;
        count = c.count;
        memcpy(marks, c.marks, sizeof(uint32_t) * count);
    } else if (cell.glyph != 0 && (cell.glyph & kCellUnicode) == 0) {
        return true;  // halves and marks carry none
    }
    if (count == kMostMarks) {
        return true;
    }
    marks[count++] = codePoint;
    size_t index = 0;
    if (!intern(base, marks, count, index)) {
        return false;
    }
    cell.character = static_cast<uint8_t>(index & 0xFF);
    cell.glyph = static_cast<uint16_t>(kCellComposed | index >> 8);
    return true;
}

void forgetCompositions(const writer::Grid* const* grids, size_t count) {
    Compositions& t = gCompositions;
    bool used[kMostCompositions] = {};
    for (size_t g = 0; g < count; ++g) {
        for (const writer::Cell& cell : grids[g]->cells) {
            if ((cell.glyph & kCellComposed) != 0 && (cell.glyph & kCellUnicode) == 0) {
                size_t index = static_cast<size_t>(cell.glyph & 0x3FFF) << 8 | cell.character;
                used[index < kMostCompositions ? index : 0] = true;
            }
        }
    }
    memset(t.slots, 0, sizeof t.slots);
    t.held = 0;
    for (size_t i = 0; i < kMostCompositions; ++i) {
        t.entries[i].held = t.entries[i].held && used[i];
        if (t.entries[i].held) {
            ++t.held;
            placeInSlots(i);
        }
    }
}

size_t compositionsHeld() { return gCompositions.held; }

namespace {

// The first column from c on whose cell holds a glyph, or `columns`.
uint16_t nextGlyph(const writer::Cell* cells, uint16_t c, uint16_t columns) {
    static_assert(sizeof(writer::Cell) == 4 && offsetof(writer::Cell, glyph) == 2,
                  "glyphs in the high halves");
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Most cells are PC characters, glyph 0: skipped four at a time, and from four with a
    // glyph straight to the first of them.
    constexpr uint64_t kGlyphs = 0xFFFF0000FFFF0000u;
    size_t at = c;
    for (; at + 4 <= columns; at += 4) {
        uint64_t pair[2];
        memcpy(pair, cells + at, sizeof pair);
        uint64_t first = pair[0] & kGlyphs;
        uint64_t second = pair[1] & kGlyphs;
        if ((first | second) != 0) {
            int bit = first != 0 ? __builtin_ctzll(first) : 64 + __builtin_ctzll(second);
            return static_cast<uint16_t>(at + static_cast<unsigned>(bit) / 32);
        }
    }
    c = static_cast<uint16_t>(at);
#endif
    while (c < columns && cells[c].glyph == 0) {
        ++c;
    }
    return c;
}

// The wide character at c whole with the right column after it, else cut; gives the column
// of the last cell it took.
uint16_t resolveWide(writer::Cell* cells, uint16_t c, uint16_t columns) {
    writer::Cell& cell = cells[c];
    if (c + 1u < columns && cells[c + 1].glyph == kCellWideRight) {
        cells[c + 1] = writer::Cell{0, cell.attribute, kCellWideRight};
        return static_cast<uint16_t>(c + 1);
    }
    cell = writer::Cell{0, cell.attribute, kCellCutWide};
    return c;
}

// The cell at c, which holds a glyph; gives the column of the last cell it took.
uint16_t resolveCell(writer::Cell* cells, uint16_t c, uint16_t columns, bool utf8) {
    writer::Cell& cell = cells[c];
    if ((cell.glyph & kCellUnicode) != 0) {
        // A character: only a wide one has anything to resolve, and none is below U+0300.
        uint32_t codePoint = uint32_t{cell.glyph & 0x7FFFu} << 8 | cell.character;
        bool wide = utf8 && codePoint >= 0x300 && columnsOf(codePoint) == 2;
        return wide ? resolveWide(cells, c, columns) : c;
    }
    if (cell.glyph == kCellUnknown) {
        cell = glyphCell(platform::kUnicodeGlyph | kReplacement, cell.attribute);
    } else if (cell.glyph == kCellWideRight) {
        cell = writer::Cell{0, cell.attribute, kCellCutWide};  // no wide character before it
    } else if (utf8 && isWide(cell)) {
        return resolveWide(cells, c, columns);
    } else if (cell.glyph == kCellCutWide || cell.glyph == kCellByteOrderMark) {
        cell.character = 0;
    }
    return c;
}

}  // namespace

bool resolveRow(writer::Cell* cells, uint16_t columns, bool utf8) {
    bool any = false;
    for (uint16_t c = nextGlyph(cells, 0, columns); c < columns;
         c = nextGlyph(cells, static_cast<uint16_t>(c + 1), columns)) {
        any = true;
        writer::Cell& cell = cells[c];
        if ((cell.glyph & kCellUnicode) != 0) {
            // Most glyphs: a character, of one column but for a wide one (none below U+0300),
            // its width as last asked where it is kept.
            uint32_t codePoint = uint32_t{cell.glyph & 0x7FFFu} << 8 | cell.character;
            if (!utf8 || codePoint < 0x300) {
                continue;
            }
            const Width& kept = gWidths[codePoint & 0xFF];
            int width = kept.codePoint == codePoint ? kept.width : columnsOf(codePoint);
            if (width == 2) {
                c = resolveWide(cells, c, columns);
            }
            continue;
        }
        c = resolveCell(cells, c, columns, utf8);
    }
    return any;
}

size_t cellText(writer::Cell cell, bool utf8, char* out, bool& apart) {
    apart = false;
    if (cell.glyph == 0) {
        return glyphs::encodeGlyph(cell.character, utf8, out);
    }
    if ((cell.glyph & kCellUnicode) != 0) {
        return characterText(baseCodePoint(cell), utf8, out, apart);
    }
    if ((cell.glyph & kCellComposed) != 0) {
        const Composition& c = compositionOf(cell);
        size_t n = cellText(cellOfIdentity(c.base, cell.attribute), utf8, out, apart);
        for (uint8_t i = 0; utf8 && i < c.count; ++i) {
            n += appendUtf8(c.marks[i], out + n);
        }
        return n;
    }
    switch (cell.glyph) {
        case kCellWideRight: return 0;
        case kCellStrayByte: apart = true; return glyphs::encodeGlyph(cell.character, utf8, out);
        case kCellCutWide:
            apart = true;
            if (!utf8) {
                out[0] = '#';
                return 1;
            }
            return appendUtf8(kCutWideShown, out);
        case kCellByteOrderMark:
            apart = true;
            return glyphs::encodeGlyph(kByteOrderMarkByte, utf8, out);
        default: return characterText(kReplacement, utf8, out, apart);
    }
}

}  // namespace cells
}  // namespace terminal

// What a cell of the terminal's grids shows beyond a PC character: a character of any code
// point, with up to three zero-width marks, the two halves of a wide character, and the marks
// that stand for bytes and characters a cell cannot show as they are. Pure: no input or output.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/Services.h"
#include "platform/terminal/Grid.h"

namespace terminal {
namespace cells {

// A cell's `glyph`: 0 for the PC character `character`; otherwise one of these, `character`
// holding the low byte of what it names.
constexpr uint16_t kCellUnicode = 0x8000;    // | code point >> 8: that character (U+0080 on)
constexpr uint16_t kCellComposed = 0x4000;   // | index >> 8: a composition (a base with marks)
constexpr uint16_t kCellStrayByte = 0x0001;  // the byte `character` of no character, shown apart
constexpr uint16_t kCellWideRight = 0x0002;  // the right column of the wide character before it
constexpr uint16_t kCellCutWide = 0x0003;    // a wide character that cannot show whole
constexpr uint16_t kCellByteOrderMark = 0x0004;
constexpr uint16_t kCellUnknown = 0x0005;  // shown grids only: what the terminal shows is not
                                           // known (half of a wide character overwritten)

// The most bytes cellText writes for one cell: a base and three marks of four bytes each.
constexpr size_t kMostCellBytes = 16;
constexpr size_t kMostMarks = 3;

// The columns the terminal gives a character, as the C library says in the locale: 0, 1, 2,
// or -1 for one it cannot print. ASCII is answered without a call.
int columnsOf(uint32_t codePoint);
// The C library takes the environment's locale for characters (once: a program that has set
// one keeps it); where that one is missing but `utf8` says the terminal takes UTF-8, C.UTF-8,
// so that the widths are still the terminal's.
void takeLocale(bool utf8);

// The cell of a platform glyph: a code point below U+0080 is that PC character, one beyond
// Unicode U+FFFD; an unknown tag is the PC character of its low byte.
writer::Cell glyphCell(platform::Glyph glyph, uint8_t attribute);
// The same inline for the glyph of most cells of a UTF-8 text's characters: a code point of
// Unicode from U+0080 on (glyphCell for the others).
inline bool isCharacterGlyph(platform::Glyph glyph) {
    return glyph - (platform::kUnicodeGlyph | 0x80u) <= 0x10FFFFu - 0x80u;
}
inline writer::Cell characterGlyphCell(platform::Glyph glyph, uint8_t attribute) {
    return writer::Cell{static_cast<uint8_t>(glyph & 0xFF), attribute,
                        static_cast<uint16_t>(kCellUnicode | (glyph & 0x1FFFFFu) >> 8)};
}

// What the cell shows as one code point: the character, the base of a composition, or for
// the others their PC byte (stray byte, PC character) or 0.
uint32_t baseCodePoint(writer::Cell cell);

// The left column of a wide character: a character (or a composition's base) of two columns.
bool isWide(writer::Cell cell);

// Adds a zero-width character to what `cell` shows, kept as an interned composition so that
// equal cells stay equal bytes. A character of any other width, a fourth mark, a mark on a
// cell of no character (blank halves, marks) are dropped. False when the compositions are full:
// forgetCompositions, then try again.
bool addMark(writer::Cell& cell, uint32_t codePoint);
// Every composition the given grids do not use is forgotten, so that its room can be taken.
void forgetCompositions(const writer::Grid* const* grids, size_t count);
// How many compositions are held (for the tests).
size_t compositionsHeld();

// Makes a row of a grid the terminal can show as it is: a wide character whose right column
// is not kCellWideRight (or that would pass the row's end) becomes kCellCutWide, so does a
// kCellWideRight after no wide character; a right column takes its left column's attribute,
// and kCellUnknown, which only a shown grid holds, becomes U+FFFD. Without UTF-8 no character
// is wide. True when the row holds anything beyond PC characters.
bool resolveRow(writer::Cell* cells, uint16_t columns, bool utf8);

// The bytes that show `cell` on the terminal (room for kMostCellBytes) and whether they are
// shown apart (reversed): a stray byte, a cut wide character, a byte-order mark, a character
// the locale cannot print. For a resolved row; the right column of a wide character has no
// bytes of its own (0). Without UTF-8, ASCII stand-ins.
size_t cellText(writer::Cell cell, bool utf8, char* out, bool& apart);

// The bytes the terminal last got for a cell of a character (kCellUnicode), kept by the low
// byte of the cell's word so that the screen writer's runs append them without a look-up:
// `word` the cell's word without its attribute (0: none kept), `packed` up to three bytes from
// the lowest, their count in bits 24..27 and the columns they take in bits 28..31. Only for a
// UTF-8 terminal and bytes shown as they are (not apart); forgotten with the locale.
struct ShownCharacter {
    uint32_t word;
    uint32_t packed;
};
extern ShownCharacter shownCharacters[256];
// Keeps what cellText gave for `cell` (a character, not apart, on a UTF-8 terminal) where it fits.
void keepShownCharacter(writer::Cell cell, const char* text, size_t length, uint16_t columns);

// The attribute that shows reversed what `attribute` shows: its colours swapped.
inline uint8_t reversedAttribute(uint8_t attribute) {
    return static_cast<uint8_t>((attribute & 0x88) | (attribute & 0x07) << 4 |
                                (attribute >> 4 & 0x07));
}

}  // namespace cells
}  // namespace terminal

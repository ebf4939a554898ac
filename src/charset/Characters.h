// A UTF-8 text a character at a time: where a character begins and ends, how many columns it
// takes (the simple case mapping its search uses is in CaseTable.h). A character is a code point
// with the zero-width ones after it (combining marks, joiners, variation selectors); a byte that
// begins no valid sequence is a character of its own, of one column. Only the hosted platforms edit
// UTF-8 texts: DOS compiles none of this.
#pragma once

#include <stdint.h>

#include "platform/Services.h"

#if defined(PCPAD_UNICODE)
namespace characters {

constexpr uint32_t kByteOrderMark = 0xFEFF;

// One code point's bytes at text[p], p < end: a valid sequence, or one byte that begins none.
struct Unit {
    uint32_t codePoint;  // the byte itself when `stray`
    uint8_t length;      // 1..4
    bool stray;
};
// unitAt past the sequences it takes inline: four bytes, three that begin with E0h, EDh,
// EEh or EFh, and the bytes that begin none.
Unit longerUnitAt(const uint8_t* text, uint32_t p, uint32_t end);
// Inline for ASCII, the two-byte sequences (the accented letters) and most of three bytes
// (signs, CJK), nearly all of a text's.
inline Unit unitAt(const uint8_t* text, uint32_t p, uint32_t end) {
    uint8_t lead = text[p];
    if (lead < 0x80) {
        return Unit{lead, 1, false};
    }
    if (lead >= 0xC2 && lead <= 0xDF && p + 1 < end && (text[p + 1] & 0xC0) == 0x80) {
        return Unit{(lead & 0x1Fu) << 6 | (text[p + 1] & 0x3Fu), 2, false};
    }
    if (lead >= 0xE1 && lead <= 0xEC && p + 2 < end && (text[p + 1] & 0xC0) == 0x80 &&
        (text[p + 2] & 0xC0) == 0x80) {
        uint32_t codePoint =
            (lead & 0x0Fu) << 12 | (text[p + 1] & 0x3Fu) << 6 | (text[p + 2] & 0x3Fu);
        return Unit{codePoint, 3, false};
    }
    return longerUnitAt(text, p, end);
}
// The unit that ends at p (0 < p).
Unit unitBefore(const uint8_t* text, uint32_t p);

// Columns a code point above U+007F takes as the terminal shows it: 0, 1 or 2. Latin letters
// are never asked of the platform.
inline uint8_t widthOf(uint32_t codePoint) {
    return codePoint < 0x300 ? 1 : platform::characterWidth(codePoint);
}
// The columns of the unit at p (a byte above 7Fh there): 0 for a zero-width code point that
// goes with the character before it, which it does but at the text's start and after a CR or
// an LF byte, where it stands on its own and takes one; a stray byte and the byte-order mark
// one; else the terminal's width.
uint8_t columnsBeyondLatin(const uint8_t* text, uint32_t p, const Unit& u);  // from U+0300
inline uint8_t columnsOfUnit(const uint8_t* text, uint32_t p, const Unit& u) {
    if (u.stray || u.codePoint < 0x300) {
        return 1;
    }
    // Most have a width of their own: only one of none is looked at further.
    uint8_t width = platform::characterWidth(u.codePoint);
    return width != 0 ? width : columnsBeyondLatin(text, p, u);
}
// True when that is 0.
bool joinsBefore(const uint8_t* text, uint32_t p, const Unit& u);

// The offset after the character at p (p < end).
uint32_t nextCharacter(const uint8_t* text, uint32_t p, uint32_t end);
// The offset where the character that ends at p begins (0 < p), never below `floor`.
uint32_t previousCharacter(const uint8_t* text, uint32_t p, uint32_t floor);

// p itself when a character begins there, else the offset after the character that p lies in
// (a text changed around p can put it inside one: a byte removed between the two halves of a
// sequence, a line joined to one that starts with a zero-width character).
uint32_t characterBoundary(const uint8_t* text, uint32_t p, uint32_t end);

// The display column after the bytes from..to-1 of a line, shown from `column` on: a TAB to
// the next multiple of 8, a wide character two, a zero-width one none, anything else one.
uint32_t columnsAcross(const uint8_t* text, uint32_t from, uint32_t to, uint32_t column);
// The columns the code point at p takes, shown from `column` on (0 for one that goes with the
// character before it).
uint32_t columnsOf(const uint8_t* text, uint32_t p, uint32_t end, uint32_t column);
// The columns of the character at p, and in `next` the offset after it: columnsOf and
// nextCharacter in one.
uint32_t step(const uint8_t* text, uint32_t p, uint32_t end, uint32_t column, uint32_t& next);

// The first offset in [from, to) holding a byte above 7Fh, or `to`.
uint32_t firstHigh(const uint8_t* text, uint32_t from, uint32_t to);

}  // namespace characters
#endif

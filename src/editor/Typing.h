// Typing in insert and overwrite mode, splitting and joining lines, deleting characters.
// TypeChar, which no table reaches, also gets the character.
#pragma once

#include "charset/Ascii.h"
#include "editor/Editor.h"

void TypeChar(Editor& e, uint8_t ch, uint8_t scan);
// True when the key, typed, ends the line: Enter; in an LF text also any other key that types
// a CR or an LF (keypad Enter, Ctrl-M, Ctrl-Enter), which would otherwise put into the text a
// lone byte that its file takes for a line end, or loses.
inline bool splitsLine(const Editor& e, platform::KeyCode key) {
    if (key.character == kCR && key.scan == platform::kScanEnter) {
        return true;
    }
#if defined(PCPAD_UNICODE)
    return e.form.lineEnds == LineEnds::Lf && (key.character == kCR || key.character == kLF) &&
           !platform::isExtendedKey(key);
#else
    (void)e;
    return false;
#endif
}
#if defined(PCPAD_UNICODE)
// The character at the cursor of a UTF-8 text: `n` bytes inserted, or put in place of the
// character there in overwrite mode; with too little room for all of them, a beep and nothing.
void putCharacter(Editor& e, const uint8_t* bytes, uint16_t n);
// A character typed beyond ASCII (a kCharacterScan key), as its UTF-8.
void TypeCharacter(Editor& e, uint32_t codePoint);
#endif
void SplitLine(Editor& e, uint8_t scan);
void DeleteChar(Editor& e, uint8_t scan);
void Backspace(Editor& e, uint8_t scan);
void ToggleInsert(Editor& e, uint8_t scan);
// Opens a gap of n bytes at the cursor and fills it; the cursor stays at their start and on its
// row. When the gap cannot be opened nothing at all happens.
void insertBytes(Editor& e, const uint8_t* bytes, uint16_t n);

// Find, FindReplace and FindNext, and what Replace all shares with them: the prompts for the
// texts and the search itself.
#pragma once

#include "editor/Editor.h"

// F8 (42h) Find, Shift-F8 (5Bh) FindReplace, Ctrl-F8 (65h) FindNext.
void Find(Editor& e, uint8_t scan);
inline void FindReplace(Editor& e, uint8_t scan) { Find(e, scan); }
inline void FindNext(Editor& e, uint8_t scan) { Find(e, scan); }
// The prompt, then the text typed (at most 65 characters) into `into`, its length in bytes in
// `length`: PC bytes, or in a UTF-8 text its characters as UTF-8 (up to four bytes each).
void askFor(Editor& e, const char* prompt, uint8_t* into, SearchLength& length);
// The first occurrence of the search text at or after `from` that lies wholly inside the text:
// the text's bytes, case ignored for A-Z and a-z; in a UTF-8 text its characters, from a
// character's start to one's end, case ignored by the simple case mapping.
Found findFrom(const Editor& e, uint32_t from);
// The offset after the occurrence that findFrom found at `at`: searchLength bytes on in a PC
// text; in a UTF-8 text the occurrence may be longer or shorter than the search text (a Kelvin
// sign found by k).
Offset occurrenceEnd(const Editor& e, Offset at);

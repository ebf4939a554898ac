// The editing commands and the helpers that the file commands share with them. Every command
// has the one Command signature; TypeChar, which no table reaches, also gets the character.
#pragma once

#include "editor/Abort.h"
#include "editor/Editor.h"
#include "editor/Leaving.h"
#include "editor/Placement.h"
#include "editor/Redraw.h"

// ---- The key loop and the commands that abandon the text ----------------------------------

// Draws what is pending, waits for a key and runs its command, for ever; the process ends
// inside a command.
[[noreturn]] void keyLoop(Editor& e, const Bindings& bindings);
// Runs the command of one key as the loop decodes it.
void dispatchKey(Editor& e, const Bindings& bindings, platform::KeyCode key);

// ---- Shared helpers -----------------------------------------------------------------------

// Switches marking off: the block becomes empty, the anchor 0, RedrawAll.
void markOff(Editor& e);

// ---- Movement -----------------------------------------------------------------------------

void CursorLeft(Editor& e, uint8_t scan);
void CursorRight(Editor& e, uint8_t scan);
void CursorUp(Editor& e, uint8_t scan);
void CursorDown(Editor& e, uint8_t scan);
void LineHome(Editor& e, uint8_t scan);
void LineEnd(Editor& e, uint8_t scan);
void PageUp(Editor& e, uint8_t scan);
void PageDown(Editor& e, uint8_t scan);
void TopOfFile(Editor& e, uint8_t scan);
void EndOfFile(Editor& e, uint8_t scan);
void ScrollLeft(Editor& e, uint8_t scan);
void ScrollRight(Editor& e, uint8_t scan);

// ---- Typing -------------------------------------------------------------------------------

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
// A bracketed paste (a kPasteScan key), whole at the cursor or, with a beep, not at all: when
// it does not fit, or a PC text lacks one of its characters. Its line ends become the text's.
void PasteTyped(Editor& e);
#endif
void SplitLine(Editor& e, uint8_t scan);
void DeleteChar(Editor& e, uint8_t scan);
void Backspace(Editor& e, uint8_t scan);
void ToggleInsert(Editor& e, uint8_t scan);
// Opens a gap of n bytes at the cursor and fills it; the cursor stays at their start and on its
// row. When the gap cannot be opened nothing at all happens.
void insertBytes(Editor& e, const uint8_t* bytes, uint16_t n);

// ---- Blocks, printing, lines --------------------------------------------------------------

void Mark(Editor& e, uint8_t scan);
void Copy(Editor& e, uint8_t scan);
void Cut(Editor& e, uint8_t scan);
void Paste(Editor& e, uint8_t scan);
void Print(Editor& e, uint8_t scan);
void DeleteLine(Editor& e, uint8_t scan);
void UndeleteLine(Editor& e, uint8_t scan);

// ---- Undo and redo, where am I, go to a line, the keys ------------------------------------

// Ctrl-F10 and Alt-Backspace: takes the newest change back; Ctrl-F9: makes the newest change
// taken back again. The cursor goes where the change was; marking goes off. A beep when there
// is nothing to take back or make again (or no memory for a journal).
void Undo(Editor& e, uint8_t scan);
void Redo(Editor& e, uint8_t scan);
// Ctrl-F3: the line and the number of lines, the display column and the name on the bottom
// row, until the next key.
void ShowPosition(Editor& e, uint8_t scan);
// Ctrl-F4: asks for a line number and goes to the start of that line (past the last line, to
// the last); an empty or non-numeric answer moves nothing.
void GoToLine(Editor& e, uint8_t scan);
#if !defined(PCPAD_DOS16)
// The start on a line asked for on a hosted command line: the line (from 1, or
// platform::kLastLine) placed as Ctrl-F4 places it, then the last position of that line whose
// display column (from 1) does not pass `column`, the text scrolled sideways as far as it
// takes to show it.
void startAt(Editor& e, uint32_t line, uint32_t column);
#endif
// Shift-F1: every key and what it does, in the text area until the next key, which is only
// taken; then the text is drawn again.
void ShowKeys(Editor& e, uint8_t scan);
// Appends the decimal digits of `value` to `into` at `n` (room for ten more is the caller's).
void appendNumber(uint8_t* into, uint16_t& n, uint32_t value);

// ---- Search -------------------------------------------------------------------------------

// F8 (42h) Find, Shift-F8 (5Bh) FindReplace, Ctrl-F8 (65h) FindNext.
void Find(Editor& e, uint8_t scan);
inline void FindReplace(Editor& e, uint8_t scan) { Find(e, scan); }
inline void FindNext(Editor& e, uint8_t scan) { Find(e, scan); }
// Shift-F9: the two texts asked for as Shift-F8 asks for them, then every occurrence from the
// cursor on replaced, after one question, as one change; the count shown until the next key.
void ReplaceAll(Editor& e, uint8_t scan);
// What the search commands share. The prompt, then the text typed (at most 65 characters)
// into `into`, its length in bytes in `length`: PC bytes, or in a UTF-8 text its characters as
// UTF-8 (up to four bytes each).
void askFor(Editor& e, const char* prompt, uint8_t* into, SearchLength& length);
// The first occurrence of the search text at or after `from` that lies wholly inside the text:
// the text's bytes, case ignored for A-Z and a-z; in a UTF-8 text its characters, from a
// character's start to one's end, case ignored by the simple case mapping.
Found findFrom(const Editor& e, uint32_t from);
// The offset after the occurrence that findFrom found at `at`: searchLength bytes on in a PC
// text; in a UTF-8 text the occurrence may be longer or shorter than the search text (a Kelvin
// sign found by k).
Offset occurrenceEnd(const Editor& e, Offset at);

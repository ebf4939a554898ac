// The commands that read and write files: the name prompt, saving with a backup, opening,
// merging, and loading the text.
#pragma once

#include "editor/Editor.h"
#include "files/Load.h"

constexpr uint8_t kEsc = 0x1B;

// Edits the NUL-terminated `name` (kNameSize bytes) in place at the end of `prompt` on the
// status row; returns the key that ended it, CR or Esc. At most 56 characters are typed; only
// 08h erases. Where the system's names are UTF-8 the prompt shows the name's PC characters and
// the name becomes their UTF-8 once edited; until then it keeps its bytes.
uint8_t promptForName(Editor& e, const char* prompt, char* name);
// Appends `text` at `at` in `into`; false when it does not fit in `size` bytes with its NUL.
bool appendText(char* into, uint16_t& at, uint16_t size, const char* text);

// ---- The names of files (FileNames.cpp) ---------------------------------------------------

// The two NUL-terminated names are the same bytes.
bool sameName(const char* a, const char* b);

// `name` up to the first dot of its last part (the file's own name, leading dots skipped), then
// `extension`: the derived file is in the same folder. Where that part would be longer than the
// folder takes, its own name is cut (at the start of a character) so that it fits. False, with
// `into` empty, when the result does not fit in `size` bytes.
// `longest` is the folder's longest name part (platform::longestNamePart), where it is known.
bool derivedName(const char* name, const char* extension, char* into, uint16_t size,
                 uint16_t longest);
inline bool derivedName(const char* name, const char* extension, char* into, uint16_t size) {
    return derivedName(name, extension, into, size, platform::longestNamePart(name));
}
// The text is from now on under `name` (loaded, or saved): a rescue is named after it, not
// after a name half typed at a prompt.
void rememberName(Editor& e, const char* name);

// ---- Loading, saving, opening, merging, rescuing ------------------------------------------

void Exit(Editor& e, uint8_t scan);  // F7, and Ctrl-F7 (Save), Ctrl-F5 (CopyToFile)
inline void Save(Editor& e, uint8_t scan) { Exit(e, scan); }
inline void CopyToFile(Editor& e, uint8_t scan) { Exit(e, scan); }
void OpenNew(Editor& e, uint8_t scan);  // Ctrl-F1: a changed text is kept (keepText) first
void Merge(Editor& e, uint8_t scan);    // Ctrl-F6

// Keeps the text in a new file, its rescue file: the first free one of NAME.SAV, NAME.SA1 ..
// NAME.SA9, NAME-N.SAV (N the process number) beside the file the text was loaded or last
// saved as (PCPAD.SAV and so on when it has none), then in the platform's fallback places; an
// existing file is never replaced. `kept` (kKeptNameSize bytes) gets its name; false when the
// text could be kept nowhere.
constexpr uint16_t kKeptNameSize = kDerivedNameSize + 12;  // room for "-4294967295.SAV"
bool keepText(const Editor& e, char* kept);

// The terminal went away or the process was told to end: a changed text is kept (keepText)
// and the platform tells the user, at the end, where it went; the process ends with exit code
// 1. An unchanged text leaves no file.
void KeepTextAndEnd(Editor& e, uint8_t scan);

// The text is now the one on disk under diskName: its version and the file's stamp are those
// to compare with from now on.
void textIsOnDisk(Editor& e, const platform::FileStamp& stamp);

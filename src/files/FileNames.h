// The names of files: comparing them, the names derived from a file's, and the file the text is
// on disk as.
#pragma once

#include "charset/Ascii.h"
#include "editor/Editor.h"

// The two NUL-terminated names are the same bytes.
inline bool sameName(const char* a, const char* b) { return sameText(a, b); }

// Where the file's own name (the last part of a path) begins, and where its stem ends: after
// its leading dots, at the first dot after them or at the end.
struct NameParts {
    uint16_t own = 0;
    uint16_t stemEnd = 0;
};
NameParts namePartsOf(const char* name);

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

// The text is now the one on disk under diskName: its version and the file's stamp are those
// to compare with from now on.
void textIsOnDisk(Editor& e, const platform::FileStamp& stamp);

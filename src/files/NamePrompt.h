// The file-name prompt on the status row.
#pragma once

#include "editor/Editor.h"

// Edits the NUL-terminated `name` (kNameSize bytes) in place at the end of `prompt` on the
// status row; returns the key that ended it, CR or Esc. At most 56 characters are typed; only
// 08h erases. Where the system's names are UTF-8 the prompt shows the name's PC characters and
// the name becomes their UTF-8 once edited; until then it keeps its bytes.
uint8_t promptForName(Editor& e, const char* prompt, char* name);

// The emergency save: a changed text kept in a file of its own that replaces none.
#pragma once

#include "editor/Editor.h"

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

// The keys screen (Shift-F1).
#pragma once

#include "editor/Editor.h"

// Shift-F1: every key and what it does, in the text area until the next key, which is only
// taken; then the text is drawn again.
void ShowKeys(Editor& e, uint8_t scan);

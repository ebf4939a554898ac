// Replace all (Shift-F9).
#pragma once

#include "editor/Editor.h"

// Shift-F9: the two texts asked for as Shift-F8 asks for them, then every occurrence from the
// cursor on replaced, after one question, as one change; the count shown until the next key.
void ReplaceAll(Editor& e, uint8_t scan);

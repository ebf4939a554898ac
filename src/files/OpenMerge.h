// Opening another file in place of the text, and merging one in at the cursor.
#pragma once

#include "editor/Editor.h"

void OpenNew(Editor& e, uint8_t scan);  // Ctrl-F1: a changed text is kept (keepText) first
void Merge(Editor& e, uint8_t scan);    // Ctrl-F6

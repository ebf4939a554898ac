// Where the cursor is (Ctrl-F3), going to a line by its number (Ctrl-F4), and the start on a
// line and column that a hosted command line asks for.
#pragma once

#include "editor/Editor.h"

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

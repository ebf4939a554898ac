// Cursor movement and sideways scrolling: commands that leave the text as it is.
#pragma once

#include "editor/Editor.h"

// One character back or on; at a line's start Left goes to the end of the line above, at a
// line's end Right to the start of the line below.
void CursorLeft(Editor& e, uint8_t scan);
void CursorRight(Editor& e, uint8_t scan);
// The line above or below, at the column vertical movement aims for; on the top or bottom row
// the view scrolls by a line instead.
void CursorUp(Editor& e, uint8_t scan);
void CursorDown(Editor& e, uint8_t scan);
void LineHome(Editor& e, uint8_t scan);
void LineEnd(Editor& e, uint8_t scan);
// As many single-row moves as the text rows less six (one, on six rows or fewer).
void PageUp(Editor& e, uint8_t scan);
void PageDown(Editor& e, uint8_t scan);
// Ctrl-PgUp: the text's start on the top row, the view as start-up sets it. Ctrl-PgDn: the
// start of the last line, on the bottom row where the text is that long; no sideways scroll.
void TopOfFile(Editor& e, uint8_t scan);
void EndOfFile(Editor& e, uint8_t scan);
// Ctrl-Left and Ctrl-Right: the text scrolled sideways by 8 columns, from 0 up to 248.
void ScrollLeft(Editor& e, uint8_t scan);
void ScrollRight(Editor& e, uint8_t scan);

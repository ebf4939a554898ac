// Where a command puts the cursor and the view: the cursor's line on a row, the row a line
// already has on the screen, and the view start-up sets.
#pragma once

#include "editor/Editor.h"

// The cursor to p, its line on `wantedRow` or as low as the text allows (placeCursor).
inline void place(Editor& e, Offset p, uint8_t wantedRow) {
    placeCursor(e.view, e.text, e.columns(), p, wantedRow);
}
// Cursor, top, scroll and columns to 0, and RedrawAll: the state start-up sets.
void resetView(Editor& e);
// The row of the line starting at s if it is on the screen as the view stands, else
// `otherwise`: where a command that moves the cursor far puts it.
uint8_t rowOnScreen(const Editor& e, Offset s, uint8_t otherwise);
// The same for the line holding p, at or after the cursor, counted on from the cursor's row:
// where a search puts what it found.
uint8_t rowFromCursor(const Editor& e, Offset p, uint8_t otherwise);

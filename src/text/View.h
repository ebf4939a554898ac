// The View: which line is on the top row, where the cursor is in the text and on the screen,
// the column vertical movement aims for, and the sideways scroll. The routines here leave it
// consistent after a command has moved the cursor or changed the text.
#pragma once

#include <stdint.h>

#include "text/TextBuffer.h"

struct View {
    Offset top = 0;                // line start shown on text row 0
    Offset cursor = 0;             // 0..length
    uint8_t row = 0;               // text row of the cursor's line
    uint8_t column = 0;            // screen column of the cursor, 0..screenColumns-1
    uint8_t desiredColumn = 0;     // screen column that vertical movement aims for
    uint8_t horizontalOffset = 0;  // display columns hidden at the left: a multiple of 8, <= 248
};

// column = displayColumn(cursor) - horizontalOffset, kept within 0..screenColumns-1.
void computeColumn(View& v, const TextBuffer& t, uint8_t screenColumns);

// Cursor to p, with its line on wantedRow or as low as the text allows; then computeColumn and
// desiredColumn = column.
void placeCursor(View& v, const TextBuffer& t, uint8_t screenColumns, Offset p, uint8_t wantedRow);

// With the cursor at a line start: row = r, then forward to the last offset whose display
// column does not pass desiredColumn + horizontalOffset, stopping on any CR and at `length`.
// desiredColumn keeps its value.
void moveToDesiredColumn(View& v, const TextBuffer& t, uint8_t screenColumns, uint8_t r);

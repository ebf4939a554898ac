// The text rows: one line per row from the View's top, TABs expanded, the hidden columns of
// the sideways scroll skipped, block and match highlighted, a marker on lines that go on past
// the right edge. Also the redraw requests through which commands ask for drawing.
#pragma once

#include "display/Screen.h"
#include "text/TextBuffer.h"
#include "text/View.h"

// The marked block: bytes blockStart <= p < blockEnd; empty while marking is off.
struct Block {
    bool markActive = false;
    Offset markAnchor = 0;  // where marking was switched on
    Offset blockStart = 0;
    Offset blockEnd = 0;
};

// A found occurrence, shown until the next key: bytes matchStart <= p < matchEnd.
struct Match {
    bool matchShown = false;
    Offset matchStart = 0;
    Offset matchEnd = 0;
};

// Independent requests; the key loop serves and clears them.
struct RedrawRequest {
    bool all = true;    // RedrawAll: every text row (pending from the start)
    bool line = false;  // RedrawLine: the cursor's row
    // The text rows moved up (> 0) or down (< 0) by this many since they were drawn, the rows
    // in between still right: the move is made, and the rows it brings in drawn, before any
    // other row is drawn. Never more than lastTextRow either way; 0 while `all` is pending.
    int16_t scroll = 0;
};

// What drawing reads, gathered so that the drawing routines need no more than this.
struct TextArea {
    const TextBuffer& text;
    const View& view;
    const Block& block;
    const Match& match;
    const Screen& screen;
};

constexpr uint8_t kLongLineMarker = 0x04;

// Draws row r from the line starting at s; gives the start of the next line (or `length`).
Offset drawRow(const TextArea& a, Offset s, uint8_t r);
void drawTextArea(const TextArea& a);        // rows 0..lastTextRow from top
void drawFromCursorLine(const TextArea& a);  // the cursor's row and every row below it
void drawCursorLine(const TextArea& a);      // the cursor's row only
// The start of the line row r shows (the text's length below its end), walked from the
// cursor's line or from the top, whichever is nearer.
Offset lineOnRow(const TextArea& a, uint8_t r);
// Rows first..lastTextRow moved by n rows (up when n > 0) through the platform, 0 < |n| <=
// lastTextRow - first, and the rows the move brought in drawn: the bottom n, or the -n from
// `first`. `broughtStart` is the start of the line the first of them shows.
void scrollTextRows(const TextArea& a, uint8_t first, int n, Offset broughtStart);

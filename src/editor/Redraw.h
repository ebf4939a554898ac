// The redraw requests: what a command asks the key loop to draw before the next key, what it
// draws at once, and the status row given back after a prompt.
#pragma once

#include "editor/Editor.h"

inline void postRedrawAll(Editor& e) {
    e.redraw.all = true;
    e.redraw.scroll = 0;
}
// The view moved by n text rows (up when n > 0): put off like RedrawAll, and added up, so that
// keys typed ahead move the screen once; past the area's height it is RedrawAll.
void postScroll(Editor& e, int n);
// Makes a put-off move and draws what it brought in: before any text row is drawn.
void applyScroll(Editor& e);
inline void drawStatus(const Editor& e) { drawStatusLine(e.screen, e.insertMode); }
// How a prompt hands the screen back: the text area redrawn, the status line at once.
inline void backToStatusLine(Editor& e) {
    postRedrawAll(e);
    drawStatus(e);
}
// How a prompt or question that changed neither the text nor the view hands the screen back:
// the status line at once, the text rows as they are, for nothing but the status row was
// written. While marking the text area is drawn again all the same: typing in front of the
// anchor leaves rows whose highlight only a full drawing brings up to date. So it is on DOS,
// whose own line input echoes, and whose messages are printed, where the screen can scroll.
inline void statusLineBack(Editor& e) {
#if defined(PCPAD_DOS16)
    postRedrawAll(e);
#else
    if (e.block.markActive) {
        postRedrawAll(e);
    }
#endif
    drawStatus(e);
}
// The view as it was drawn is still the view: the same top line and sideways scroll, and no
// move or full drawing put off.
inline bool viewAsDrawn(const Editor& e, const View& drawn) {
    return e.view.top == drawn.top && e.view.horizontalOffset == drawn.horizontalOffset &&
           !e.redraw.all && e.redraw.scroll == 0;
}
// Draws again the rows of a view that stayed as drawn which a change of the bytes from <= p <
// to (to in the text as it is now) altered: those of the lines that hold them and the two bytes
// after them, or the line that holds `from` when none is left; and every row below when the
// lines after them moved.
void drawChanged(Editor& e, Offset from, Offset to, bool linesMoved);
// The display changed size: take the new geometry and draw everything again.
void AdaptToScreenSize(Editor& e, uint8_t scan);

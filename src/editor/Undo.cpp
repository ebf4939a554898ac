// Undo and redo: the journal's steps taken back and made again, the cursor where they were.
#include "editor/Undo.h"

#include "editor/Block.h"
#include "editor/Placement.h"
#include "editor/Redraw.h"

namespace {

// The view follows the cursor as after a move: where the changed line is on the screen it
// stays; elsewhere the line comes to the cursor's row. Where the view stays, the rows the
// change altered are drawn at once, unless keys wait: then, as when the view moved, the whole
// area once they have run.
void showChange(Editor& e, Offset cursor) {
    View drawn = e.view;
    if (e.block.markActive) {
        markOff(e);
    }
    place(e, cursor, rowOnScreen(e, e.text.lineStart(cursor), e.view.row));
    const Journal::Touched& change = e.journal.touched();
    if (!viewAsDrawn(e, drawn) || change.from < e.view.top || platform::keyWaiting()) {
        postRedrawAll(e);
        return;
    }
    drawChanged(e, change.from, change.to, change.linesMoved);
}

// Takes one step of the journal, back or forward; a beep where there is none to take.
void takeStep(Editor& e, bool (Journal::*step)(TextBuffer&, Offset&)) {
    Offset cursor = e.view.cursor;
    if (e.text.journal == nullptr || !(e.journal.*step)(e.text, cursor)) {
        beep();
        return;
    }
    showChange(e, cursor);
}

}  // namespace

void Undo(Editor& e, uint8_t) { takeStep(e, &Journal::undo); }

void Redo(Editor& e, uint8_t) { takeStep(e, &Journal::redo); }

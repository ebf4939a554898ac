// Undo and redo: the journal's steps taken back and made again, the cursor where they were.
#include "editor/Commands.h"

namespace {

// The view follows the cursor as after a move: where the changed line is on the screen it
// stays; elsewhere the line comes to the cursor's row.
void showChange(Editor& e, Offset cursor) {
    if (e.block.markActive) {
        markOff(e);
    }
    place(e, cursor, rowOnScreen(e, e.text.lineStart(cursor), e.view.row));
    postRedrawAll(e);
}

}  // namespace

void Undo(Editor& e, uint8_t) {
    Offset cursor = e.view.cursor;
    if (e.text.journal == nullptr || !e.journal.undo(e.text, cursor)) {
        beep();
        return;
    }
    showChange(e, cursor);
}

void Redo(Editor& e, uint8_t) {
    Offset cursor = e.view.cursor;
    if (e.text.journal == nullptr || !e.journal.redo(e.text, cursor)) {
        beep();
        return;
    }
    showChange(e, cursor);
}

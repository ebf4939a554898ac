// Deleting the cursor's whole line and putting it back, as often as wanted.
#include "editor/LineDelete.h"

#include "editor/Movement.h"
#include "editor/Placement.h"
#include "editor/Redraw.h"
#include "editor/Typing.h"

void DeleteLine(Editor& e, uint8_t) {
    TextBuffer& t = e.text;
    e.deleted.lineWasDeleted = true;
    Offset start = t.lineStart(e.view.cursor);
    e.view.cursor = start;
    Found next = t.nextLineStart(start);
    uint16_t n = static_cast<uint16_t>((next.found ? next.at : t.length) - start);
    if (n > kDeletedLineSize) {
        n = kDeletedLineSize;  // a longer line loses only its first 256 bytes
    }
    e.deleted.deletedLineLength = n;
    if (n != 0) {
        t.copyOut(e.deleted.bytes, start, n);
        t.removeBytes(start, n);
    }
    place(e, start, e.view.row);
    postRedrawAll(e);
}

void UndeleteLine(Editor& e, uint8_t) {
    if (e.deleted.lineWasDeleted) {
        LineHome(e, 0);
    }
    insertBytes(e, e.deleted.bytes, e.deleted.deletedLineLength);
}

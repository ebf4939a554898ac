// The redraw requests: put off, added up, and carried out once no key waits; the rows a change
// altered drawn at once; the area drawn again for a new screen size.
#include "editor/Redraw.h"

#include "editor/Placement.h"

void postScroll(Editor& e, int n) {
    if (e.redraw.all) {
        return;  // every row is drawn anyway
    }
    int moved = e.redraw.scroll + n;
    if (moved > e.screen.lastTextRow || moved < -e.screen.lastTextRow) {
        postRedrawAll(e);  // no row of what is shown stays
        return;
    }
    e.redraw.scroll = static_cast<int16_t>(moved);
}

void applyScroll(Editor& e) {
    if (e.redraw.scroll != 0) {
        int n = e.redraw.scroll;
        e.redraw.scroll = 0;
        TextArea a = e.area();
        uint8_t brought = static_cast<uint8_t>(n > 0 ? e.screen.lastTextRow + 1 - n : 0);
        scrollTextRows(a, 0, n, lineOnRow(a, brought));
    }
}

void drawChanged(Editor& e, Offset from, Offset to, bool linesMoved) {
    const TextBuffer& t = e.text;
    TextArea a = e.area();
    unsigned last = e.screen.lastTextRow;
    Offset first = t.lineStart(from);
    // The last byte whose row can show the change. The change can make or break a line break
    // with the byte after it, which takes that byte and the next one to another line: their
    // rows are drawn too (an undone join's lone LF starts a line again; redone, it ends one).
    Offset end = to > from ? static_cast<Offset>(to - 1) : from;
    if (to + 1u < t.length) {
        end = static_cast<Offset>(to + 1);
    } else if (to < t.length) {
        end = to;
    }
    Offset s = e.view.top;
    unsigned r = 0;
    while (r <= last && s < first) {
        Found next = t.nextLineStart(s);
        if (!next.found || next.at > first) {
            break;
        }
        s = next.at;
        ++r;
    }
    for (; r <= last; ++r) {
        Offset next = drawRow(a, s, static_cast<uint8_t>(r));
        if (!linesMoved && (next > end || s == t.length)) {
            return;
        }
        s = next;
    }
}

void AdaptToScreenSize(Editor& e, uint8_t) {
    readGeometry(e.screen);
    uint8_t row = e.view.row > e.screen.lastTextRow ? e.screen.lastTextRow : e.view.row;
    place(e, e.view.cursor, row);
    backToStatusLine(e);
}

// Cursor movement and sideways scrolling. None of these change the text; at the top and bottom
// rows the view scrolls by moving `top` one line, and the rows move on the screen by one.
#include "editor/Movement.h"

#include "editor/Placement.h"
#include "editor/Redraw.h"

namespace {

void landOnDesiredColumn(Editor& e, uint8_t r) {
    moveToDesiredColumn(e.view, e.text, e.columns(), r);
}

void takeColumnAsDesired(Editor& e) {
    computeColumn(e.view, e.text, e.columns());
    e.view.desiredColumn = e.view.column;
}

uint8_t pageSize(const Editor& e) {
    // Screens of six text rows or fewer page by a single line.
    return e.screen.lastTextRow > 5 ? static_cast<uint8_t>(e.screen.lastTextRow - 5) : 1;
}

}  // namespace

void CursorLeft(Editor& e, uint8_t) {
    View& v = e.view;
    if (v.cursor == 0) {
        return;
    }
    Offset start = e.text.lineStart(v.cursor);
    if (v.cursor == start) {
        CursorUp(e, 0);
        LineEnd(e, 0);
        return;
    }
    v.cursor = e.text.previousCharacter(v.cursor, start);
    takeColumnAsDesired(e);
}

void CursorRight(Editor& e, uint8_t) {
    View& v = e.view;
    if (v.cursor == e.text.length) {
        return;
    }
    if (e.text.breakAt(v.cursor)) {
        LineHome(e, 0);
        CursorDown(e, 0);
        return;
    }
    v.cursor = e.text.nextCharacter(v.cursor);
    takeColumnAsDesired(e);
}

void LineHome(Editor& e, uint8_t) {
    e.view.cursor = e.text.lineStart(e.view.cursor);
    e.view.desiredColumn = 0;
    e.view.column = 0;
}

void LineEnd(Editor& e, uint8_t) {
    e.view.cursor = e.text.findBreak(e.view.cursor).at;
    takeColumnAsDesired(e);
}

void CursorUp(Editor& e, uint8_t) {
    View& v = e.view;
    if (v.row > 0) {
        v.cursor = e.text.previousLineStart(e.text.lineStart(v.cursor));
        landOnDesiredColumn(e, static_cast<uint8_t>(v.row - 1));
        return;
    }
    if (v.top == 0) {
        return;
    }
    v.top = e.text.previousLineStart(v.top);
    v.cursor = e.text.previousLineStart(e.text.lineStart(v.cursor));
    postScroll(e, -1);
    landOnDesiredColumn(e, 0);
}

void CursorDown(Editor& e, uint8_t) {
    View& v = e.view;
    if (v.row < e.screen.lastTextRow) {
        Found next = e.text.nextLineStart(v.cursor);
        if (!next.found) {
            return;
        }
        v.cursor = next.at;
        landOnDesiredColumn(e, static_cast<uint8_t>(v.row + 1));
        return;
    }
    if (v.cursor == e.text.length) {
        return;
    }
    v.cursor = e.text.lineStart(v.cursor);
    Found next = e.text.nextLineStart(v.cursor);
    if (next.found) {
        v.cursor = next.at;
        v.top = e.text.nextLineStart(v.top).at;
        postScroll(e, 1);
    } else {
        postRedrawAll(e);
    }
    landOnDesiredColumn(e, v.row);
}

namespace {

bool sameView(const View& a, const View& b) {
    return a.cursor == b.cursor && a.top == b.top && a.row == b.row && a.column == b.column &&
           a.desiredColumn == b.desiredColumn && a.horizontalOffset == b.horizontalOffset;
}

// A page of single-row moves. A move that leaves the view as it was would do the same again:
// the rest are not made (on a line as long as the text each would scan all of it).
void movePage(Editor& e, void (*move)(Editor&, uint8_t)) {
    for (uint8_t i = pageSize(e); i > 0; --i) {
        View before = e.view;
        move(e, 0);
        if (sameView(before, e.view)) {
            return;
        }
    }
}

}  // namespace

void PageUp(Editor& e, uint8_t) { movePage(e, CursorUp); }

void PageDown(Editor& e, uint8_t) { movePage(e, CursorDown); }

void TopOfFile(Editor& e, uint8_t) { resetView(e); }

void EndOfFile(Editor& e, uint8_t) {
    e.view.horizontalOffset = 0;
    Offset last = e.text.length == 0 ? 0 : static_cast<Offset>(e.text.length - 1);
    place(e, last, e.screen.lastTextRow);
    LineHome(e, 0);
    postRedrawAll(e);
}

void ScrollLeft(Editor& e, uint8_t) {
    if (e.view.horizontalOffset == 0) {
        return;
    }
    e.view.horizontalOffset = static_cast<uint8_t>(e.view.horizontalOffset - 8);
    takeColumnAsDesired(e);
    postRedrawAll(e);
}

void ScrollRight(Editor& e, uint8_t) {
    if (e.view.horizontalOffset >= 247) {
        return;  // at 248, the largest offset: one step more would pass 255
    }
    e.view.horizontalOffset = static_cast<uint8_t>(e.view.horizontalOffset + 8);
    takeColumnAsDesired(e);
    postRedrawAll(e);
}

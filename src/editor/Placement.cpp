// Placing the cursor's line on the screen.
#include "editor/Placement.h"

#include "editor/Redraw.h"

void resetView(Editor& e) {
    e.view = View{};
    postRedrawAll(e);
}

uint8_t rowOnScreen(const Editor& e, Offset s, uint8_t otherwise) {
    const TextBuffer& t = e.text;
    Offset top = e.view.top;
    if (top > s || top > t.length || t.lineStart(top) != top) {
        return otherwise;
    }
    uint8_t row = 0;
    for (Offset q = top; q < s; ++row) {
        Found next = t.nextLineStart(q);
        if (!next.found || row == e.screen.lastTextRow) {
            return otherwise;
        }
        q = next.at;
    }
    return row;
}

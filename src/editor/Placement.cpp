// Placing the cursor's line on the screen.
#include "editor/Placement.h"

#include "editor/Redraw.h"

namespace {

// The row of the line holding p: the row of the line holding q (q <= p) and one more for each
// line break that starts in q..p-1, counted no further than the screen goes; `otherwise` past
// its last text row.
uint8_t rowCounted(const Editor& e, Offset q, unsigned row, Offset p, uint8_t otherwise) {
    for (; row <= e.screen.lastTextRow; ++row) {
        Found b = e.text.findBreak(q);
        if (!b.found || b.at >= p) {
            return static_cast<uint8_t>(row);
        }
        q = static_cast<Offset>(b.at + 2);
    }
    return otherwise;
}

}  // namespace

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
    return rowCounted(e, top, 0, s, otherwise);
}

uint8_t rowFromCursor(const Editor& e, Offset p, uint8_t otherwise) {
    return rowCounted(e, e.view.cursor, e.view.row, p, otherwise);
}

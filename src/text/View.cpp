// View placement: walking up from the cursor's line to choose `top`, and landing on the
// sticky column of a line.
#include "text/View.h"

#include "charset/Ascii.h"

void computeColumn(View& v, const TextBuffer& t, uint8_t screenColumns) {
    uint32_t display = t.displayColumn(v.cursor);
    uint32_t column = display > v.horizontalOffset ? display - v.horizontalOffset : 0;
    uint32_t last = screenColumns == 0 ? 0u : screenColumns - 1u;
    v.column = static_cast<uint8_t>(column > last ? last : column);
}

void placeCursor(View& v, const TextBuffer& t, uint8_t screenColumns, Offset p, uint8_t wantedRow) {
    PCPAD_ASSERT(p <= t.length);
    v.cursor = p;
    Offset s = t.lineStart(p);
    uint8_t k = 0;
    while (k < wantedRow && s != 0) {
        s = t.previousLineStart(s);
        ++k;
    }
    v.top = s;
    v.row = k;
    computeColumn(v, t, screenColumns);
    v.desiredColumn = v.column;
}

#if defined(PCPAD_UNICODE)
namespace {

// moveToDesiredColumn's walk a character at a time; one that spans the target (a TAB, a wide
// one) is stayed on. Apart, so that the walk over bytes stays as it was.
__attribute__((noinline)) void moveByCharacters(View& v, const TextBuffer& t, uint32_t target) {
    uint32_t display = 0;
    Offset before = v.cursor;
    while (display < target && v.cursor < t.length && t.byteAt(v.cursor) != kCR) {
        before = v.cursor;
        display += t.stepAt(before, display, v.cursor);
    }
    if (display > target) {
        v.cursor = before;
    }
}

}  // namespace
#endif

void moveToDesiredColumn(View& v, const TextBuffer& t, uint8_t screenColumns, uint8_t r) {
    PCPAD_ASSERT(t.lineStart(v.cursor) == v.cursor);
    v.row = r;
    uint32_t target = static_cast<uint32_t>(v.desiredColumn) + v.horizontalOffset;
    uint32_t display = 0;
#if defined(PCPAD_UNICODE)
    if (t.byCharacters()) {
        moveByCharacters(v, t, target);
        computeColumn(v, t, screenColumns);
        return;
    }
#endif
    while (display < target && v.cursor < t.length) {
        uint8_t b = t.byteAt(v.cursor);
        if (b == kCR) {
            break;  // never onto the byte after a CR, lone or not
        }
        display += columnsOf(b, display);
        ++v.cursor;
    }
    if (display > target) {
        --v.cursor;  // a TAB spanned the target: stay on it
    }
    computeColumn(v, t, screenColumns);
}

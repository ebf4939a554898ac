// Typing in insert and overwrite mode, splitting and joining lines, deleting characters.
#include "editor/Commands.h"

namespace {

// Overwriting never replaces the CR of a line break or a CR that ends the text: the line would
// silently lose its end.
bool mayOverwrite(const Editor& e) {
    const TextBuffer& t = e.text;
    Offset c = e.view.cursor;
    if (e.insertMode || c == t.length) {
        return false;
    }
    return !(t.byteAt(c) == kCR && (t.breakAt(c) || c + 1u == t.length));
}

}  // namespace

void TypeChar(Editor& e, uint8_t ch, uint8_t scan) {
    if (ch == kCR && scan == kScanEnter) {
        SplitLine(e, scan);
        return;
    }
    if (mayOverwrite(e)) {
        e.text.store(e.view.cursor, ch);
    } else {
        if (!e.text.openGap(e.view.cursor, 1)) {
            return;  // the text is full: the key is dropped without a sign
        }
        e.text.store(e.view.cursor, ch);
    }
    e.redraw.line = true;
    CursorRight(e, 0);
}

void SplitLine(Editor& e, uint8_t) {
    if (!e.text.openGap(e.view.cursor, 2)) {
        return;
    }
    e.text.store(e.view.cursor, kCR);
    e.text.store(static_cast<Offset>(e.view.cursor + 1), kLF);
    drawFromCursorLine(e.area());
    LineHome(e, 0);
    CursorDown(e, 0);
}

void DeleteChar(Editor& e, uint8_t) {
    TextBuffer& t = e.text;
    Offset c = e.view.cursor;
    if (c == t.length) {
        return;
    }
    uint8_t removed = t.byteAt(c);
    // A line break goes as a whole, the rest of the text moved down once for both its bytes.
    t.removeBytes(c, t.breakAt(c) ? 2 : 1);
    if (removed != kCR) {
        e.redraw.line = true;
        return;
    }
    drawFromCursorLine(e.area());
    e.view.desiredColumn = e.view.column;
}

void Backspace(Editor& e, uint8_t) {
    if (e.view.cursor == 0) {
        return;
    }
    CursorLeft(e, 0);
    DeleteChar(e, 0);
}

void ToggleInsert(Editor& e, uint8_t) {
    e.insertMode = !e.insertMode;
    drawStatus(e);
}

// Typing in insert and overwrite mode, splitting and joining lines, deleting characters.
#include "editor/Typing.h"

#include "charset/Ascii.h"
#include "editor/Movement.h"
#include "editor/Placement.h"
#include "editor/Redraw.h"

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

// Whether the line break made (n = -1) or taken away (n = 1) at `c` changed the number of
// lines by one: not when the join brings a lone CR before it and a lone LF after it together,
// or when the split comes between the CR and the LF of a line break.
bool linesChangeByOne(const TextBuffer& t, Offset c, int n) {
    if (c == 0) {
        return true;
    }
    Offset before = static_cast<Offset>(c - 1);
    if (n > 0) {
        return !t.breakAt(before);
    }
    uint32_t after = c + 2u;
    return !(t.byteAt(before) == kCR && after < t.length &&
             t.byteAt(static_cast<Offset>(after)) == kLF);
}

// A line break made (n = -1) or taken away (n = 1) at the cursor: the rows below move with
// the text, and the rows the move brings in and the cursor's are drawn. The line's longer part
// is what moves: the row below the cursor's when the break is nearer the line's start (its
// text went down, or comes up), else from the cursor's row on. With no row to keep below, or
// when the lines stay as many, the rows from the cursor's on are drawn. While a move of the view is
// still undrawn the rows on the screen are not the view's, and the text they would be brought up to
// date from has already changed: the rows from the cursor's on are drawn, and the whole area stays
// put off until no key waits.
void drawAroundBreak(Editor& e, int n) {
    if (e.redraw.all || e.redraw.scroll != 0) {
        postRedrawAll(e);
        drawFromCursorLine(e.area());
        return;
    }
    const Screen& s = e.screen;
    const TextBuffer& t = e.text;
    TextArea a = e.area();
    uint8_t row = e.view.row;
    if (row + 2u > s.lastTextRow || !linesChangeByOne(t, e.view.cursor, n)) {
        drawFromCursorLine(a);
        return;
    }
    Offset c = e.view.cursor;
    Offset start = t.lineStart(c);
    Offset next = t.nextLineStart(c).at;  // the line below the cursor's, after the change
    Offset after = n < 0 ? next : c;      // the part after the break or the join
    bool fromCursorRow = c - start < t.findBreak(after).at - after;
    // Down: the first row of the move is the one brought in; up: the bottom row.
    Offset brought = n < 0 ? (fromCursorRow ? start : next) : lineOnRow(a, s.lastTextRow);
    scrollTextRows(a, static_cast<uint8_t>(fromCursorRow ? row : row + 1), n, brought);
    if (n < 0 && fromCursorRow) {
        drawRow(a, next, static_cast<uint8_t>(row + 1));  // the line's end, below it
    } else {
        drawCursorLine(a);
    }
}

}  // namespace

void insertBytes(Editor& e, const uint8_t* bytes, uint16_t n) {
    if (!e.text.openGap(e.view.cursor, n)) {
        return;
    }
    e.text.copyIn(e.view.cursor, bytes, n);
    place(e, e.view.cursor, e.view.row);
    postRedrawAll(e);
}

void TypeChar(Editor& e, uint8_t ch, uint8_t scan) {
    if (splitsLine(e, platform::KeyCode{ch, scan})) {
        SplitLine(e, scan);
        return;
    }
#if defined(PCPAD_UNICODE)
    if (e.text.byCharacters() && mayOverwrite(e) &&
        e.text.nextCharacter(e.view.cursor) != e.view.cursor + 1) {
        putCharacter(e, &ch, 1);  // over a character of more bytes than one
        return;
    }
#endif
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

#if defined(PCPAD_UNICODE)
void putCharacter(Editor& e, const uint8_t* bytes, uint16_t n) {
    TextBuffer& t = e.text;
    Offset c = e.view.cursor;
    uint16_t over = mayOverwrite(e) ? static_cast<uint16_t>(t.nextCharacter(c) - c) : 0;
    if (t.length - over + n > kMaxLength) {
        beep();  // not all of it fits: none of it goes in
        return;
    }
    if (over == n) {
        t.copyIn(c, bytes, n);
    } else {
        t.removeBytes(c, over);
        t.openGap(c, n);
        t.copyIn(c, bytes, n);
    }
    e.redraw.line = true;
    CursorRight(e, 0);
}

void TypeCharacter(Editor& e, uint32_t codePoint) {
    if (!e.text.utf8) {
        beep();  // a PC text is typed into as PC bytes: the platform gives no such key
        return;
    }
    uint8_t bytes[4];
    putCharacter(e, bytes, encodeUtf8(codePoint, bytes));
}
#endif

void SplitLine(Editor& e, uint8_t) {
    if (!e.text.openGap(e.view.cursor, 2)) {
        return;
    }
    e.text.store(e.view.cursor, kCR);
    e.text.store(static_cast<Offset>(e.view.cursor + 1), kLF);
    drawAroundBreak(e, -1);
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
    bool lineBreak = t.breakAt(c);
    // A line break goes as a whole, the rest of the text moved down once for both its bytes,
    // and a character of a UTF-8 text with all its bytes.
    t.removeBytes(c, lineBreak ? 2 : static_cast<Offset>(t.nextCharacter(c) - c));
    if (removed != kCR) {
        e.redraw.line = true;
        return;
    }
    if (lineBreak) {
        drawAroundBreak(e, 1);
    } else {
        applyScroll(e);
        drawFromCursorLine(e.area());
    }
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

// Where the cursor is (Ctrl-F3) and going to a line by its number (Ctrl-F4).
#include "editor/Position.h"

#include "charset/Ascii.h"
#include "editor/Placement.h"
#include "editor/Redraw.h"

namespace {

constexpr uint8_t kNumberRoom = 11;      // ten digits and the final CR
constexpr uint16_t kPositionRoom = 256;  // the widest row shows 255 characters

// The line breaks lying wholly between the line starts a <= b.
uint32_t breaksBetween(const TextBuffer& t, Offset a, Offset b) {
    uint32_t n = 0;
    for (Found next = t.nextLineStart(a); next.found && next.at <= b;
         next = t.nextLineStart(next.at)) {
        ++n;
    }
    return n;
}

// The last count while the text is as it was then; else a fresh one from the first line.
LineCount& countFrom(Editor& e) {
    LineCount& c = e.counted;
    if (!c.taken || c.version != e.text.version) {
        c = LineCount{true, e.text.version, 0, 1, 0};
    }
    return c;
}

// The number of the line starting at `s` (from 1), counted from the nearer of the first line
// and the last count.
uint32_t lineNumber(Editor& e, Offset s) {
    LineCount& c = countFrom(e);
    if (s >= c.start) {
        c.number += breaksBetween(e.text, c.start, s);
    } else if (s < c.start - s) {
        c.number = 1 + breaksBetween(e.text, 0, s);
    } else {
        c.number -= breaksBetween(e.text, s, c.start);
    }
    c.start = s;
    return c.number;
}

// How many lines the text has.
uint32_t lineTotal(Editor& e) {
    LineCount& c = countFrom(e);
    if (c.lines == 0) {
        c.lines = c.number + breaksBetween(e.text, c.start, e.text.length);
    }
    return c.lines;
}

// The line's start, for a number from 1 (0 counts as 1); past the last line, the last line's.
// Walked from the nearer of the first line and the last count.
Offset startOfLine(Editor& e, uint32_t number) {
    const TextBuffer& t = e.text;
    LineCount& c = countFrom(e);
    number = number < 1 ? 1 : number;
    number = c.lines != 0 && number > c.lines ? c.lines : number;
    if (number < c.number && number - 1 < c.number - number) {
        c.start = 0;
        c.number = 1;
    }
    while (c.number < number) {
        Found next = t.nextLineStart(c.start);
        if (!next.found) {
            c.lines = c.number;
            break;
        }
        c.start = next.at;
        ++c.number;
    }
    while (c.number > number) {
        c.start = t.previousLineStart(c.start);
        --c.number;
    }
    return c.start;
}

// The number typed, without blanks around it; false when there is none or it holds anything
// but digits.
bool readNumber(const uint8_t* typed, uint8_t count, uint32_t& number) {
    uint8_t from = 0;
    while (from < count && typed[from] == ' ') {
        ++from;
    }
    while (count > from && typed[count - 1] == ' ') {
        --count;
    }
    if (from == count) {
        return false;
    }
    number = 0;
    for (uint8_t i = from; i < count; ++i) {
        if (typed[i] < '0' || typed[i] > '9') {
            return false;
        }
        number = number > 100000 ? number : number * 10 + (typed[i] - '0');
    }
    return true;
}

// Ctrl-F4's placement: the line start on its row when the screen shows it, else on the top
// row; the text not scrolled sideways.
void goToLineStart(Editor& e, Offset s) {
    e.view.horizontalOffset = 0;
    place(e, s, rowOnScreen(e, s, 0));
}

#if !defined(PCPAD_DOS16)
constexpr uint32_t kWidestScroll = 248;  // the sideways scroll goes no further

// The least sideways scroll, in steps of 8, that shows display column `at` on a screen of
// `columns` columns (at most kWidestScroll).
uint8_t scrollShowing(uint32_t at, uint32_t columns) {
    if (at < columns) {
        return 0;
    }
    uint32_t steps = (at - columns) / 8 + 1;
    return static_cast<uint8_t>(steps * 8 < kWidestScroll ? steps * 8 : kWidestScroll);
}
#endif

}  // namespace

void ShowPosition(Editor& e, uint8_t) {
    uint32_t line = lineNumber(e, e.text.lineStart(e.view.cursor));
    uint32_t lines = lineTotal(e);
    char shown[kPositionRoom];
    uint16_t n = 0;
    appendText(shown, n, sizeof shown, " Line ");
    appendNumber(shown, n, sizeof shown, line);
    appendText(shown, n, sizeof shown, " of ");
    appendNumber(shown, n, sizeof shown, lines);
    appendText(shown, n, sizeof shown, "  Col ");
    appendNumber(shown, n, sizeof shown, e.text.displayColumn(e.view.cursor) + 1);
    if (e.mainName[0] != '\0') {
        appendText(shown, n, sizeof shown, "  ");
#if defined(PCPAD_UNICODE)
        if (platform::utf8System()) {
            // The name as its characters, whatever bytes it has.
            uint8_t column = writePrompt(e.screen, shown, e.screen.statusRow(), 0);
            writeUtf8Prompt(e.screen, reinterpret_cast<const uint8_t*>(e.mainName),
                            textLength(e.mainName), e.screen.statusRow(), column);
            e.messageShown = true;
            return;
        }
#endif
        appendText(shown, n, sizeof shown, e.mainName);
    }
    writePrompt(e.screen, shown, e.screen.statusRow(), 0);
    e.messageShown = true;
}

void GoToLine(Editor& e, uint8_t) {
    writePrompt(e.screen, " Go to line : ", e.screen.statusRow(), 0);
    uint8_t buffer[2 + kNumberRoom] = {kNumberRoom};
    platform::bufferedInput(buffer);
    uint8_t count = buffer[1] < kNumberRoom ? buffer[1] : static_cast<uint8_t>(kNumberRoom - 1);
    uint32_t number = 0;
    View drawn = e.view;
    if (readNumber(buffer + 2, count, number)) {
        goToLineStart(e, startOfLine(e, number));
    }
    if (!viewAsDrawn(e, drawn)) {
        postRedrawAll(e);
    }
    statusLineBack(e);
}

#if !defined(PCPAD_DOS16)
void startAt(Editor& e, uint32_t line, uint32_t column) {
    const TextBuffer& t = e.text;
    if (line == platform::kLastLine) {
        goToLineStart(e, t.lineStart(t.length == 0 ? 0 : static_cast<Offset>(t.length - 1)));
    } else {
        goToLineStart(e, startOfLine(e, line));
    }
    if (column <= 1) {
        return;
    }
    // Landed on as vertical movement lands on a column, with the text scrolled by as many
    // steps of 8 as show that column; then by as many as show where the line let it land.
    View& v = e.view;
    uint32_t columns = e.columns() == 0 ? 1u : e.columns();
    uint32_t target = column - 1;
    uint32_t widest = kWidestScroll + columns - 1;
    target = target < widest ? target : widest;
    v.horizontalOffset = scrollShowing(target, columns);
    v.desiredColumn = static_cast<uint8_t>(target - v.horizontalOffset);
    moveToDesiredColumn(v, t, e.columns(), v.row);
    v.horizontalOffset = scrollShowing(t.displayColumn(v.cursor), columns);
    computeColumn(v, t, e.columns());
    v.desiredColumn = v.column;
}
#endif

// Replace all (Shift-F9): every occurrence from the cursor to the end of the text replaced in
// one pass over it, as one change.
#include "editor/ReplaceAll.h"

#include "charset/Ascii.h"
#include "editor/Placement.h"
#include "editor/Position.h"
#include "editor/Question.h"
#include "editor/Redraw.h"
#include "editor/Search.h"

namespace {

// Where the occurrences from the cursor on lie: the first one's start, the last one's end,
// how many there are and how much longer (or shorter) replacing them makes the text. Each is
// looked for after the one before it, so a replacement is never searched again.
struct Occurrences {
    Offset first = 0;
    Offset end = 0;
    uint16_t count = 0;  // each at least a byte long (a character, in a UTF-8 text)
    int32_t growth = 0;
};

// Every offset below stays within 65,535: an occurrence lies wholly inside the text, and the
// text never grows beyond what replacing all of them makes it.
Occurrences survey(const Editor& e) {
    const SearchState& s = e.search;
    Occurrences o;
    Offset from = e.view.cursor;
    for (Found hit = findFrom(e, from); hit.found; hit = findFrom(e, from)) {
        if (o.count == 0) {
            o.first = hit.at;
        }
        ++o.count;
        Offset end = occurrenceEnd(e, hit.at);
        o.growth += static_cast<int32_t>(s.replaceLength) - (end - hit.at);
        from = end;
    }
    o.end = from;
    return o;
}

// Replaces the occurrences the survey found, writing the new bytes over the old from the first
// on. A text that grows is first moved up by the growth, so that the writing never overtakes
// the bytes still to be read and searched; one that shrinks closes up at the end. Gives the
// last replacement's start.
Offset replaceSurveyed(Editor& e, const Occurrences& o) {
    TextBuffer& t = e.text;
    const SearchState& s = e.search;
    Offset oldLength = static_cast<Offset>(o.end - o.first);
    Offset lift = o.growth > 0 ? static_cast<Offset>(o.growth) : 0;
    t.beginRewrite(o.first, oldLength, static_cast<uint32_t>(oldLength + o.growth));
    t.openGap(o.first, lift);  // fits: the survey's total was checked
    Offset write = o.first;
    Offset read = static_cast<Offset>(o.first + lift);
    Offset end = static_cast<Offset>(o.end + lift);
    Offset last = write;
    for (uint16_t done = 0; done < o.count; ++done) {
        Found hit = findFrom(e, read);
        Offset matchEnd = hit.found ? occurrenceEnd(e, hit.at) : end;
        if (!hit.found || matchEnd > end) {
            break;
        }
        Offset kept = static_cast<Offset>(hit.at - read);
        t.moveBytes(write, read, kept);
        write = static_cast<Offset>(write + kept);
        last = write;
        t.copyIn(write, s.replaceText, s.replaceLength);
        write = static_cast<Offset>(write + s.replaceLength);
        read = matchEnd;
    }
    Offset rest = static_cast<Offset>(end - read);  // none unless the searches disagreed
    t.moveBytes(write, read, rest);
    write = static_cast<Offset>(write + rest);
    t.removeBytes(write, static_cast<Offset>(end - write));
    t.endRewrite();
    return last;
}

void showCount(Editor& e, uint16_t count) {
    char shown[20];
    uint16_t length = 0;
    appendNumber(shown, length, sizeof shown, count);
    appendText(shown, length, sizeof shown, " replaced");
    writePrompt(e.screen, shown, e.screen.statusRow(), 0);
    e.messageShown = true;
}

}  // namespace

void ReplaceAll(Editor& e, uint8_t) {
    SearchState& s = e.search;
    s.findOnly = true;
    askFor(e, "SEARCH STRING> ", s.searchText, s.searchLength);
    askFor(e, "REPLACE STRING> ", s.replaceText, s.replaceLength);
    s.findOnly = false;  // Ctrl-F8 goes on offering the replacement, as after Shift-F8
    if (!askYesNo(e, "Replace all (Y/N)?")) {
        drawStatus(e);
        return;
    }
    Occurrences o = survey(e);
    if (o.count == 0) {
        showCount(e, 0);
        return;
    }
    if (static_cast<int32_t>(e.text.length) + o.growth > kMaxLength) {
        beep();
        drawStatus(e);
        return;
    }
    Offset last = replaceSurveyed(e, o);
    // Where a search shows a match: on its row when that is on the screen, else at the top.
    place(e, last, rowOnScreen(e, e.text.lineStart(last), 0));
    postRedrawAll(e);
    showCount(e, o.count);
}

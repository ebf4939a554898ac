// Find, FindReplace and FindNext: one routine, told apart by the scan code.
#include "editor/Search.h"

#include "charset/CaseTable.h"
#include "editor/Placement.h"
#include "editor/Question.h"
#include "editor/Redraw.h"
#include "editor/Typing.h"

namespace {

constexpr uint8_t kLineInputRoom = kSearchTextSize + 1;  // 65 characters and the final CR

bool isLetter(uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// Case is ignored for the letters A-Z and a-z alone.
bool sameByte(uint8_t textByte, uint8_t wanted) {
    return textByte == wanted || (isLetter(wanted) && textByte == (wanted ^ 0x20));
}

#if defined(PCPAD_UNICODE)
// The end of the occurrence of the search text at p in a UTF-8 text, or p when there is none
// there: the same code points but for case (a stray byte only as itself), from a character's
// start to a character's end.
uint32_t utf8MatchAt(const TextBuffer& t, const SearchState& s, uint32_t p) {
    const uint8_t* text = t.bytes();
    if (characters::characterBoundary(text, p, t.length) != p) {
        return p;
    }
    uint32_t q = p;
    for (uint32_t k = 0; k < s.searchLength;) {
        if (q >= t.length) {
            return p;
        }
        characters::Unit want = characters::unitAt(s.searchText, k, s.searchLength);
        characters::Unit have = characters::unitAt(text, q, t.length);
        bool same =
            want.stray || have.stray
                ? want.stray == have.stray && want.codePoint == have.codePoint
                : characters::foldCase(want.codePoint) == characters::foldCase(have.codePoint);
        if (!same) {
            return p;
        }
        k += want.length;
        q += have.length;
    }
    return characters::characterBoundary(text, q, t.length) == q ? q : p;
}
#endif

// The bytes an occurrence can begin with, found by the block scan: each with the offset where
// it next lies. Only there is the rest compared.
struct Leads {
    static constexpr uint8_t kMost = 4;
    uint8_t count = 0;
    bool anyByte = false;  // too many to scan for: every offset is tried
    uint8_t bytes[kMost] = {};
    uint32_t next[kMost] = {};
    bool scanned = false;

    void add(uint8_t b) {
        for (uint8_t i = 0; i < count; ++i) {
            if (bytes[i] == b) {
                return;
            }
        }
        if (count == kMost) {
            anyByte = true;
            return;
        }
        bytes[count++] = b;
    }

    // The first offset in [from, to) holding one of the bytes, or `to`; `from` never goes back.
    uint32_t first(const TextBuffer& t, uint32_t from, uint32_t to) {
        if (anyByte || from >= to) {
            return from < to ? from : to;
        }
        uint32_t best = to;
        for (uint8_t i = 0; i < count; ++i) {
            if (!scanned || next[i] < from) {
                next[i] =
                    t.findByteForward(static_cast<Offset>(from), static_cast<Offset>(to), bytes[i]);
            }
            best = next[i] < best ? next[i] : best;
        }
        scanned = true;
        return best;
    }

#if defined(PCPAD_UNICODE)
    // A UTF-8 search's: the first byte of each form its first character can take in the text,
    // the stray byte itself or the first byte of each code point of the same case fold.
    void utf8Variants(const SearchState& s) {
        characters::Unit want = characters::unitAt(s.searchText, 0, s.searchLength);
        if (want.stray) {
            add(static_cast<uint8_t>(want.codePoint));
            return;
        }
        constexpr uint8_t kRoom = 8;
        uint32_t variants[kRoom];
        uint8_t found = characters::caseVariants(want.codePoint, variants, kRoom);
        if (found > kRoom) {
            anyByte = true;
            return;
        }
        for (uint8_t i = 0; i < found; ++i) {
            uint32_t c = variants[i];
            add(static_cast<uint8_t>(c < 0x80      ? c
                                     : c < 0x800   ? 0xC0 | c >> 6
                                     : c < 0x10000 ? 0xE0 | c >> 12
                                                   : 0xF0 | c >> 18));
        }
    }
#endif
};

}  // namespace

void askFor(Editor& e, const char* prompt, uint8_t* into, SearchLength& length) {
    writePrompt(e.screen, prompt, e.screen.statusRow(), 0);
#if defined(PCPAD_UNICODE)
    if (e.text.utf8) {
        length = platform::characterInput(into, kSearchTextSize);  // characters, as UTF-8
        return;
    }
#endif
    uint8_t buffer[2 + kLineInputRoom] = {kLineInputRoom};
    platform::bufferedInput(buffer);
    uint8_t count = buffer[1] < kSearchTextSize ? buffer[1] : kSearchTextSize;
    for (uint8_t i = 0; i < count; ++i) {
        into[i] = buffer[2 + i];
    }
    length = count;
}

Found findFrom(const Editor& e, uint32_t from) {
    const TextBuffer& t = e.text;
    const SearchState& s = e.search;
    uint32_t n = s.searchLength;
    if (n == 0) {
        return {0, false};
    }
    Leads leads;
#if defined(PCPAD_UNICODE)
    if (t.utf8) {
        leads.utf8Variants(s);
        for (uint32_t p = leads.first(t, from, t.length); p < t.length;
             p = leads.first(t, p + 1, t.length)) {
            if (utf8MatchAt(t, s, p) != p) {
                return {static_cast<Offset>(p), true};
            }
        }
        return {0, false};
    }
#endif
    if (from + n > t.length) {
        return {0, false};
    }
    uint8_t lead = s.searchText[0];
    leads.add(lead);
    if (isLetter(lead)) {
        leads.add(lead ^ 0x20);
    }
    uint32_t last = t.length - n + 1;  // past the last offset an occurrence fits at
    for (uint32_t p = leads.first(t, from, last); p < last; p = leads.first(t, p + 1, last)) {
        uint32_t k = 1;
        while (k < n && sameByte(t.byteAt(static_cast<Offset>(p + k)), s.searchText[k])) {
            ++k;
        }
        if (k == n) {
            return {static_cast<Offset>(p), true};
        }
    }
    return {0, false};
}

Offset occurrenceEnd(const Editor& e, Offset at) {
#if defined(PCPAD_UNICODE)
    if (e.text.utf8) {
        return static_cast<Offset>(utf8MatchAt(e.text, e.search, at));
    }
#endif
    return static_cast<Offset>(at + e.search.searchLength);
}

namespace {

// The match at the cursor shown, and the question asked. Where the view stayed as drawn only
// the match's rows are drawn for it, else the whole area; after the answer, the rows the
// replacement changed (or that lost the match's colours), all of them when it moved the view.
void offerReplacement(Editor& e, bool stayed) {
    Offset at = e.match.matchStart;
    Offset end = e.match.matchEnd;
    if (stayed) {
        drawChanged(e, at, end, false);
    } else {
        drawTextArea(e.area());
        e.redraw.all = false;
        e.redraw.scroll = 0;  // every row drawn: a put-off move has nothing left to do
    }
    e.match.matchShown = false;
    View drawn = e.view;
    if (askYesNo(e, "REPLACE STRING (Y/N) ")) {
        const SearchState& s = e.search;
        Offset found = end - at;
        uint32_t after = static_cast<uint32_t>(e.text.length) - found + s.replaceLength;
        if (after <= kMaxLength) {
            Offset breaks = e.text.breaksAround(at, found);
            e.journal.changingAt(e.view.cursor);
            e.text.removeBytes(e.view.cursor, found);
            insertBytes(e, s.replaceText, s.replaceLength);
            e.redraw.all = false;
            end = static_cast<Offset>(at + s.replaceLength);
            // The block's ends stay where they were while the bytes move under them.
            if (!viewAsDrawn(e, drawn) || e.block.markActive) {
                postRedrawAll(e);
            } else {
                drawChanged(e, at, end, e.text.breaksAround(at, s.replaceLength) != breaks);
            }
            statusLineBack(e);
            return;
        }
    }
    drawChanged(e, at, end, false);
    statusLineBack(e);
}

}  // namespace

void Find(Editor& e, uint8_t scan) {
    SearchState& s = e.search;
    if (scan == platform::kScanF8 || scan == platform::kScanShiftF8) {
        s.findOnly = true;
        askFor(e, "SEARCH STRING> ", s.searchText, s.searchLength);
    }
    if (scan == platform::kScanShiftF8) {
        askFor(e, "REPLACE STRING> ", s.replaceText, s.replaceLength);
        s.findOnly = false;
    }
    // From the byte after the cursor, so that repeating the search moves on.
    Found hit = findFrom(e, static_cast<uint32_t>(e.view.cursor) + 1);
    if (!hit.found) {
        drawStatus(e);
        return;
    }
    e.match = Match{true, hit.at, occurrenceEnd(e, hit.at)};
    View drawn = e.view;
    place(e, hit.at, rowFromCursor(e, hit.at, 0));  // where it is on the screen, else at the top
    if (s.findOnly) {
        postRedrawAll(e);
        drawStatus(e);
        return;
    }
    // On DOS the echo of the prompts' line input may have scrolled the screen.
    bool typed = scan == platform::kScanShiftF8;
#if !defined(PCPAD_DOS16)
    typed = false;
#endif
    offerReplacement(e, !typed && viewAsDrawn(e, drawn));
}

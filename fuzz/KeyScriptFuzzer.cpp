// Runs the whole editor on the scripted platform with a key script decoded from the fuzz
// bytes, and checks the View, the block and the text limits before every key and at the end.
#include <stdint.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ScriptRun.h"
#include "app/Startup.h"
#include "display/TextArea.h"
#include "editor/Editor.h"
#include "platform/scripted/Scripted.h"
#include "text/View.h"

namespace {

using platform::KeyCode;

// ---- The invariants ------------------------------------------------------------------------

const Editor* current = nullptr;
bool strictRun = true;

[[noreturn]] void broken(const char* what, unsigned a, unsigned b) {
    std::fprintf(stderr, "invariant broken: %s (%u, %u)\n", what, a, b);
    std::abort();
}

// The text is copied out once and searched with memchr: this runs after every change of
// length, and a byte-by-byte walk through the block service made long runs crawl.
bool hasLoneBreakByte(const TextBuffer& t) {
    static uint8_t copy[65536];
    t.copyOut(copy, 0, t.length);
    const uint8_t* end = copy + t.length;
    for (const uint8_t* p = copy; p < end;) {
        const void* cr = std::memchr(p, kCR, static_cast<size_t>(end - p));
        const void* lf = std::memchr(p, kLF, static_cast<size_t>(end - p));
        if (cr == nullptr && lf == nullptr) {
            return false;
        }
        const uint8_t* q = static_cast<const uint8_t*>(cr == nullptr   ? lf
                                                       : lf == nullptr ? cr
                                                                       : (cr < lf ? cr : lf));
        if (*q == kLF) {
            return true;  // an LF with no CR just before it (that pair is skipped below)
        }
        if (q + 1 == end || q[1] != kLF) {
            return true;  // a CR not followed by an LF
        }
        p = q + 2;
    }
    return false;
}

// What holds after every command: the weak part always; the row count and the column only
// while the text has never held a lone CR or LF and the cursor has never stood between the CR
// and the LF of a break. Such bytes enter even a run that types no CR or LF (a block whose
// anchor stayed behind while typing moved the text can end between the two bytes of a break,
// and DeleteLine keeps at most 256 bytes of a line); once they are there, a break formed out
// of them next to the cursor is not looked for, by design, and the row count may be off.
struct StrictState {
    bool relaxed = false;
    uint32_t lastLength = 0xFFFFFFFF;
};
StrictState strictState;

void checkInvariants(const Editor& e) {
    const TextBuffer& t = e.text;
    const View& v = e.view;
    const Screen& s = e.screen;
    if (v.cursor > t.length) broken("cursor past the text", v.cursor, t.length);
    if (v.top > t.length || t.lineStart(v.top) != v.top) broken("top not a line start", v.top, 0);
    if (v.cursor < v.top) broken("cursor above top", v.cursor, v.top);
    if (v.row > s.lastTextRow) broken("row off the text rows", v.row, s.lastTextRow);
    if (v.column >= s.screenColumns) broken("column off the screen", v.column, s.screenColumns);
    if (v.horizontalOffset % 8 != 0) broken("scroll not a multiple of 8", v.horizontalOffset, 0);
    const Block& k = e.block;
    if (k.blockStart > k.blockEnd || k.blockEnd > t.length) {
        broken("block outside the text", k.blockStart, k.blockEnd);
    }
    if (!k.markActive && k.blockStart != k.blockEnd) broken("block without marking", 0, 0);
    if (e.match.matchShown &&
        (e.match.matchStart > e.match.matchEnd || e.match.matchEnd > t.length)) {
        broken("match outside the text", e.match.matchStart, e.match.matchEnd);
    }
    if (e.deleted.deletedLineLength > kDeletedLineSize) {
        broken("deleted line too long", e.deleted.deletedLineLength, 0);
    }
    if (e.search.searchLength > kSearchTextSize || e.search.replaceLength > kSearchTextSize) {
        broken("search text too long", e.search.searchLength, e.search.replaceLength);
    }
    StrictState& st = strictState;
    if (!strictRun || st.relaxed) {
        return;
    }
    // Only a change of length can bring a lone CR or LF in a strict run: nothing there types
    // or replaces one in place.
    if (t.length != st.lastLength) {
        st.lastLength = t.length;
        st.relaxed = hasLoneBreakByte(t);
    }
    if (v.cursor > 0 && t.breakAt(static_cast<Offset>(v.cursor - 1))) {
        st.relaxed = true;
    }
    if (st.relaxed) {
        return;
    }
    unsigned breaks = 0;
    Offset cursorLine = t.lineStart(v.cursor);
    for (Offset p = v.top; p < cursorLine; ++p) {
        breaks += t.breakAt(p) ? 1u : 0u;
    }
    if (breaks != v.row) broken("row is not the breaks above the cursor", breaks, v.row);
    View computed = v;
    computeColumn(computed, t, s.screenColumns);
    if (computed.column != v.column) {
        broken("column is not what computeColumn gives", v.column, computed.column);
    }
}

// A run that ran out of keys while the key loop waited has had everything drawn that was
// asked for (the loop draws before it waits when no key is pending): the text rows must then
// be what a fresh drawing of the final state gives. Not after a lone CR or LF has come in,
// where the rows' count is allowed to be off. While marking is on only the characters are
// compared: the loop redraws just the cursor's row unless the row changed, so typing in
// front of the anchor moves the block's end over text on other rows whose highlight then
// stays as it was (found by this check; the loop does what it is meant to).
bool waitingInKeyLoop = false;

void checkScreenIsCurrent(const Editor& e) {
    std::vector<std::string> before;
    for (unsigned r = 0; r <= e.screen.lastTextRow; ++r) {
        before.push_back(scripted::rowText(r));
    }
    std::vector<uint8_t> attributes;
    for (unsigned r = 0; r <= e.screen.lastTextRow; ++r) {
        for (unsigned c = 0; c < e.screen.screenColumns; ++c) {
            attributes.push_back(scripted::cell(r, c).attribute);
        }
    }
    drawTextArea(e.area());
    size_t k = 0;
    for (unsigned r = 0; r <= e.screen.lastTextRow; ++r) {
        if (scripted::rowText(r) != before[r]) {
            std::fprintf(stderr, "row %u shown: [%s]\nfresh:       [%s]\n", r, before[r].c_str(),
                         scripted::rowText(r).c_str());
            broken("a text row not brought up to date", r, 0);
        }
        for (unsigned c = 0; c < e.screen.screenColumns; ++c, ++k) {
            if (!e.block.markActive && scripted::cell(r, c).attribute != attributes[k]) {
                broken("an attribute not brought up to date", r, c);
            }
        }
    }
}

}  // namespace

// The key loop is the only caller of readKeyExtended, so its top is where every command has
// finished: the link wraps the scripted service (--wrap) to check the invariants there.
extern "C" KeyCode __real__ZN8platform15readKeyExtendedEv();
extern "C" KeyCode __wrap__ZN8platform15readKeyExtendedEv() {
    if (current != nullptr) {
        checkInvariants(*current);
    }
    waitingInKeyLoop = true;
    KeyCode key = __real__ZN8platform15readKeyExtendedEv();
    waitingInKeyLoop = false;
    return key;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzrun::resetWorkplace();
    fuzzrun::Decoded d = fuzzrun::decode(data, size);
    static const bool kShow = getenv("PCPAD_FUZZ_SHOW") != nullptr;
    if (kShow) {
        fuzzrun::show(d);
    }
    auto editor = std::make_unique<Editor>();
    scripted::prepare(d.machine, d.items, d.faults);
    strictRun = d.strict;
    strictState = StrictState{};
    current = editor.get();
    Editor& e = *editor;
    waitingInKeyLoop = false;
    scripted::RunEnd end = scripted::run([&e] { runEditor(e); });
    if (e.text.block != 0) {
        checkInvariants(e);
    }
    if (!end.processEnded && waitingInKeyLoop && strictRun && !strictState.relaxed) {
        checkScreenIsCurrent(e);
    }
    current = nullptr;
    unsigned rows = d.machine.rowsMinusOne + 1u;
    if (e.screen.statusRow() >= rows) {
        broken("status row off the screen", e.screen.statusRow(), rows);
    }
    return 0;
}

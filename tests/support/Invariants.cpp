// The invariants of the editor's state.
#include "support/Invariants.h"

#include <cstring>

#include "text/View.h"

namespace invariants {
namespace {

std::string broken(const char* what, unsigned a, unsigned b) {
    return std::string(what) + " (" + std::to_string(a) + ", " + std::to_string(b) + ")";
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

std::string checkAlways(const Editor& e) {
    const TextBuffer& t = e.text;
    const View& v = e.view;
    const Screen& s = e.screen;
    if (v.cursor > t.length) return broken("cursor past the text", v.cursor, t.length);
    if (v.top > t.length || t.lineStart(v.top) != v.top) {
        return broken("top not a line start", v.top, t.length);
    }
    if (v.cursor < v.top) return broken("cursor above top", v.cursor, v.top);
    if (v.row > s.lastTextRow) return broken("row off the text rows", v.row, s.lastTextRow);
    if (v.column >= s.screenColumns) {
        return broken("column off the screen", v.column, s.screenColumns);
    }
    if (v.horizontalOffset % 8 != 0) {
        return broken("scroll not a multiple of 8", v.horizontalOffset, 0);
    }
    const Block& k = e.block;
    if (k.blockStart > k.blockEnd || k.blockEnd > t.length) {
        return broken("block outside the text", k.blockStart, k.blockEnd);
    }
    if (!k.markActive && k.blockStart != k.blockEnd) {
        return broken("block without marking", k.blockStart, k.blockEnd);
    }
    if (e.match.matchShown &&
        (e.match.matchStart > e.match.matchEnd || e.match.matchEnd > t.length)) {
        return broken("match outside the text", e.match.matchStart, e.match.matchEnd);
    }
    if (t.utf8 && !t.highBytes) {
        // All ASCII, as the text takes it to be.
        static uint8_t copy[65536];
        t.copyOut(copy, 0, t.length);
        if (characters::firstHigh(copy, 0, t.length) != t.length) {
            return broken("a byte above 7Fh unnoted", characters::firstHigh(copy, 0, t.length), 0);
        }
    }
    if (t.utf8) {
        // A UTF-8 text's cursor, and a match's ends, never lie inside a character.
        for (Offset p : {v.cursor, e.match.matchStart, e.match.matchEnd}) {
            if (p == v.cursor || e.match.matchShown) {
                uint32_t boundary = characters::characterBoundary(t.bytes(), p, t.length);
                if (boundary != p) return broken("inside a character", p, boundary);
            }
        }
    }
    if (e.counted.taken && e.counted.version == t.version) {
        // The count Ctrl-F3 and Ctrl-F4 go on from: as a count from the text's start gives it.
        static uint8_t copy[65536];
        t.copyOut(copy, 0, t.length);
        const LineCount& c = e.counted;
        if (c.start > t.length || t.lineStart(c.start) != c.start) {
            return broken("counted line not a line start", c.start, t.length);
        }
        unsigned number = 1;
        unsigned lines = 1;
        for (unsigned p = 0; p + 1 < t.length; ++p) {
            if (copy[p] == kCR && copy[p + 1] == kLF) {
                ++lines;
                number += p + 2 <= c.start ? 1u : 0u;
            }
        }
        if (c.number != number) return broken("counted line number", c.number, number);
        if (c.lines != 0 && c.lines != lines) return broken("counted lines", c.lines, lines);
    }
    if (e.deleted.deletedLineLength > kDeletedLineSize) {
        return broken("deleted line too long", e.deleted.deletedLineLength, 0);
    }
    if (e.search.searchLength > kSearchTextRoom || e.search.replaceLength > kSearchTextRoom) {
        return broken("search text too long", e.search.searchLength, e.search.replaceLength);
    }
    return "";
}

}  // namespace

std::string Checker::check(const Editor& e) {
    std::string weak = checkAlways(e);
    if (!weak.empty() || !strict_ || relaxed_) {
        return weak;
    }
    // Only a change of length can bring a lone CR or LF in a strict run.
    const TextBuffer& t = e.text;
    const View& v = e.view;
    if (t.length != lastLength_) {
        lastLength_ = t.length;
        relaxed_ = hasLoneBreakByte(t);
    }
    if (v.cursor > 0 && t.breakAt(static_cast<Offset>(v.cursor - 1))) {
        relaxed_ = true;
    }
    if (relaxed_) {
        return "";
    }
    unsigned breaks = 0;
    Offset cursorLine = t.lineStart(v.cursor);
    for (Offset p = v.top; p < cursorLine; ++p) {
        breaks += t.breakAt(p) ? 1u : 0u;
    }
    if (breaks != v.row) return broken("row is not the breaks above the cursor", breaks, v.row);
    View computed = v;
    computeColumn(computed, t, e.screen.screenColumns);
    if (computed.column != v.column) {
        return broken("column is not what computeColumn gives", v.column, computed.column);
    }
    return "";
}

}  // namespace invariants

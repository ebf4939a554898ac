// The keys screen (Shift-F1): every key of the table in manual/keys.tsv with what it does, in
// panes of 40 columns side by side, group by group, in pages where one screen does not hold
// them all. PgDn and PgUp turn the pages; any other key goes back to the text.
#include "editor/KeysScreen.h"

#include "KeyTable.h"
#include "charset/Ascii.h"
#include "editor/Redraw.h"

namespace {

constexpr uint8_t kPaneWidth = 40;
constexpr uint8_t kKeysWidth = 12;   // the short texts start after this, or after longer keys
constexpr uint8_t kBriefIndent = 3;  // where a short text goes on a line of its own
constexpr uint8_t kBright = 0x08;    // the keys stand out in the text's own colours
constexpr uint16_t kKeyCount = sizeof kKeyRows / sizeof kKeyRows[0];

bool startsGroup(uint16_t i) {
    return i == 0 || !sameText(kKeyRows[i].group, kKeyRows[i - 1].group);
}

// The texts of the table are short: each fits a pane.
uint8_t lengthOf(const char* text) { return static_cast<uint8_t>(textLength(text)); }

// The panes a screen holds: as many of 40 columns as fit, or one as wide as a narrower screen.
struct Panes {
    uint8_t width;
    uint8_t count;
    uint8_t rows;
};

Panes panesOf(const Screen& s) {
    uint8_t rows = static_cast<uint8_t>(s.lastTextRow + 1);
    if (s.screenColumns < kPaneWidth) {
        return {s.screenColumns, 1, rows};
    }
    return {kPaneWidth, static_cast<uint8_t>(s.screenColumns / kPaneWidth), rows};
}

// Where the walk over the table has got to, and what it draws: only the rows of `shown`, and
// nothing at all while it only counts.
struct Walk {
    const Screen& screen;
    Panes panes;
    bool draw;
    uint16_t shown;
    uint16_t page = 0;
    uint8_t pane = 0;
    uint8_t row = 0;  // the pane's next free row
};

// Writes `text` at line `line` below the walk's row, column `column` of its pane, as far as
// the pane reaches.
void put(const Walk& w, uint8_t line, uint8_t column, const char* text, uint8_t n,
         uint8_t attribute) {
    uint16_t r = static_cast<uint16_t>(w.row + line);
    if (!w.draw || w.page != w.shown || r >= w.panes.rows) {
        return;
    }
    uint16_t left = static_cast<uint16_t>(w.pane * w.panes.width);
    for (uint8_t i = 0; i < n && column + i < w.panes.width; ++i) {
        writeCell(w.screen, static_cast<uint8_t>(r), static_cast<uint8_t>(left + column + i),
                  static_cast<uint8_t>(text[i]), attribute);
    }
}

// Where a text wrapped into lines ended: the line, and the column after its last character.
struct End {
    uint8_t line;
    uint8_t column;
};

// Writes the words of `text` from `at` on, going on at column `indent` of the next line where a
// word would pass the pane's edge (a word wider than the whole line is cut into pieces).
End wrap(const Walk& w, const char* text, End at, uint8_t indent, uint8_t attribute) {
    uint8_t width = w.panes.width;
    for (uint8_t i = 0; text[i] != '\0';) {
        uint8_t n = 0;
        while (text[i + n] != '\0' && text[i + n] != ' ') {
            ++n;
        }
        bool lineStart = at.column <= indent;
        uint8_t from = lineStart ? at.column : static_cast<uint8_t>(at.column + 1);
        if (!lineStart && from + n > width) {
            at = {static_cast<uint8_t>(at.line + 1), indent};
            from = indent;
        } else if (!lineStart) {
            put(w, at.line, at.column, " ", 1, attribute);
        }
        while (from + n > width && width > from) {
            uint8_t piece = static_cast<uint8_t>(width - from);
            put(w, at.line, from, text + i, piece, attribute);
            i = static_cast<uint8_t>(i + piece);
            n = static_cast<uint8_t>(n - piece);
            at = {static_cast<uint8_t>(at.line + 1), indent};
            from = indent;
        }
        put(w, at.line, from, text + i, n, attribute);
        at.column = static_cast<uint8_t>(from + n);
        i = static_cast<uint8_t>(i + n);
        while (text[i] == ' ') {
            ++i;
        }
    }
    return at;
}

// One key of the table from the walk's row on: the keys, and what they do after them where
// it fits, else on the lines below. Gives the lines it takes.
uint8_t putKey(const Walk& w, const KeyRow& key) {
    uint8_t keysAttribute = static_cast<uint8_t>(w.screen.normalAttribute | kBright);
    End end = wrap(w, key.keys, {0, 1}, 1, keysAttribute);
    uint8_t brief = lengthOf(key.brief);
    uint8_t column =
        end.column <= kKeysWidth + 1 ? kKeysWidth + 2 : static_cast<uint8_t>(end.column + 1);
    if (column + brief <= w.panes.width) {
        put(w, end.line, column, key.brief, brief, w.screen.normalAttribute);
    } else {
        end = wrap(w, key.brief, {static_cast<uint8_t>(end.line + 1), kBriefIndent}, kBriefIndent,
                   w.screen.normalAttribute);
    }
    return static_cast<uint8_t>(end.line + 1);
}

uint8_t linesOf(const Walk& w, const KeyRow& key) {
    Walk counting = w;
    counting.draw = false;
    return putKey(counting, key);
}

void putGroup(Walk& w, const char* group) {
    put(w, 0, 0, " ", 1, w.screen.reverseAttribute);
    put(w, 0, 1, group, lengthOf(group), w.screen.reverseAttribute);
    put(w, 0, static_cast<uint8_t>(1 + lengthOf(group)), " ", 1, w.screen.reverseAttribute);
    ++w.row;
}

void nextPane(Walk& w) {
    w.row = 0;
    if (++w.pane == w.panes.count) {
        w.pane = 0;
        ++w.page;
    }
}

// Lays the table out, drawing page `shown` when `draw`; gives the number of pages. With
// `wholeGroups`, a group that would not fit below goes whole into the next pane; otherwise a
// pane is filled and the group goes on in the next one under its name again. A key never
// parts from its group's name or from the lines of its own.
uint16_t layOut(const Screen& s, bool wholeGroups, bool draw, uint16_t shown) {
    Walk w{s, panesOf(s), draw, shown};
    for (uint16_t i = 0; i < kKeyCount; ++i) {
        const KeyRow& key = kKeyRows[i];
        uint16_t lines = linesOf(w, key);
        if (startsGroup(i)) {
            uint16_t need = static_cast<uint16_t>(1 + lines);
            for (uint16_t k = static_cast<uint16_t>(i + 1);
                 wholeGroups && k < kKeyCount && !startsGroup(k); ++k) {
                need = static_cast<uint16_t>(need + linesOf(w, kKeyRows[k]));
            }
            if (w.row > 0 && w.row + need > w.panes.rows) {
                nextPane(w);
            }
            putGroup(w, key.group);
        } else if (w.row > 0 && w.row + lines > w.panes.rows) {
            nextPane(w);
            putGroup(w, key.group);
        }
        w.row = static_cast<uint8_t>(w.row + putKey(w, key));
    }
    return static_cast<uint16_t>(w.page + 1);
}

// Draws page `page` of the keys (of `pages`), with the page and the keys that turn them on the
// status row where there is more than one.
void drawPage(const Editor& e, bool wholeGroups, uint16_t page, uint16_t pages) {
    const Screen& s = e.screen;
    for (uint8_t r = 0; r <= s.lastTextRow; ++r) {
        clearToEndOfRow(s, r, 0);
    }
    layOut(s, wholeGroups, true, page);
    if (pages > 1) {
        char hint[32];
        uint16_t n = 0;
        appendText(hint, n, sizeof hint, "Keys ");
        appendNumber(hint, n, sizeof hint, page + 1u);
        appendText(hint, n, sizeof hint, "/");
        appendNumber(hint, n, sizeof hint, pages);
        appendText(hint, n, sizeof hint, " PgDn PgUp");
        writePrompt(s, hint, s.statusRow(), 0);
    }
    setHardwareCursor(s, e.view.row, e.view.column);
}

}  // namespace

void ShowKeys(Editor& e, uint8_t) {
    uint16_t page = 0;
    bool paged = false;
    for (;;) {
        // Groups are kept whole where that takes no more pages than filling every pane.
        uint16_t whole = layOut(e.screen, true, false, 0);
        uint16_t filled = layOut(e.screen, false, false, 0);
        bool wholeGroups = whole <= filled;
        uint16_t pages = wholeGroups ? whole : filled;
        page = page < pages ? page : static_cast<uint16_t>(pages - 1);
        paged = paged || pages > 1;
#if defined(PCPAD_UNICODE)
        platform::repaintChangedRows();  // the keys in place of the text, or of another page
#endif
        drawPage(e, wholeGroups, page, pages);
        // Characters as PC bytes, as a question takes them: the key is only taken.
        platform::typeCharactersAs(platform::Typing::PcBytes);
        e.keysShown = true;
        platform::KeyCode key = platform::readKeyExtended();
        e.keysShown = false;
        bool extended = platform::isExtendedKey(key);
        if (extended && key.scan == platform::kResizeScan && platform::takeHostedEvent(key.scan)) {
            AdaptToScreenSize(e, key.scan);
            continue;
        }
        if (pages > 1 && extended && key.scan == platform::kScanPgDn) {
            page = page + 1 < pages ? static_cast<uint16_t>(page + 1) : page;
        } else if (pages > 1 && extended && key.scan == platform::kScanPgUp) {
            page = page > 0 ? static_cast<uint16_t>(page - 1) : 0;
        } else {
            break;
        }
    }
    if (paged) {
        drawStatus(e);
    }
#if defined(PCPAD_UNICODE)
    platform::repaintChangedRows();  // the text in place of the keys: every row differs
#endif
    postRedrawAll(e);
}

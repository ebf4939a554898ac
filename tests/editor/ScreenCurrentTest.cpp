// The screen shows the text after any run of keys, typed ahead or not: every text row, cell for
// cell, as a fresh drawing of the editor's state gives it. And undo and redo take the cursor
// where the change was, with its line in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "display/TextArea.h"
#include "support/Harness.h"

namespace {

using harness::TempFolder;

// The first text cell that differs from a fresh drawing of the state the run left, as
// "row 2 column 5: shown 32h 17h, fresh 33h 17h" (character, attribute), or nothing when
// every cell is right.
std::string staleCell(const harness::Run& run) {
    const Editor& e = *run.editor;
    std::vector<scripted::Cell> shown;
    for (unsigned r = 0; r <= e.screen.lastTextRow; ++r) {
        for (unsigned c = 0; c < e.screen.screenColumns; ++c) {
            shown.push_back(scripted::cell(r, c));
        }
    }
    drawTextArea(e.area());
    size_t k = 0;
    for (unsigned r = 0; r <= e.screen.lastTextRow; ++r) {
        for (unsigned c = 0; c < e.screen.screenColumns; ++c, ++k) {
            scripted::Cell fresh = scripted::cell(r, c);
            if (fresh.character != shown[k].character || fresh.attribute != shown[k].attribute) {
                char what[96];
                std::snprintf(
                    what, sizeof what, "row %u column %u: shown %02Xh %02Xh, fresh %02Xh %02Xh", r,
                    c, shown[k].character, shown[k].attribute, fresh.character, fresh.attribute);
                return what;
            }
        }
    }
    return "";
}

struct KeysCase {
    const char* name;
    const char* keys;  // on a text of 100 numbered lines, 80x25
};

// A split or a join while a page or scroll move is still undrawn: the put-off drawing stays
// pending through the rows the split or join draws at once.
constexpr KeysCase kPutOff[] = {
    {"Enter after Up keys that scrolled", "<PgDn><PgDn><pause><25xUp><Enter>"},
    {"Enter after a page up from line 40", "<C-F4>40<Enter><pause><PgUp><Enter>"},
    {"Backspace after a page up from line 40", "<C-F4>40<Enter><pause><PgUp><BS>"},
    {"Enter, Left, Backspace after Enters that scrolled", "<23xEnter><pause><Enter><Left><BS>"},
    {"Enter after Up keys from the end", "<C-PgDn><pause><36xUp><Enter>"},
    {"Del at a line end after a page down", "<pause><PgDn><PgDn><End><Del>"},
};

TEST(ScreenCurrent, ASplitOrJoinAfterAnUndrawnMove) {
    TempFolder folder;
    const std::string text = harness::numberedLines(100);
    for (const KeysCase& c : kPutOff) {
        SCOPED_TRACE(c.name);
        harness::Run run = harness::edit(text, c.keys);
        EXPECT_EQ(staleCell(run), "");
    }
}

// A join that brings a lone CR and a lone LF together makes a line break of them, and a split
// between the two bytes of a line break takes that one away: the number of lines stays, and
// no row moves; undone, the lone LF starts a line of its own again.
TEST(ScreenCurrent, ASplitOrJoinThatLeavesTheLinesAsMany) {
    TempFolder folder;
    const std::string below = harness::numberedLines(30);
    struct Case {
        const char* name;
        std::string before;  // '|' marks the cursor
        const char* keys;
    };
    const Case cases[] = {
        {"Del joins a lone CR to a lone LF", "one\r|\r\n\ntwo\r\n" + below, "<Del>"},
        {"Backspace joins a lone CR to a lone LF", "one\r\r\n|\ntwo\r\n" + below, "<BS>"},
        {"Enter between the CR and the LF of a line break", "ab\r|x\ncd\r\n" + below,
         "<Del><C-Right><C-Left><pause><Enter>"},
        {"undo of that join", "one\r\r\n|\ntwo\r\n" + below, "<BS><pause><C-F10>"},
        {"redo of that join", "one\r\r\n|\ntwo\r\n" + below, "<BS><pause><C-F10><pause><C-F9>"},
        {"undo of the Del that joined", "one\r|\r\n\ntwo\r\n" + below, "<Del><pause><C-F10>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness::Run run = harness::edit(c.before, c.keys);
        EXPECT_EQ(staleCell(run), "");
    }
}

// The view scrolls up a row while marking: the cells the block now holds are highlighted.
TEST(ScreenCurrent, TheBlockAfterTheViewScrolledWhileMarking) {
    TempFolder folder;
    const std::string text = harness::numberedLines(100);
    for (const char* keys :
         {"<C-F4>50<Enter><Right><pause><F4><Up>", "<C-F4>50<Enter><Right><pause><F4><Up><Up>",
          "<C-F4>50<Enter><pause><F4><Down><pause><24xDown>"}) {
        SCOPED_TRACE(keys);
        harness::Run run = harness::edit(text, keys);
        EXPECT_EQ(staleCell(run), "");
    }
}

// Undo and redo of a replacement made through Shift-F8 or Ctrl-F8 take the cursor where the
// replacement was, its line in view: not where the search started.
TEST(ScreenCurrent, UndoOfAReplacementGoesToIt) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::string before;
        const char* keys;
        std::string after;  // '|' marks the cursor
    };
    std::string hundred = harness::numberedLines(100);
    std::string needle = hundred;
    needle.insert(needle.find("line80\r\n"), "needle ");
    std::string undone = needle;
    undone.insert(undone.find("needle "), "|");
    std::string redone = hundred;
    redone.insert(redone.find("line80\r\n"), "|pin ");
    const Case cases[] = {
        {"Shift-F8, undone", "one two one", "<S-F8>two<Enter>2<Enter>y<C-F10>", "one |two one"},
        {"Shift-F8, redone", "one two one", "<S-F8>two<Enter>2<Enter>y<C-F10><C-F9>", "one |2 one"},
        {"Ctrl-F8, undone", "one two one two", "<S-F8>two<Enter>2<Enter>y<C-F8>y<C-F10>",
         "one 2 one |two"},
        {"line 80 from line 1, undone", needle, "<S-F8>needle <Enter>pin <Enter>y<C-F10>", undone},
        {"line 80 from line 1, redone", needle,
         "<S-F8>needle <Enter>pin <Enter>y<C-F10><C-PgUp><C-F9>", redone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness::Run run = harness::edit(c.before, c.keys);
        EXPECT_EQ(run.textWithCursor(), c.after);
        // The cursor's line in view (the invariants), drawn as it is.
        EXPECT_TRUE(harness::invariantsHold(*run.editor));
        EXPECT_EQ(staleCell(run), "");
    }
}

// Cells stored by the last command the key loop ran, with the drawing that followed it: what
// the run stored after the key loop's last read but one.
struct Measured {
    harness::Run run;
    unsigned long lastStores;
};

Measured editMeasured(const std::string& text, const std::string& keys) {
    harness::writeFile("T.TXT", text);
    std::vector<unsigned long> stores;
    harness::Run run =
        harness::start(harness::machineOn("T.TXT"), keys, scripted::Faults{},
                       [&stores](size_t) { stores.push_back(scripted::cellStores()); });
    unsigned long last = stores.size() >= 2 ? stores.back() - stores[stores.size() - 2] : 0;
    return {std::move(run), last};
}

// Undo, redo, a replacement and the prompts and questions that change nothing draw the rows
// they changed and the status row, not every row; each leaves the screen as a fresh drawing.
// The last command stores fewer cells than `rows` + 1 rows hold (80 a row).
TEST(ScreenCurrent, ActionsDrawWhatTheyChanged) {
    TempFolder folder;
    std::string hundred = harness::numberedLines(100);
    std::string needles = hundred;
    needles.replace(needles.find("line5\r\n"), 5, "needle5");
    needles.replace(needles.find("line10\r\n"), 6, "needle10");
    needles.replace(needles.find("line90\r\n"), 6, "needle90");
    struct Case {
        const char* name;
        std::string text;
        const char* keys;  // the last key the key loop reads is the one measured
        unsigned rows;
    };
    const Case cases[] = {
        {"undo of a typed character", hundred, "<Down><Down>x<pause><C-F10>", 1},
        {"redo of a typed character", hundred, "<Down><Down>xy<pause><C-F10><pause><C-F9>", 1},
        {"undo of typing over two lines", hundred, "<Down>ab<Enter>cd<pause><Home><C-F10>", 24},
        {"undo of a deleted line", hundred, "<Down><Down><F9><pause><C-F10>", 22},
        {"undo with the changed line far off", hundred, "x<pause><PgDn><PgDn><pause><C-F10>", 25},
        {"undo of a join of CR and LF", "ab\rX\ncd\r\n" + hundred,
         "<Right><Right><Right><Del><pause><C-F10>", 24},
        {"redo of a join of CR and LF", "ab\rX\ncd\r\n" + hundred,
         "<Right><Right><Right><Del><pause><C-F10><pause><C-F9>", 24},
        {"replacement on the screen", needles, "<S-F8>needle<Enter>pin<Enter>y<pause><C-F8>y", 4},
        {"replacement refused", needles, "<S-F8>needle<Enter>pin<Enter>y<pause><C-F8>n", 4},
        {"replacement off the screen", needles,
         "<S-F8>needle<Enter>pin<Enter>y<pause><C-F8>y<pause><C-F8>y", 52},
        {"replacement that joins a CR and an LF", "ab\rX\ncd\r\n" + hundred,
         "<S-F8>X<Enter><Enter>n<pause><C-Home><C-F8>y", 26},
        {"replacement inside a block marked up to it", "aa needle bb\r\n" + hundred,
         "<Down><Down><Down><F4><Up><Up><Up><pause><S-F8>needle<Enter>pin<Enter>y", 52},
        {"save, its name taken", hundred, "x<pause><C-F7><Enter>", 4},
        {"save, its name prompt left", hundred, "<pause><C-F7><Esc>", 3},
        {"the name prompt left while marking, typed in front of the anchor", hundred,
         "<Down><Down><Right><F4><Down><Up><Up><Up><pause>xy<pause><C-F7><Esc>", 27},
        {"block save without a block", hundred, "<pause><C-F5>", 1},
        {"search that finds nothing", hundred, "<pause><F8>zzz<Enter>", 2},
        {"go to a line on the screen", hundred, "<pause><C-F4>12<Enter>", 2},
        {"go to no line", hundred, "<pause><C-F4>x<Enter>", 2},
        {"go to a line off the screen", hundred, "<pause><C-F4>60<Enter>", 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Measured m = editMeasured(c.text, c.keys);
        EXPECT_EQ(staleCell(m.run), "");
        EXPECT_LT(m.lastStores, (c.rows + 1) * 80ul);
        EXPECT_GT(m.lastStores, 0ul);
    }
}

}  // namespace

// Leaving the key screen draws the text again and tells the platform that the rows are all
// painted afresh.
TEST(ScreenCurrent, TheKeysLeft) {
    TempFolder folder;
    harness::Run run = harness::edit(harness::numberedLines(100), "<pause><S-F1><Esc>");
    EXPECT_EQ(staleCell(run), "");
    EXPECT_EQ(run.trimmedRow(0), "line1");
    const std::vector<std::string>& calls = scripted::calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "repaintChangedRows"), calls.end());
}

// Edits of every kind at random places, then undo and redo back and forth, each drawn once no
// key waits: after every one the screen is a fresh drawing.
TEST(ScreenCurrent, UndoAndRedoOfRandomEdits) {
    TempFolder folder;
    const std::string text = harness::numberedLines(60) + "a\rb\nc\r\r\n\n";
    const char* edits[] = {"x",      "<Enter>", "<BS>",     "<Del>",  "<F9>",   "<F10>",
                           "<Up>",   "<Down>",  "<End>",    "<Home>", "<Left>", "<PgDn>",
                           "<PgUp>", "ab",      "<C-PgDn>", "<Right>"};
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 12; ++round) {
        std::string keys;
        for (int k = 0; k < 14; ++k) {
            keys += edits[next(sizeof edits / sizeof edits[0])];
            keys += "<pause>";
        }
        for (int k = 0; k < 10; ++k) {
            std::string step = keys + (next(3) == 0 ? "<C-F9>" : "<C-F10>");
            keys = step + "<pause>";
            SCOPED_TRACE(keys);
            harness::Run run = harness::edit(text, keys);
            ASSERT_EQ(staleCell(run), "");
        }
    }
}

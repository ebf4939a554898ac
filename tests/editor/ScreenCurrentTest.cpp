// The screen shows the text after any run of keys, typed ahead or not: every text row, cell for
// cell, as a fresh drawing of the editor's state gives it. And undo and redo take the cursor
// where the change was, with its line in view.
#include <gtest/gtest.h>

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
// no row moves.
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

}  // namespace

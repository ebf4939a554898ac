// Cursor movement through key scripts: the sticky column, line ends with and without the
// sideways scroll, the top and bottom rows, pages and both ends of the file.
#include <gtest/gtest.h>

#include <string>

#include "support/Harness.h"

namespace {

using harness::TempFolder;

struct MoveCase {
    const char* name;
    std::string before;  // '|' marks where the cursor starts
    const char* keys;
    std::string after;  // '|' marks where it ends
    int column;
};

TEST(Movement, KeysMoveTheCursor) {
    TempFolder folder;
    const std::string sixteen = "0123456789abcdef";
    const MoveCase cases[] = {
        {"sticky column: short line then long again", "abcdefg|hij\r\nab\r\nabcdefghij", "<Down>",
         "abcdefghij\r\nab|\r\nabcdefghij", 2},
        {"sticky column comes back", "abcdefg|hij\r\nab\r\nabcdefghij", "<Down><Down>",
         "abcdefghij\r\nab\r\nabcdefg|hij", 7},
        {"Right at a line end goes to the next start", "ab|\r\ncd", "<Right>", "ab\r\n|cd", 0},
        {"Right with offset 8 lands on display column 8", "ab|\r\n" + sixteen, "<C-Right><Right>",
         "ab\r\n01234567|89abcdef", 0},
        {"Left at a line start goes to the previous end", "ab\r\n|cd", "<Left>", "ab|\r\ncd", 2},
        {"Left with offset 8 moves one byte where column shows 0", "0123|456789", "<C-Right><Left>",
         "012|3456789", 0},
        {"a text beginning with CR LF: Right from 0", "|\r\nxy", "<Right>", "\r\n|xy", 0},
        {"Up on the first row of the file does nothing", "a|b\r\ncd", "<Up>", "a|b\r\ncd", 1},
        {"Down reaches a last line without a break, then stops", "ab\r\ncd|\r\nef", "<Down><Down>",
         "ab\r\ncd\r\nef|", 2},
        {"Home and End", "ab|cd\r\nx", "<End>", "abcd|\r\nx", 4},
        {"Home", "ab|cd\r\nx", "<Home>", "|abcd\r\nx", 0},
        {"Ctrl-PgUp goes to the top", "ab\r\ncd|", "<C-PgUp>", "|ab\r\ncd", 0},
        {"gray and keypad Down alike", "|ab\r\ncd", "<k00:50>", "ab\r\n|cd", 0},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        harness::Run run = harness::edit(c.before, c.keys);
        EXPECT_EQ(run.textWithCursor(), c.after);
        EXPECT_EQ(run.editor->view.column, c.column);
        EXPECT_TRUE(harness::invariantsHold(*run.editor));
    }
}

TEST(Movement, ScrollingAtTheTopAndBottomRows) {
    TempFolder folder;
    const std::string text = harness::numberedLines(40);
    // Down on the last row scrolls one line; Up on row 0 scrolls back.
    harness::Run down = harness::edit(text, "<23xDown><pause><Down>");
    EXPECT_EQ(down.editor->view.row, 23);
    EXPECT_EQ(down.trimmedRow(0), "line2");
    EXPECT_EQ(down.trimmedRow(23), "line25");
    harness::Run up = harness::edit(text, "<24xDown><23xUp><pause><Up>");
    EXPECT_EQ(up.editor->view.row, 0);
    EXPECT_EQ(up.trimmedRow(0), "line1");

    // On the last row, Down on the last line goes back to the sticky column of that line.
    std::string last = harness::numberedLines(23) + std::string(100, 'x');
    harness::Run end = harness::edit(last, "<C-PgDn><End><Down>");
    EXPECT_EQ(end.editor->view.cursor, last.size());
    harness::Run back = harness::edit(last, "<C-PgDn><99xRight><Down>");
    EXPECT_EQ(back.editor->view.cursor, last.size() - 100 + 79);
    EXPECT_EQ(back.editor->view.column, 79);
}

TEST(Movement, Pages) {
    TempFolder folder;
    harness::Run down = harness::edit(harness::numberedLines(100), "<PgDn>");
    EXPECT_EQ(down.editor->view.row, 18);  // from row 0 the cursor moves without scrolling
    EXPECT_EQ(down.editor->view.top, 0);
    harness::Run twice = harness::edit(harness::numberedLines(100), "<PgDn><PgDn><PgUp>");
    EXPECT_EQ(twice.editor->view.row, 5);
    EXPECT_EQ(twice.trimmedRow(0), "line14");

    // A screen of six text rows or fewer pages by one line.
    scripted::Machine small;
    small.rowsMinusOne = 6;
    harness::Run tiny = harness::edit(harness::numberedLines(20), "<PgDn><PgDn>", {}, small);
    EXPECT_EQ(tiny.editor->view.row, 2);
}

TEST(Movement, EndOfFile) {
    TempFolder folder;
    harness::Run run = harness::edit(harness::numberedLines(100), "<C-PgDn>");
    EXPECT_EQ(run.editor->view.row, 23);
    EXPECT_EQ(run.trimmedRow(23), "line100");
    EXPECT_EQ(run.editor->view.cursor, harness::numberedLines(99).size());
    harness::Run empty = harness::edit("", "<C-PgDn>");
    EXPECT_EQ(empty.editor->view.cursor, 0);
    EXPECT_EQ(empty.editor->view.row, 0);
}

TEST(Movement, SidewaysScrollStopsAt248) {
    TempFolder folder;
    harness::Run run = harness::edit("abc", "<31xC-Right>");
    EXPECT_EQ(run.editor->view.horizontalOffset, 248);
    // A 32nd press changes nothing and draws nothing.
    harness::edit("abc", "<31xC-Right><pause>");
    unsigned long stores = scripted::cellStores();
    harness::Run more = harness::edit("abc", "<31xC-Right><pause><C-Right>");
    EXPECT_EQ(more.editor->view.horizontalOffset, 248);
    EXPECT_EQ(scripted::cellStores(), stores);
    // A cursor at display column 3 scrolled by 8 gets column 0 and aims at column 8.
    harness::Run aim = harness::edit("abc|defghijklmn\r\nabcdefghijklmn", "<C-Right><Down>");
    EXPECT_EQ(aim.editor->view.cursor, 16 + 8);
}

}  // namespace

// Typing, Enter, Del and Backspace, insert and overwrite, and a full text.
#include <gtest/gtest.h>

#include <utility>

#include "support/Harness.h"

namespace {

using harness::TempFolder;

struct EditCase {
    const char* name;
    std::string before;
    const char* keys;
    std::string after;
};

TEST(Typing, EditsTheText) {
    TempFolder folder;
    const EditCase cases[] = {
        {"insert", "a|c", "b", "ab|c"},
        {"overwrite replaces", "|abc\r\n", "<Ins>x", "x|bc\r\n"},
        {"overwrite on a line's CR inserts", "xbc|\r\n", "<Ins>y", "xbcy|\r\n"},
        {"overwrite on a lone CR replaces it", "a|\rb", "<Ins>x", "ax|b"},
        {"overwrite on a final CR inserts", "a|\r", "<Ins>x", "ax|\r"},
        {"overwrite: Enter still inserts", "ab|cd", "<Ins><Enter>", "ab\r\n|cd"},
        {"Enter splits", "ab|cd", "<Enter>", "ab\r\n|cd"},
        {"Enter at the end of a text without a final break", "ab|", "<Enter>", "ab\r\n|"},
        {"Ctrl-M types a CR byte", "ab|", "<C-M>", "ab\r|"},
        {"keypad Enter types a CR byte", "ab|", "<KpEnter>", "ab\r|"},
        {"Del at a line end joins", "ab|\r\ncd", "<Del>", "ab|cd"},
        {"Del on a lone CR removes only it", "a|\r\rb", "<Del>", "a|\rb"},
        {"Del on a final CR removes it", "a|\r", "<Del>", "a|"},
        {"Del at the end does nothing", "ab|", "<Del>", "ab|"},
        {"Backspace at a line start joins", "ab\r\n|cd", "<BS>", "ab|cd"},
        {"Ctrl-Backspace is Backspace", "ab|", "<C-BS>", "a|"},
        {"Ctrl-H types byte 08h", "ab|", "<C-H>", "ab\x08|"},
        {"TAB is a byte", "a|", "<Tab>", "a\t|"},
        {"E0h with scan 00h types E0h", "a|", "<kE0:00>", "a\xE0|"},
        {"unbound extended keys do nothing", "a|", "<C-Home><C-End><k00:1E><k00:68><k00:45>", "a|"},
        {"Esc and control characters are typed", "|", "<Esc><C-A>", "\x1B\x01|"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        harness::Run run = harness::edit(c.before, c.keys);
        EXPECT_EQ(run.textWithCursor(), c.after);
        EXPECT_TRUE(harness::invariantsHold(*run.editor));
    }
}

TEST(Typing, ColumnsAfterTypingAndEnter) {
    TempFolder folder;
    harness::Run tab = harness::edit("|", "<Tab>");
    EXPECT_EQ(tab.editor->view.column, 8);
    harness::Run split = harness::edit("ab|cdefghijklmnop", "<C-Right><Enter>");
    EXPECT_EQ(split.editor->view.cursor, 12);
    EXPECT_EQ(split.editor->view.column, 0);
    EXPECT_EQ(split.editor->view.horizontalOffset, 8);
    EXPECT_EQ(split.editor->view.row, 1);
}

TEST(Typing, InsertIndicator) {
    TempFolder folder;
    harness::Run on = harness::edit("", "");
    EXPECT_EQ(scripted::cell(24, 79).character, 'I');
    harness::Run off = harness::edit("", "<Ins>");
    EXPECT_EQ(scripted::cell(24, 79).character, 'O');
}

TEST(Typing, AFullTextRefusesInsertionButOverwrites) {
    TempFolder folder;
    const std::string largest(65533, 'a');  // the largest file that loads; two keys fill it
    harness::Run typed = harness::edit(largest, "xyz<Enter>");
    EXPECT_EQ(typed.text().size(), 65535u);
    EXPECT_EQ(typed.text().substr(0, 3), "xya");
    harness::Run over = harness::edit(largest, "xy<Ins>z");
    EXPECT_EQ(over.text().substr(0, 4), "xyza");
    EXPECT_EQ(over.text().size(), 65535u);
    harness::Run split = harness::edit(largest, "x<Enter>");
    EXPECT_EQ(split.text().size(), 65534u);  // Enter needs two bytes
}

TEST(Typing, EnterAndJoinDrawTheRowsBelowAtOnce) {
    TempFolder folder;
    // With a key waiting, RedrawAll is put off; the split draws the rows below itself.
    harness::Run run = harness::edit("ab|cd\r\nef", "<Enter><pause>");
    EXPECT_EQ(run.trimmedRow(0), "ab");
    EXPECT_EQ(run.trimmedRow(1), "cd");
    EXPECT_EQ(run.trimmedRow(2), "ef");
    harness::Run join = harness::edit("ab|\r\ncd\r\nef", "<Del>");
    EXPECT_EQ(join.trimmedRow(0), "abcd");
    EXPECT_EQ(join.trimmedRow(1), "ef");
    EXPECT_EQ(join.trimmedRow(2), "");
}

TEST(Typing, JoiningLinesIsOneChangeOfTheText) {
    TempFolder folder;
    // The line break goes in one step: the rest of the text moves once, not once a byte.
    for (const auto& [before, keys] :
         {std::pair{"ab\r\n|cd\r\nef", "<BS>"}, std::pair{"ab|\r\ncd\r\nef", "<Del>"}}) {
        uint32_t loaded = harness::edit(before, "").editor->text.newestVersion;
        harness::Run join = harness::edit(before, keys);
        EXPECT_EQ(join.textWithCursor(), "ab|cd\r\nef") << keys;
        EXPECT_EQ(join.editor->text.newestVersion, loaded + 1) << keys;
    }
}

TEST(Typing, EnterAndJoinMoveTheRowsBelowThemOnTheScreen) {
    TempFolder folder;
    const std::string text = harness::numberedLines(60);
    // The rows below the cursor's next one move down a row for Enter, up a row for the join
    // that takes it back; two rows are drawn each time (the cursor's and the one brought in).
    harness::edit(text, "<2xDown><End><pause>");
    unsigned long before = scripted::cellStores();
    harness::Run split = harness::edit(text, "<2xDown><End><pause><Enter>");
    EXPECT_EQ(scripted::cellStores() - before, 2u * 80u);
    EXPECT_EQ(scripted::calls().back(), "scroll(3,23,-1,17)");
    EXPECT_EQ(split.trimmedRow(2), "line3");
    EXPECT_EQ(split.trimmedRow(3), "");
    EXPECT_EQ(split.trimmedRow(4), "line4");
    EXPECT_EQ(split.trimmedRow(23), "line23");
    harness::Run join = harness::edit(text, "<2xDown><End><pause><Enter><pause><BS>");
    EXPECT_EQ(scripted::calls().back(), "scroll(3,23,1,17)");
    EXPECT_EQ(join.trimmedRow(3), "line4");
    EXPECT_EQ(join.trimmedRow(23), "line24");
    // Nearer the line's start, the longer part is the line's end: the rows move from the
    // cursor's on, and the line's end is drawn below the start.
    harness::Run start = harness::edit(text, "<2xDown><Right><pause><Enter>");
    EXPECT_EQ(scripted::calls().back(), "scroll(2,23,-1,17)");
    EXPECT_EQ(start.trimmedRow(2), "l");
    EXPECT_EQ(start.trimmedRow(3), "ine3");
    EXPECT_EQ(start.trimmedRow(4), "line4");
    harness::Run back = harness::edit(text, "<2xDown><Right><pause><Enter><pause><BS>");
    EXPECT_EQ(scripted::calls().back(), "scroll(2,23,1,17)");
    EXPECT_EQ(back.trimmedRow(2), "line3");
    EXPECT_EQ(back.trimmedRow(3), "line4");
    EXPECT_EQ(back.trimmedRow(23), "line24");
    // On the last two rows nothing is left to move: the rows from the cursor's are drawn.
    harness::Run low = harness::edit(text, "<22xDown><End><pause><Enter>");
    EXPECT_EQ(low.trimmedRow(23), "");
    EXPECT_EQ(scripted::calls().back().rfind("scroll(", 0), std::string::npos);
}

}  // namespace

// Marking, cut, copy, paste and printing, and deleting and undeleting lines.
#include <gtest/gtest.h>

#include "support/Harness.h"

namespace {

using harness::TempFolder;

TEST(Block, CutCopyAndPaste) {
    TempFolder folder;
    // Marking from offset 0 down two lines covers l1 and l2 with their breaks, 2 x 4 = 8 bytes,
    // and the cut leaves the cursor where the block began.
    harness::Run cut = harness::edit("l1\r\nl2\r\nl3\r\n", "<F4><Down><Down><F2>");
    EXPECT_EQ(cut.textWithCursor(), "|l3\r\n");
    EXPECT_EQ(cut.editor->paste.pasteLength, 8);
    EXPECT_EQ(cut.editor->view.row, 0);
    EXPECT_FALSE(cut.editor->block.markActive);

    // End moves to offset 2, so pasting the 8 bytes leaves the cursor behind them at 10. The row
    // stays 0, so the screen now has to start at the cursor's own line, which also begins at 10.
    harness::Run pasted = harness::edit("l1\r\nl2\r\nl3\r\n", "<F4><Down><Down><F2><End><F6>");
    EXPECT_EQ(pasted.textWithCursor(), "l3l1\r\nl2\r\n|\r\n");
    EXPECT_EQ(pasted.editor->view.cursor, 10);
    EXPECT_EQ(pasted.editor->view.row, 0);
    EXPECT_EQ(pasted.editor->view.top, 10);

    // The paste adds a line above the cursor while the cursor keeps row 2. The text scrolls by one
    // line instead, and bbbb becomes the top row.
    harness::Run copied =
        harness::edit("aaaa\r\nbbbb\r\ncccc\r\n", "<F4><Down><F5><Down><Right><F6>");
    EXPECT_EQ(copied.textWithCursor(), "aaaa\r\nbbbb\r\ncaaaa\r\n|ccc\r\n");
    EXPECT_EQ(copied.editor->view.row, 2);
    EXPECT_EQ(copied.trimmedRow(0), "bbbb");

    // The block may also run backwards: the anchor is 3 and the cursor 1, which copies bc. Copying
    // ends the marking.
    harness::Run left = harness::edit("abc|def", "<F4><Left><Left><F5><End><F6>");
    EXPECT_EQ(left.text(), "abcdefbc");
    EXPECT_FALSE(left.editor->block.markActive);

    // A paste leaves the buffer filled, so the second F6 inserts the same b again.
    harness::Run twice = harness::edit("ab|", "<F4><Left><F5><F6><F6>");
    EXPECT_EQ(twice.text(), "abbb");
}

TEST(Block, EmptyBlocksEmptyThePasteBufferAndKeepMarking) {
    TempFolder folder;
    // The first F5 puts c in the buffer, so a length of 0 afterwards proves that the empty copy or
    // cut cleared it. The final F6 then has nothing to insert.
    for (const char* keys : {"<F4><Left><F5><F4><F5>", "<F4><Left><F5><F4><F2>"}) {
        SCOPED_TRACE(keys);
        harness::Run run = harness::edit("abc|", std::string(keys) + "<F6>");
        EXPECT_EQ(run.text(), "abc");
        EXPECT_EQ(run.editor->paste.pasteLength, 0);
        EXPECT_TRUE(run.editor->block.markActive);
    }
}

TEST(Block, PasteThatWouldOverflowDoesNothing) {
    TempFolder folder;
    std::string big(40000, 'a');
    // The paste is all or nothing: inserting just the part that fits would also change the size.
    harness::Run run = harness::edit(big, "<End><F4><C-PgUp><F5><F6>");
    EXPECT_EQ(run.text().size(), 40000u);  // 80,000 bytes would not fit
}

TEST(Block, TheBlockFollowsTheCursorAndStaysInsideTheText) {
    TempFolder folder;
    // Three backspaces shorten the text to abc with the cursor at 3, so both ends of the block
    // come out as 3.
    harness::Run run = harness::edit("abcdef|", "<F4><BS><BS><BS><pause>");
    EXPECT_EQ(run.editor->block.blockStart, 3);
    EXPECT_EQ(run.editor->block.blockEnd, 3);  // the anchor at 6 lies beyond the text
    EXPECT_TRUE(harness::invariantsHold(*run.editor));
    // The block runs from 0 up to, but not including, the cursor at 2: column 1 is shown as
    // marked, column 2 is not.
    harness::Run shown = harness::edit("abcdef", "<F4><Right><Right><pause>");
    EXPECT_EQ(scripted::cell(0, 1).attribute, 0x70);
    EXPECT_EQ(scripted::cell(0, 2).attribute, 0x17);
}

TEST(Block, Printing) {
    TempFolder folder;
    // The status decides whether printing starts at all. The replies answer the printed bytes in
    // order, so a byte whose reply is a time-out has already been printed: a first reply of 0x91
    // still leaves "a".
    struct {
        const char* name;
        uint8_t status;
        std::deque<uint8_t> replies;
        std::string printed;
    } cases[] = {
        {"success ends with a CR", 0x90, {}, "a\r\nb\r"},
        {"out of paper prints nothing", 0xB0, {}, ""},
        {"busy prints nothing", 0x10, {}, ""},
        {"a time-out stops at once", 0x90, {0x91}, "a"},
        {"a time-out after the first byte", 0x90, {0x90, 0x91}, "a\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scripted::Faults printer;
        printer.printerStatus = c.status;
        printer.printReplies = c.replies;
        harness::Run run = harness::edit("|a\r\nb", "<F4><Down><End><F3>", printer);
        EXPECT_EQ(scripted::printed(), c.printed);
        // Marking ends and no message appears whether or not the printing succeeded.
        EXPECT_FALSE(run.editor->block.markActive);
        EXPECT_EQ(scripted::messages(), "");
    }
    // An empty block prints nothing, not even the closing CR, yet it ends the marking, unlike an
    // empty copy or cut.
    harness::Run empty = harness::edit("abc", "<F4><F3>");
    EXPECT_EQ(scripted::printed(), "");
    EXPECT_FALSE(empty.editor->block.markActive);
    harness::Run off = harness::edit("abc", "<F3>");
    EXPECT_EQ(scripted::printed(), "");
}

TEST(LineDelete, DeleteAndUndelete) {
    TempFolder folder;
    const std::string l300(300, 'x');
    // F9 removes at most 256 bytes, counted from the start of the line wherever the cursor is, and
    // the break counts too. Thus 300 characters leave 44, 254 plus CR LF is exactly 256, and 255
    // plus the CR fills the limit and leaves the LF. F10 inserts the kept bytes at the start of
    // the line, with the cursor in front of them.
    const struct {
        const char* name;
        std::string before;
        const char* keys;
        std::string after;
    } cases[] = {
        {"middle line goes with its break", "a\r\nb|b\r\nc", "<F9>", "a\r\n|c"},
        {"last line without a break", "a\r\nb|b", "<F9>", "a\r\n|"},
        {"the empty line after the final break", "a\r\n|", "<F9><F10>", "a\r\n|"},
        {"300 characters lose their first 256", "|" + l300 + "\r\nz", "<F9>",
         "|" + std::string(44, 'x') + "\r\nz"},
        {"254 characters and the break go whole", "|" + std::string(254, 'y') + "\r\nz", "<F9>",
         "|z"},
        {"255 characters leave the LF", "|" + std::string(255, 'y') + "\r\nz", "<F9>", "|\nz"},
        {"F9 then F10 restores", "a\r\nb|b\r\nc", "<F9><F10>", "a\r\n|bb\r\nc"},
        {"F10 again inserts a second copy", "a\r\nb|b\r\nc", "<F9><F10><F10>",
         "a\r\n|bb\r\nbb\r\nc"},
        {"F10 before any F9 does nothing", "a|b", "<F10>", "a|b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness::Run run = harness::edit(c.before, c.keys);
        EXPECT_EQ(run.textWithCursor(), c.after);
        EXPECT_TRUE(harness::invariantsHold(*run.editor));
    }
    // The following line moves up into the deleted line's place, so the cursor stays on row 2.
    harness::Run row = harness::edit("a\r\nb\r\nc|\r\nd", "<F9>");
    EXPECT_EQ(row.editor->view.row, 2);
}

TEST(LineDelete, UndeleteWithoutRoomOnlyGoesHome) {
    TempFolder folder;
    // Fill the text to 65,535 bytes after deleting a line, then undelete.
    std::string text = "ab\r\n" + std::string(65529, 'z');
    // The text starts with 4 + 65,529 = 65,533 bytes. F9 takes 4 and the six digits bring it to
    // 65,535, which leaves no room for the 4 deleted bytes.
    harness::Run run = harness::edit(text, "<F9><C-PgDn><End>123456<F10>");
    EXPECT_EQ(run.text().size(), 65535u);
    // The remaining text is a single line, so its start is offset 0.
    EXPECT_EQ(run.editor->view.cursor, 0);
}

}  // namespace

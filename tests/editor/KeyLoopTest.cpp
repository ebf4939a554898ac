// The key loop: drawing put off while keys are typed ahead (the whole area, a typed line), the
// match taken off at the next key, the block following the cursor, and the two commands that
// abandon the text.
#include <gtest/gtest.h>

#include <string>

#include "support/Harness.h"

namespace {

using harness::TempFolder;

TEST(KeyLoop, TypedAheadKeysPutOffTheFullRedraw) {
    TempFolder folder;
    const std::string text = harness::numberedLines(60);
    // Ten Down keys typed ahead on the last row: the area moves once, after the tenth, by ten
    // rows, and only the ten rows it brought in are drawn.
    harness::edit(text, "<23xDown><pause>");
    unsigned long before = scripted::cellStores();
    size_t callsBefore = scripted::calls().size();
    harness::Run ten = harness::edit(text, "<23xDown><pause><10xDown>");
    unsigned long drawn = scripted::cellStores() - before;
    EXPECT_EQ(drawn, 10u * 80u);
    const auto& calls = scripted::calls();
    ASSERT_EQ(calls.size(), callsBefore + 1);
    EXPECT_EQ(calls.back(), "scroll(0,23,10,17)");
    EXPECT_EQ(ten.trimmedRow(0), "line11");
    EXPECT_EQ(ten.trimmedRow(23), "line34");

    // From row 0 they draw nothing; the hardware cursor moves a row with each.
    harness::edit(text, "");
    unsigned long start = scripted::cellStores();
    harness::Run fromTop = harness::edit(text, "<10xDown>");
    EXPECT_EQ(scripted::cellStores(), start);
    const auto& moves = scripted::cursorHistory();
    ASSERT_GE(moves.size(), 11u);
    for (unsigned i = 0; i <= 10; ++i) {
        EXPECT_EQ(moves[moves.size() - 11 + i].row, i);
    }
}

TEST(KeyLoop, TypedAheadCharactersDrawTheirRowOnce) {
    TempFolder folder;
    const std::string text = harness::numberedLines(60);
    harness::edit(text, "<Down><pause>");
    unsigned long prefix = scripted::cellStores();
    harness::Run typed = harness::edit(text, "<Down><pause>abc");
    EXPECT_EQ(scripted::cellStores() - prefix, 80u);  // once, after the third
    EXPECT_EQ(typed.trimmedRow(1), "abcline2");
    // Another key's command comes after the row is drawn: Down leaves it, drawn as typed.
    harness::Run left = harness::edit(text, "<Down><pause>ab<Down>");
    EXPECT_EQ(scripted::cellStores() - prefix, 80u);
    EXPECT_EQ(left.trimmedRow(1), "abline2");
    EXPECT_EQ(left.editor->view.row, 2);
}

TEST(KeyLoop, MarkingRedrawsTheRowOrTheArea) {
    TempFolder folder;
    harness::edit("abcdef\r\nghijkl", "<F4><pause>");
    unsigned long base = scripted::cellStores();
    harness::Run along = harness::edit("abcdef\r\nghijkl", "<F4><pause><Right>");
    EXPECT_EQ(scripted::cellStores() - base, 80u);  // that row only
    EXPECT_EQ(scripted::cell(0, 0).attribute, 0x70);
    EXPECT_EQ(scripted::cell(0, 1).attribute, 0x17);
    harness::Run down = harness::edit("abcdef\r\nghijkl", "<F4><pause><Down>");
    EXPECT_EQ(scripted::cellStores() - base, 24u * 80u);  // the whole area
    EXPECT_EQ(scripted::cell(0, 5).attribute, 0x70);
    EXPECT_EQ(scripted::cell(1, 0).attribute, 0x17);
    EXPECT_EQ(down.editor->block.blockEnd, 8);
}

TEST(KeyLoop, AbortAndNewFileAskFirst) {
    TempFolder folder;
    harness::Run no = harness::edit("text", "<F1>n");
    EXPECT_FALSE(no.end.processEnded);
    EXPECT_EQ(no.text(), "text");
    EXPECT_EQ(no.row(24).substr(0, 7), "F1ABORT");
    for (const char* yes : {"<pause><F1>y", "<pause><F1>Y"}) {
        harness::Run quit = harness::edit("text", yes);
        EXPECT_TRUE(quit.end.processEnded);
        EXPECT_EQ(quit.end.exitCode, 0);
        // exitEditor: the status row cleared in the start-up colours, the cursor on the last
        // text row, the text rows left as they were.
        EXPECT_EQ(quit.row(24), std::string(80, ' '));
        EXPECT_EQ(scripted::cell(24, 0).attribute, 0x07);
        EXPECT_EQ(quit.trimmedRow(0), "text");
        EXPECT_EQ(scripted::hardwareCursor().row, 23);
    }
    harness::Run question = harness::edit("text", "<F1><pause>");
    EXPECT_EQ(question.trimmedRow(24), "Lose Changes (Y/N)?");

    harness::Run fresh = harness::edit("ab\r\ncd|", "<F4><Left><F5><C-F2>y");
    EXPECT_EQ(fresh.text(), "");
    EXPECT_STREQ(fresh.editor->mainName, "");
    EXPECT_EQ(fresh.editor->view.cursor, 0);
    harness::Run paste = harness::edit("ab\r\ncd|", "<F4><Left><F5><C-F2>y<F6>");
    EXPECT_EQ(paste.text(), "d");  // the paste buffer survives
}

TEST(KeyLoop, BreakOnlyRedraws) {
    TempFolder folder;
    harness::edit("abc", "<pause>");
    unsigned long base = scripted::cellStores();
    harness::Run run = harness::edit("abc", "<pause><break>x");
    EXPECT_EQ(run.text(), "xabc");
    // The break posts a full redraw, which covers the typed row too.
    EXPECT_EQ(scripted::cellStores() - base, 24u * 80u);
}

TEST(KeyLoop, RandomKeysKeepTheInvariants) {
    TempFolder folder;
    const char* keys[] = {"<Up>",    "<Down>", "<Left>",   "<Right>",  "<Home>",   "<End>",
                          "<PgUp>",  "<PgDn>", "<C-PgUp>", "<C-PgDn>", "<C-Left>", "<C-Right>",
                          "<Enter>", "<Del>",  "<BS>",     "<Tab>",    "x",        "<x0D>",
                          "<x0A>",   "<Ins>",  "<F4>",     "<F2>",     "<F5>",     "<F6>",
                          "<F9>",    "<F10>",  "<pause>"};
    unsigned seed = 12345;
    for (int round = 0; round < 40; ++round) {
        std::string script;
        for (int i = 0; i < 60; ++i) {
            seed = seed * 1103515245u + 12345u;
            script += keys[(seed >> 16) % (sizeof keys / sizeof keys[0])];
        }
        SCOPED_TRACE(script);
        harness::Run run =
            harness::edit("ab\r\n\tcd\r\r\n\nef\r\n" + harness::numberedLines(30), script);
        EXPECT_LE(run.editor->view.cursor, run.editor->text.length);
        EXPECT_LE(run.editor->view.row, 23);
        EXPECT_EQ(run.editor->text.lineStart(run.editor->view.top), run.editor->view.top);
    }
}

}  // namespace

namespace {

TEST(KeyLoop, AResizeKeepsTheCursorRowOnTheScreen) {
    harness::TempFolder folder;
    const std::string text = harness::numberedLines(60);
    harness::Run run = harness::edit(text, "<20xDown><resize:40x10>");
    EXPECT_EQ(run.editor->screen.screenColumns, 40);
    EXPECT_EQ(run.editor->screen.lastTextRow, 8);
    EXPECT_EQ(run.editor->view.row, 8);
    EXPECT_EQ(run.trimmedRow(8), "line21");
    EXPECT_EQ(run.row(9).substr(0, 8), "F1ABORT ");
    EXPECT_EQ(scripted::cell(9, 39).character, 'I');
    EXPECT_TRUE(harness::invariantsHold(*run.editor));
    harness::Run wider = harness::edit(text, "<resize:120x40>");
    EXPECT_EQ(wider.trimmedRow(37), "line38");
    EXPECT_EQ(scripted::cell(39, 119).character, 'I');
}

}  // namespace

// Undo and redo of every command that changes the text, the journal's bounds, and what undo
// leaves alone.
#include <gtest/gtest.h>

#include "support/Harness.h"

namespace {

using harness::TempFolder;

struct UndoCase {
    const char* name;
    std::string before;  // '|' marks where the cursor starts
    const char* keys;    // the command, with what it asks for
    std::string undone;  // after one Ctrl-F10: the text and where the cursor is
    std::string redone;  // after Ctrl-F9 as well: the command's own result
};

// One row a command. The cursor of `undone` is where it stood when the command began, or for a
// replacement at the match it went to.
const UndoCase kCommands[] = {
    {"a run of typing is one step", "ab|cd", "xyz", "ab|cd", "abxyz|cd"},
    {"Backspaces in the run go with it", "ab|cd", "xy<BS>z<BS><BS><BS>q", "ab|cd", "aq|cd"},
    {"a run of Backspaces", "abc|d", "<BS><BS>", "abc|d", "a|d"},
    {"Ctrl-Backspace", "abc|d", "<C-BS>", "abc|d", "ab|d"},
    {"Backspace joining lines", "ab\r\n|cd", "<BS>", "ab\r\n|cd", "ab|cd"},
    {"overwriting", "|abc\r\n", "<Ins>xy", "|abc\r\n", "xy|c\r\n"},
    {"Del", "a|bc", "<Del>", "a|bc", "a|c"},
    {"Del joining lines", "ab|\r\ncd", "<Del>", "ab|\r\ncd", "ab|cd"},
    {"Enter", "ab|cd", "<Enter>", "ab|cd", "ab\r\n|cd"},
    {"cut", "|l1\r\nl2\r\nl3", "<F4><Down><F2>", "l1\r\n|l2\r\nl3", "|l2\r\nl3"},
    {"paste", "|ab", "<F4><Right><F5><End><F6>", "ab|", "aba|"},
    {"delete line", "l1\r\nl|2\r\nl3", "<F9>", "l1\r\nl|2\r\nl3", "l1\r\n|l3"},
    {"undelete", "l1\r\n|l2\r\n", "<F9><F10>", "l1\r\n|", "l1\r\n|l2\r\n"},
    {"a replacement", "|one two one", "<S-F8>one<Enter>1<Enter>y", "one two |one", "one two |1"},
    {"merge", "a|b", "<C-F6>M.TXT<Enter>", "a|b", "azz\r\n|b"},
    {"each replacement is a step", "|x one one", "<S-F8>one<Enter>1<Enter>y<C-F8>y", "x 1 |one",
     "x 1 |1"},
    {"a TAB and a control character", "a|", "<Tab><C-A>", "a|", "a\t\x01|"},
};

TEST(Undo, EveryCommandIsTakenBackAndMadeAgain) {
    TempFolder folder;
    harness::writeFile("M.TXT", "zz\r\n");
    for (const UndoCase& c : kCommands) {
        SCOPED_TRACE(c.name);
        harness::Run undone = harness::edit(c.before, std::string(c.keys) + "<C-F10>");
        EXPECT_EQ(undone.textWithCursor(), c.undone);
        EXPECT_TRUE(harness::invariantsHold(*undone.editor));
        harness::Run redone = harness::edit(c.before, std::string(c.keys) + "<C-F10><C-F9>");
        EXPECT_EQ(redone.textWithCursor(), c.redone);
        EXPECT_TRUE(harness::invariantsHold(*redone.editor));
        harness::Run again = harness::edit(c.before, std::string(c.keys) + "<C-F10><C-F9><A-BS>");
        EXPECT_EQ(again.textWithCursor(), c.undone) << "Alt-Backspace undoes too";
        EXPECT_EQ(scripted::beeps(), 0u);
    }
}

TEST(Undo, StepsGoBackNewestFirstToTheTextAsLoaded) {
    TempFolder folder;
    const std::string keys = "ab<Left>c<Enter><F9><Del>x<BS><BS>";
    harness::Run edited = harness::edit("|first\r\nsecond\r\n", keys);
    // Steps: "ab", "c", Enter, F9, Del, the Backspace joining lines (the run of "x" and a
    // Backspace changed nothing and is no step).
    const char* expected[] = {
        "ac\r\n|econd\r\n",        "ac\r\n|second\r\n",      "ac\r\n|bfirst\r\nsecond\r\n",
        "ac|bfirst\r\nsecond\r\n", "a|bfirst\r\nsecond\r\n", "|first\r\nsecond\r\n"};
    std::string undos;
    for (const char* text : expected) {
        undos += "<C-F10>";
        harness::Run run = harness::edit("|first\r\nsecond\r\n", keys + undos);
        EXPECT_EQ(run.textWithCursor(), text) << undos;
        EXPECT_FALSE(run.editor->textChanged() && std::string(text) == "|first\r\nsecond\r\n");
        EXPECT_EQ(scripted::beeps(), 0u);
    }
    harness::Run beyond = harness::edit("|first\r\nsecond\r\n", keys + undos + "<C-F10>");
    EXPECT_EQ(beyond.textWithCursor(), "|first\r\nsecond\r\n");
    EXPECT_EQ(scripted::beeps(), 1u);  // nothing more to take back
    harness::Run all = harness::edit("|first\r\nsecond\r\n", keys + undos + "<6xC-F9>");
    EXPECT_EQ(all.text(), edited.text());
    EXPECT_EQ(all.editor->view.cursor, edited.editor->view.cursor);
    harness::Run more = harness::edit("|first\r\nsecond\r\n", keys + undos + "<7xC-F9>");
    EXPECT_EQ(scripted::beeps(), 1u);  // nothing more to make again
}

TEST(Undo, UndoneToTheLoadedBytesTheTextIsUnchanged) {
    TempFolder folder;
    harness::Run typed = harness::edit("ab|", "x");
    EXPECT_TRUE(typed.editor->textChanged());
    harness::Run undone = harness::edit("ab|", "x<C-F10>");
    EXPECT_FALSE(undone.editor->textChanged());
    harness::Run redone = harness::edit("ab|", "x<C-F10><C-F9>");
    EXPECT_TRUE(redone.editor->textChanged());
    // A character typed and rubbed out again changed nothing: no step, no change.
    harness::Run rubbed = harness::edit("ab|", "x<BS>");
    EXPECT_FALSE(rubbed.editor->textChanged());
    harness::Run nothing = harness::edit("ab|", "x<BS><C-F10>");
    EXPECT_EQ(scripted::beeps(), 1u);
    EXPECT_EQ(nothing.textWithCursor(), "ab|");
}

// F10 before any F9 inserts nothing: no change, so undo goes on past it.
TEST(Undo, ACommandThatChangesNothingIsNoStep) {
    TempFolder folder;
    harness::Run run = harness::edit("ab|", "x<F10><C-F10>");
    EXPECT_EQ(run.textWithCursor(), "ab|");
    EXPECT_EQ(scripted::beeps(), 0u);
    EXPECT_FALSE(run.editor->textChanged());
}

TEST(Undo, RedoHoldsUntilTheNextChange) {
    TempFolder folder;
    harness::Run run = harness::edit("ab|", "x<Left>y<C-F10>z<C-F9>");
    EXPECT_EQ(run.textWithCursor(), "abz|x");
    EXPECT_EQ(scripted::beeps(), 1u);
    // A key that changes nothing keeps what can be made again.
    harness::Run moved = harness::edit("ab|", "x<C-F10><Left><F4><F4><C-F3><C-F9>");
    EXPECT_EQ(moved.textWithCursor(), "abx|");
    EXPECT_EQ(scripted::beeps(), 0u);
}

TEST(Undo, AMoveEndsARunOfTyping) {
    TempFolder folder;
    harness::Run run = harness::edit("ab|", "x<Left><Right>y<C-F10>");
    EXPECT_EQ(run.textWithCursor(), "abx|");
}

// Undo switches marking off and leaves the paste buffer, the deleted line and the name alone.
TEST(Undo, LeavesThePasteBufferTheDeletedLineAndTheName) {
    TempFolder folder;
    harness::Run run =
        harness::edit("|l1\r\nl2\r\n", "<F9><F4><Right><F5><F4><Right><C-F10><C-F10>");
    Editor& e = *run.editor;
    EXPECT_EQ(run.text(), "l1\r\nl2\r\n");
    EXPECT_FALSE(e.block.markActive);
    EXPECT_EQ(e.paste.pasteLength, 1);
    EXPECT_EQ(e.deleted.deletedLineLength, 4);
    EXPECT_STREQ(e.mainName, "T.TXT");
    EXPECT_EQ(scripted::beeps(), 1u);  // the second undo had nothing left
}

TEST(Undo, OpeningAnotherTextEmptiesTheJournalSavingKeepsIt) {
    TempFolder folder;
    harness::writeFile("O.TXT", "other");
    harness::Run opened = harness::edit("|ab", "x<C-F1><5xBS>O.TXT<Enter><C-F10>");
    EXPECT_EQ(opened.text(), "other");
    EXPECT_EQ(scripted::beeps(), 1u);
    harness::Run missing = harness::edit("|ab", "x<C-F1><5xBS>NONE.TXT<Enter><C-F10>");
    EXPECT_EQ(missing.text(), "xab");
    EXPECT_EQ(scripted::beeps(), 1u);
    harness::Run emptied = harness::edit("|ab", "x<C-F2>yq<C-F10>");
    EXPECT_EQ(emptied.text(), "");
    EXPECT_EQ(scripted::beeps(), 0u);  // the run "q" after Ctrl-F2 is undone, nothing before it
    harness::Run beyond = harness::edit("|ab", "x<C-F2>yq<C-F10><C-F10>");
    EXPECT_EQ(scripted::beeps(), 1u);
    harness::Run kept = harness::edit("|ab", "x<C-F2>n<C-F10>");
    EXPECT_EQ(kept.text(), "ab");  // Ctrl-F2 answered N empties nothing
    harness::Run saved = harness::edit("|ab", "x<C-F7><Enter><C-F10>");
    EXPECT_EQ(saved.text(), "ab");
    EXPECT_EQ(harness::readFile("T.TXT"), "xab");
}

TEST(Undo, TheViewFollowsTheChange) {
    TempFolder folder;
    std::string text = harness::numberedLines(100);
    harness::Run run = harness::edit("|" + text, "x<C-PgDn><C-F10>");
    Editor& e = *run.editor;
    EXPECT_EQ(e.view.cursor, 0);
    EXPECT_EQ(run.trimmedRow(e.view.row), "line1");
    EXPECT_TRUE(harness::invariantsHold(e));
    // On the screen already: the view stays.
    harness::Run near = harness::edit("|" + text, "<5xDown>x<Up><Up><C-F10>");
    EXPECT_EQ(near.editor->view.top, 0);
    EXPECT_EQ(near.editor->view.row, 5);
    EXPECT_EQ(near.trimmedRow(5), "line6");
}

// The journal holds what its area holds: the oldest steps go, and a step larger than the whole
// area is not kept, so undo stops before it.
TEST(Undo, TheJournalIsBounded) {
    TempFolder folder;
    scripted::Faults small;
    small.journalBytes = 256;
    std::string runs;
    for (int i = 0; i < 40; ++i) {
        runs += "ab<Left>";  // a step of 2 bytes and a move, 40 times: more than 256 bytes
    }
    harness::Run bounded = harness::edit("|", runs + "<40xC-F10>", small);
    EXPECT_GT(bounded.text().size(), 0u);  // the oldest steps went
    EXPECT_GT(scripted::beeps(), 0u);
    EXPECT_EQ(bounded.text().find_first_not_of("ab"), std::string::npos);
    harness::Run newest = harness::edit("|", runs + "<C-F10>", small);
    EXPECT_EQ(newest.text().size(), 78u);  // the newest step is still there
    EXPECT_EQ(scripted::beeps(), 0u);

    std::string big(300, 'p');
    harness::writeFile("BIG.TXT", big);
    harness::Run tooBig = harness::edit("x|", "y<C-F6>BIG.TXT<Enter><C-F10>", small);
    EXPECT_EQ(tooBig.text(), "xy" + big);
    EXPECT_EQ(scripted::beeps(), 1u);  // not kept, and neither is anything before it
}

// A DOS machine without a free 64 KiB block has no journal: the keys beep, editing goes on.
TEST(Undo, WithoutMemoryForAJournalTheKeysBeep) {
    TempFolder folder;
    scripted::Faults none;
    none.journalBytes = 0;
    harness::Run run = harness::edit("ab|", "x<Enter>y<C-F10><A-BS><C-F9>z", none);
    EXPECT_EQ(run.textWithCursor(), "abx\r\nyz|");
    EXPECT_EQ(scripted::beeps(), 3u);
    EXPECT_TRUE(harness::invariantsHold(*run.editor));
}

// ---- Where am I, go to a line, the keys -----------------------------------------------------

TEST(Position, ShownUntilTheNextKeyWhichActs) {
    TempFolder folder;
    harness::Run run = harness::edit("l1\r\nl2\t|x\r\nl3\r\n", "<C-F3>");
    EXPECT_EQ(run.trimmedRow(24), " Line 2 of 4  Col 9  T.TXT");
    EXPECT_EQ(scripted::cell(24, 1).attribute, 0x70);
    harness::Run next = harness::edit("l1\r\nl2\t|x\r\nl3\r\n", "<C-F3>q");
    EXPECT_EQ(next.trimmedRow(24).substr(0, 7), "F1ABORT");
    EXPECT_EQ(next.textWithCursor(), "l1\r\nl2\tq|x\r\nl3\r\n");
    harness::Run unnamed = harness::start(scripted::Machine{}, "<C-F3>");
    EXPECT_EQ(unnamed.trimmedRow(24), " Line 1 of 1  Col 1");
    // A name longer than the widest row is cut where the line has no more room.
    std::string longName;
    for (int i = 0; i < 6; ++i) {
        longName += std::string(40, static_cast<char>('a' + i)) + "/";
    }
    longName += "LONG.TXT";
    harness::Run cut = harness::start(harness::machineOn(longName), "<C-F3>");
    EXPECT_EQ(cut.trimmedRow(24), " Line 1 of 1  Col 1  " + longName.substr(0, 59));
}

// The line count kept between presses of Ctrl-F3 and Ctrl-F4 is checked against a full count
// before every key (support/Invariants): random commands of every kind between the presses.
TEST(Position, TheLineCountKeptIsNeverWrong) {
    TempFolder folder;
    harness::writeFile("B.TXT", "b1\r\nb2\r\n\r\nb4");
    harness::writeFile("M.TXT", "m1\r\n\r\nm3\r\n");
    const char* commands[] = {"<C-F3>",
                              "<C-F3>",
                              "<C-F3>",
                              "<C-F4>1<Enter>",
                              "<C-F4>7<Enter><C-F3>",
                              "<C-F4>999<Enter>",
                              "<C-F4>0<Enter>",
                              "<C-F4>3<Enter><C-F3>",
                              "<Up>",
                              "<Down>",
                              "<PgUp>",
                              "<PgDn>",
                              "<C-PgUp>",
                              "<C-PgDn>",
                              "<Home>",
                              "<End>",
                              "<Left>",
                              "<Right>",
                              "x",
                              "<Enter>",
                              "<Enter>",
                              "<BS>",
                              "<Del>",
                              "<Tab>",
                              "<Ins>",
                              "<F4>",
                              "<F2>",
                              "<F5>",
                              "<F6>",
                              "<F6>",
                              "<F9>",
                              "<F10>",
                              "<C-F10>",
                              "<C-F10>",
                              "<A-BS>",
                              "<C-F9>",
                              "<C-F9>",
                              "<F8>e<Enter>",
                              "<C-F8>",
                              "<S-F8>ne<Enter>NE<Enter>y",
                              "<S-F9>e<Enter>E<Enter>y",
                              "<S-F9>n<Enter><Enter>y",
                              "<C-F6>M.TXT<Enter>",
                              "<C-F1><BS><BS><BS><BS><BS>B.TXT<Enter>",
                              "<C-F1><BS><BS><BS><BS><BS>T.TXT<Enter>",
                              "<pause>"};
    unsigned seed = 2027;
    for (int round = 0; round < 30; ++round) {
        harness::writeFile("T.TXT",
                           "one\r\ntwo\r\n\r\nthree\r\nfour\r\n" + harness::numberedLines(30));
        std::string script;
        for (int i = 0; i < 80; ++i) {
            seed = seed * 1103515245u + 12345u;
            script += commands[(seed >> 16) % (sizeof commands / sizeof commands[0])];
        }
        SCOPED_TRACE(script);
        // Whenever the position is shown: the line and the lines a count from the start gives.
        auto shownAsCounted = [](size_t) {
            std::string shown = scripted::rowText(24);
            if (shown.rfind(" Line ", 0) != 0) {
                return;
            }
            const TextBuffer& t = harness::runningEditor().text;
            std::string bytes(t.length, '\0');
            t.copyOut(reinterpret_cast<uint8_t*>(&bytes[0]), 0, t.length);
            size_t start = t.lineStart(harness::runningEditor().view.cursor);
            unsigned line = 1;
            unsigned lines = 1;
            for (size_t p = bytes.find("\r\n"); p != std::string::npos;
                 p = bytes.find("\r\n", p + 2)) {
                ++lines;
                line += p + 2 <= start ? 1u : 0u;
            }
            std::string counted =
                " Line " + std::to_string(line) + " of " + std::to_string(lines) + " ";
            EXPECT_EQ(shown.substr(0, counted.size()), counted);
        };
        harness::Run run = harness::start(harness::machineOn("T.TXT"), script + "<C-F3><pause>",
                                          scripted::Faults{}, shownAsCounted);
        EXPECT_TRUE(harness::invariantsHold(*run.editor));
    }
}

TEST(GoToLine, GoesToTheStartOfTheLine) {
    TempFolder folder;
    std::string text = harness::numberedLines(100);
    struct Case {
        const char* name;
        const char* keys;
        Offset lineStart;  // of the line the cursor is on, by its number
        uint8_t row;
    } cases[] = {
        {"a line on the screen stays where it is", "<C-F4>10<Enter>", 9, 9},
        {"a line below the screen comes to the top", "<C-F4>50<Enter>", 49, 0},
        {"past the last line: the last (empty) line", "<C-F4>999<Enter>", 101, 0},
        {"blanks around the number", "<C-F4> 3 <Enter>", 2, 2},
        {"0 is the first line", "<C-PgDn><C-F4>0<Enter>", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness::Run run = harness::edit("ab|c\r\n" + text, std::string("<C-Right>") + c.keys);
        Editor& e = *run.editor;
        EXPECT_EQ(run.trimmedRow(24).substr(0, 7), "F1ABORT");
        EXPECT_EQ(e.view.horizontalOffset, 0);
        EXPECT_EQ(e.view.column, 0);
        EXPECT_EQ(e.view.row, c.row);
        EXPECT_EQ(e.view.cursor, e.text.lineStart(e.view.cursor));
        // Which line: count the breaks before the cursor.
        Offset lines = 0;
        for (Offset p = 0; p + 1 < e.view.cursor; ++p) {
            lines = static_cast<Offset>(lines + (e.text.breakAt(p) ? 1 : 0));
        }
        EXPECT_EQ(lines, c.lineStart);
        EXPECT_TRUE(harness::invariantsHold(e));
    }
    for (const char* keys :
         {"<C-F4><Enter>", "<C-F4>12x<Enter>", "<C-F4>-3<Enter>", "<C-F4>40<Esc><Enter>"}) {
        SCOPED_TRACE(keys);
        harness::Run run = harness::edit("ab|c\r\n" + text, keys);
        EXPECT_EQ(run.textWithCursor().find('|'), 2u);
        EXPECT_EQ(run.editor->view.row, 0);
        EXPECT_EQ(run.trimmedRow(24).substr(0, 7), "F1ABORT");
    }
    harness::Run prompt = harness::edit("ab|c", "<C-F4>12");
    EXPECT_EQ(prompt.row(24).substr(0, 14), " Go to line : ");
}

TEST(KeysScreen, ShowsEveryKeyUntilTheNextKeyWhichIsOnlyTaken) {
    TempFolder folder;
    harness::Run shown = harness::edit("hello|", "<S-F1>");
    EXPECT_EQ(shown.row(0).substr(0, 8), " Moving ");
    EXPECT_EQ(scripted::cell(0, 1).attribute, 0x70);
    std::string all;
    for (unsigned r = 0; r < 24; ++r) {
        all += shown.row(r) + "\n";
    }
    for (const char* key : {" Left, Right  a character", "Ctrl-F10, Alt-Backspace undo a change",
                            "Ctrl-F9", "Ctrl-F3", "Ctrl-F4", "Shift-F1", " Leaving ", "F1 "}) {
        EXPECT_NE(all.find(key), std::string::npos) << key << "\n" << all;
    }
    EXPECT_EQ(shown.row(0).substr(40, 8), " Blocks ") << all;  // the second pane
    EXPECT_EQ(scripted::cell(1, 1).attribute, 0x1F);           // a key, bright
    harness::Run back = harness::edit("hello|", "<S-F1><F1>");
    EXPECT_EQ(back.trimmedRow(0), "hello");
    EXPECT_FALSE(back.end.processEnded);  // F1 was only taken
    EXPECT_EQ(back.textWithCursor(), "hello|");
}

}  // namespace

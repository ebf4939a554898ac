// The real program starting in a pseudo-terminal: the first screen cell by cell with its
// colours and glyphs, the command line, the terminals it refuses, the messages that end it.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "PtyTerminal.h"

namespace {

using e2e::CellView;
using e2e::Folder;
using e2e::in;
using e2e::Options;
using e2e::PtyTerminal;

const char kStatus[] =
    "F1ABORT F2CUT F3PRINT F4MARK F5COPY F6PASTE F7EXIT F8FIND  F9DEL L F10UDEL L   I";

// Takes the last row from t.rows(), so it also serves the 43-row test. F10UDEL L is the last label
// of the row, and a wait that runs out comes back false for the caller's ASSERT.
bool statusShown(PtyTerminal& t) { return t.waitForText(t.rows() - 1, "F10UDEL L"); }

// ANSI palette indexes: blue 4, light grey (white) 7, black 0, red 1.
bool lightGreyOnBlue(const CellView& c) { return c.foreground == 7 && c.background == 4; }
// The key labels of the status row use this pair, the text area's light grey and blue being the
// other one checked here.
bool blackOnLightGrey(const CellView& c) { return c.foreground == 0 && c.background == 7; }

TEST(TerminalStartup, FirstScreenCellByCell) {
    Folder folder;
    // Row 1 of the file holds bytes 01h, 04h and B0h, which have to appear as the PC's glyphs for
    // them: a face, a diamond and light shading.
    folder.write("a.txt", std::string("Line one\r\n\x01\x04\xb0 glyphs\r\nlone\rCR\r\n"));
    PtyTerminal t({"a.txt"}, in(folder));
    ASSERT_TRUE(statusShown(t)) << t.row(24);
    t.settle();
    EXPECT_EQ(t.trimmedRow(0), "Line one");
    EXPECT_EQ(t.trimmedRow(1), "\u263a\u2666\u2591 glyphs");
    EXPECT_EQ(t.trimmedRow(2), "lone\u266aCR");  // a lone CR is shown, as the PC shows 0Dh
    EXPECT_EQ(t.row(24), kStatus);
    // Rows 0 to 23 are the text area. Blank cells are checked like the written ones, so blue must
    // reach the right edge and the rows below the text.
    for (int r = 0; r < 24; ++r) {
        for (int c = 0; c < 80; ++c) {
            CellView cell = t.cell(r, c);
            ASSERT_TRUE(lightGreyOnBlue(cell) && !cell.blink && !cell.reverse)
                << "row " << r << " column " << c << ": " << cell.foreground << "/"
                << cell.background;
        }
    }
    // The status row: F and digits light grey on blue, the labels black on light grey.
    std::string looks;
    // Reduces the row to one letter per cell: n for light grey on blue, r for black on light grey,
    // ? for anything else. One string comparison then shows in a failure which columns are off.
    for (int c = 0; c < 80; ++c) {
        CellView cell = t.cell(24, c);
        looks += lightGreyOnBlue(cell) ? 'n' : blackOnLightGrey(cell) ? 'r' : '?';
    }
    // F1ABORT gives nnrrrrr, and the blank with F2 after it gives nnn. The blank inside DEL L
    // belongs to its label, and so does the first of the two blanks after FIND, hence five r there
    // for a word of four letters.
    EXPECT_EQ(looks,
              "nnrrrrrnnnrrrnnnrrrrrnnnrrrrnnnrrrrnnnrrrrrnnnrrrrnnnrrrrrnnnrrrrrnnnnrrrrrrnnnn");
    EXPECT_EQ(t.cursorRow(), 0);
    EXPECT_EQ(t.cursorColumn(), 0);
    // F1 asks for confirmation even though nothing was edited, so the y is needed before the
    // program ends.
    t.send("\x1bOP");  // F1
    ASSERT_TRUE(t.waitForText(24, "Lose Changes (Y/N)?"));
    t.send("y");
    // Starts at a value the test does not expect, so the 0 below has to come from waitExit.
    int status = -1;
    ASSERT_TRUE(t.waitExit(status));
    EXPECT_EQ(status, 0);
}

TEST(TerminalStartup, OtherSizesAndNoFile) {
    Folder folder;
    Options o = in(folder);
    o.rows = 43;
    o.columns = 132;
    PtyTerminal t({}, o);
    ASSERT_TRUE(statusShown(t));
    t.settle();
    EXPECT_EQ(t.trimmedRow(42).substr(0, 77), std::string(kStatus).substr(0, 77));
    EXPECT_EQ(t.cell(42, 131).character, static_cast<uint32_t>('I'));
    // Row 41 is the last text row and column 131 the last column: the blue area has to grow in
    // both directions.
    EXPECT_TRUE(lightGreyOnBlue(t.cell(41, 131)));
    EXPECT_TRUE(lightGreyOnBlue(t.cell(0, 100)));
}

TEST(TerminalStartup, MonochromeWhenNoColorIsSet) {
    Folder folder;
    folder.write("a.txt", "find me\r\n");
    Options o = in(folder);
    o.environment = {"NO_COLOR=1"};
    PtyTerminal t({"a.txt"}, o);
    ASSERT_TRUE(statusShown(t));
    t.settle();
    CellView text = t.cell(0, 0);
    // -1 is no palette index: the cell keeps the terminal's own colours, and reverse video alone
    // marks labels and matches.
    EXPECT_EQ(text.foreground, -1);
    EXPECT_EQ(text.background, -1);
    EXPECT_FALSE(text.reverse);
    EXPECT_TRUE(t.cell(24, 2).reverse);   // "ABORT"
    EXPECT_FALSE(t.cell(24, 0).reverse);  // "F"
    t.send("\x1b[19~");                   // F8: find
    ASSERT_TRUE(t.waitForText(24, "SEARCH STRING>"));
    t.settle();
    t.send("me\r");
    // In "find me" the match covers columns 5 and 6. Column 4 is the blank before it, which must
    // stay plain.
    ASSERT_TRUE(t.waitFor([&] { return t.cell(0, 5).reverse; }));
    EXPECT_TRUE(t.cell(0, 5).blink);  // a match: reverse and blinking
    EXPECT_FALSE(t.cell(0, 4).reverse);
}

TEST(TerminalStartup, MatchBlinksRedOnLightGrey) {
    Folder folder;
    folder.write("a.txt", "find me\r\n");
    PtyTerminal t({"a.txt"}, in(folder));
    ASSERT_TRUE(statusShown(t));
    t.send("\x1b[19~");
    ASSERT_TRUE(t.waitForText(24, "SEARCH STRING>"));
    t.settle();
    t.send("me\r");
    ASSERT_TRUE(t.waitFor([&] { return t.cell(0, 5).blink; }));
    // The wait above looked at the m in column 5. The e in column 6 is examined here, so the
    // colours have to cover more than the first letter of the match.
    CellView match = t.cell(0, 6);
    EXPECT_EQ(match.foreground, 1);
    EXPECT_EQ(match.background, 7);
    EXPECT_TRUE(match.blink);
}

// The name is one argument, taken exactly as given: blanks, a leading one too, and after --
// anything that looks like an option.
TEST(TerminalStartup, CommandLineNameIsOneArgumentTakenExactly) {
    // The same word can be an option or a name: in the --exact case the first one is the option,
    // and the one after -- is the file to open.
    const struct {
        std::vector<std::string> arguments;
        const char* file;
    } cases[] = {
        {{"my notes.txt"}, "my notes.txt"},
        {{" notes.txt"}, " notes.txt"},
        {{"notes.txt "}, "notes.txt "},
        {{"./--help"}, "--help"},
        {{"--", "--help"}, "--help"},
        {{"--", "-h"}, "-h"},
        {{"--exact", "--", "--exact"}, "--exact"},
        {{"-"}, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Folder folder;
        // The file's text contains its own name, so the top row tells which file was opened.
        folder.write(c.file, std::string("this is ") + c.file + "\r\n");
        // A decoy: trimming the blanks of " notes.txt" or "notes.txt ", or splitting "my
        // notes.txt" at its blank, would lead to this file. It must also be unchanged after the
        // save.
        folder.write("notes.txt", "the wrong file\r\n");
        PtyTerminal t(c.arguments, in(folder));
        ASSERT_TRUE(t.waitForText(0, std::string("this is ") + c.file)) << t.row(0);
        t.send("!\x1b[18~");  // F7: saved under its own name
        ASSERT_TRUE(t.waitForText(24, "E-Save as: "));
        // Enter accepts the name the prompt offers, so the edited text landing in c.file shows
        // that the offered name was the exact one.
        t.send("\r");
        int status = -1;
        ASSERT_TRUE(t.waitExit(status));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(folder.read(c.file), std::string("!this is ") + c.file + "\r\n");
        EXPECT_EQ(folder.read("notes.txt"), "the wrong file\r\n");
    }
}

// What the command line cannot be: said on standard error with status 2, nothing opened or
// created, the terminal never touched.
TEST(TerminalStartup, CommandLineMistakesEndWithStatusTwo) {
    // An option after the name counts as a second file. Control bytes in a bad option are expected
    // as octal text, 1Bh as \033 and 07h as \007, so the message cannot act as an escape sequence.
    // The 5000-letter name is beyond what Unix file systems take for one name.
    const struct {
        std::vector<std::string> arguments;
        std::string said;
    } cases[] = {
        {{"notes.txt", "fstab"}, "pcpad: one file at a time\r\n"},
        {{"notes.txt", "--exact"}, "pcpad: one file at a time\r\n"},
        {{"--bogus"},
         "pcpad: unknown option '--bogus'\r\nTry 'pcpad --help' for more information.\r\n"},
        {{"-x", "notes.txt"},
         "pcpad: unknown option '-x'\r\nTry 'pcpad --help' for more information.\r\n"},
        {{"-\x1b]0;PWNED\x07"},
         "pcpad: unknown option '-\\033]0;PWNED\\007'\r\nTry 'pcpad --help' for more "
         "information.\r\n"},
        {{std::string(5000, 'n')}, "pcpad: " + std::string(5000, 'n') + ": File name too long\r\n"},
    };
    for (const auto& c : cases) {
        // Cut to 20 characters so that the 5000-letter name does not flood a failure report.
        SCOPED_TRACE(c.arguments[0].substr(0, 20));
        Folder folder;
        folder.write("notes.txt", "kept\r\n");
        PtyTerminal t(c.arguments, in(folder));
        int status = -1;
        ASSERT_TRUE(t.waitExit(status));
        t.settle();
        EXPECT_EQ(status, 2);
        // Compares the whole output, not a part of it: a single screen or colour sequence before
        // or after the message would fail here.
        EXPECT_EQ(t.output(), c.said);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"notes.txt"});
        EXPECT_EQ(folder.read("notes.txt"), "kept\r\n");
    }
}

// +LINE and +LINE,COLUMN before the name, as less, visudo and git hand them to an editor; after
// -- a name that begins with + is a name.
TEST(TerminalStartup, StartsOnTheLineTheCommandLineNames) {
    // Rows and columns are counted from 0 here and from 1 on the command line: +3,4 means row 2,
    // column 3. Numbers past the end are pulled back: the file ends in a line break, so +99,99
    // lands on the empty row 4 after it, where column 0 is the only place.
    const struct {
        std::vector<std::string> arguments;
        int row, column;
        const char* topRow;
    } cases[] = {
        {{"+3", "a.txt"}, 2, 0, "one"},
        {{"+3,4", "a.txt"}, 2, 3, "one"},
        {{"+", "a.txt"}, 3, 0, "one"},  // the last line of text
        {{"+99,99", "a.txt"}, 4, 0, "one"},
        {{"--exact", "+2,2", "--", "a.txt"}, 1, 1, "one"},
        {{"+9", "--", "+notes"}, 1, 0, "the notes"},
        {{"+5"}, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments.back());
        Folder folder;
        folder.write("a.txt", "one\r\ntwo\r\nthree\r\nfour\r\n");
        folder.write("+notes", "the notes\n");
        PtyTerminal t(c.arguments, in(folder));
        ASSERT_TRUE(statusShown(t));
        t.settle();
        // The whole file fits on the screen, so going to a line must move the cursor without
        // scrolling the first line away.
        EXPECT_EQ(t.trimmedRow(0), c.topRow);
        EXPECT_EQ(t.cursorRow(), c.row);
        EXPECT_EQ(t.cursorColumn(), c.column);
        t.send("\x1bOP");  // F1
        ASSERT_TRUE(t.waitForText(24, "Lose Changes (Y/N)?"));
        t.send("y");
        int status = -1;
        ASSERT_TRUE(t.waitExit(status));
        EXPECT_EQ(status, 0);
    }
}

TEST(TerminalStartup, BadLineNumberEndsWithStatusTwo) {
    // A number has to be digits to its end. strtol alone would accept the sign in +-3 and the
    // blank in "+ 3", and would stop without complaint at the x of +3x.
    for (const char* number : {"+x", "+-3", "+3x", "+3,", "+,3", "+3,4,5", "+ 3", "+3,x"}) {
        SCOPED_TRACE(number);
        Folder folder;
        folder.write("a.txt", "kept\r\n");
        PtyTerminal t({number, "a.txt"}, in(folder));
        int status = -1;
        ASSERT_TRUE(t.waitExit(status));
        t.settle();
        EXPECT_EQ(status, 2);
        EXPECT_EQ(t.output(), std::string("pcpad: bad line number '") + number + "'\r\n");
        EXPECT_EQ(folder.names(), std::vector<std::string>{"a.txt"});
    }
}

TEST(TerminalStartup, HelpAndVersionPrintAndSucceed) {
    const struct {
        const char* arguments;
        const char* expected;
    } cases[] = {{"--help", "Usage: pcpad [--exact] [+LINE[,COLUMN]] [--] [FILE]"},
                 {"-h", "Usage: pcpad [--exact] [+LINE[,COLUMN]] [--] [FILE]"},
                 {"--exact --help", "Usage: pcpad [--exact] [+LINE[,COLUMN]] [--] [FILE]"},
                 {"+3 --help", "Usage: pcpad [--exact] [+LINE[,COLUMN]] [--] [FILE]"},
                 {"--version", "pcpad " PCPAD_VERSION}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        Folder folder;
        // Standard input is /dev/null and standard output a pipe, so help and version have to work
        // with no terminal at all. The quotes keep a blank in the folder's path from splitting it.
        std::string command =
            "cd '" + folder.path() + "' && " + PCPAD_BINARY + " " + c.arguments + " </dev/null";
        FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char line[256] = {};
        ASSERT_NE(fgets(line, sizeof line, p), nullptr);
        // rfind with position 0 can match at the start and nowhere else, which makes it a test for
        // a prefix.
        EXPECT_EQ(std::string(line).rfind(c.expected, 0), 0u) << line;
        // Reads on to the end of the output. Closing the pipe while the program still writes could
        // end it with SIGPIPE and spoil the status checked next.
        while (fgets(line, sizeof line, p) != nullptr) {
        }
        EXPECT_EQ(pclose(p), 0);
        EXPECT_TRUE(folder.names().empty());  // -h is no file's name
    }
}

TEST(TerminalStartup, RefusesTerminalsWithoutAScreen) {
    Folder folder;
    for (const char* term : {"dumb", ""}) {
        SCOPED_TRACE(term);
        Options o = in(folder, term);
        if (*term == '\0') {
            o.environment = {"TERM"};
        }
        PtyTerminal t({"a.txt"}, o);
        int status = 0;
        ASSERT_TRUE(t.waitExit(status));
        EXPECT_EQ(status, 1);
        EXPECT_NE(t.output().find("pcpad: "), std::string::npos);
        // The first newline is also the last character. With empty output both sides would be the
        // largest size_t and agree, so the search for "pcpad: " above is needed as well.
        EXPECT_EQ(t.output().find('\n'), t.output().size() - 1);  // one line
    }
    // TERM names a capable terminal here, so the refusal has to come from the redirected input and
    // not from the terminal's type.
    FILE* p = popen(
        (std::string("TERM=xterm ") + PCPAD_BINARY + " x </dev/null 2>/dev/null").c_str(), "r");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(WEXITSTATUS(pclose(p)), 1);  // input is not a terminal
}

TEST(TerminalStartup, AnswersToItsQueriesDoNotReachTheShell) {
    Folder folder;
    // One byte more than the 65,533 that fit, so the program ends by itself soon after starting,
    // when answers to its queries may still be on their way.
    folder.write("big.txt", std::string(65534, 'x'));
    Options o = in(folder);
    o.underShell = true;
    PtyTerminal t({"big.txt"}, o);
    // This sequence turns automatic line wrap on; the test takes it as the sign that the program
    // is handing the screen back.
    ASSERT_TRUE(t.waitFor([&] { return t.output().find("\x1b[?7h") != std::string::npos; }));
    // Leaves time for late answers to arrive before the unread input is counted; counting at once
    // could miss them.
    t.settle(300);
    EXPECT_EQ(t.unreadInput(), 0);
}

// Said on the shell's screen, once it is back: the editor's goes away.
TEST(TerminalStartup, FileTooBigEndsWithItsMessageAndStatusOne) {
    Folder folder;
    folder.write("big.txt", std::string(65534, 'x'));
    Options o = in(folder);
    // Occupies row 0 of the shell's screen, so the two message lines must follow on rows 1 and 2
    // and leave the cursor on row 3.
    o.shellScreen = "$ pcpad big.txt\r\n";
    PtyTerminal t({"big.txt"}, o);
    int status = 0;
    ASSERT_TRUE(t.waitExit(status));
    t.settle();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(t.trimmedRow(0), "$ pcpad big.txt");
    EXPECT_EQ(t.trimmedRow(1), "pcpad: big.txt: File too big");
    EXPECT_EQ(t.trimmedRow(2), "pcpad: 65,534 bytes; at most 65,533 fit");
    EXPECT_EQ(t.cursorRow(), 3);
    // A cell well away from the messages has no background colour again, so none of the editor's
    // blue is left behind.
    EXPECT_EQ(t.cell(5, 5).background, -1);
    struct termios modes = t.modes();
    // Line input and echo must be on again, or the shell would be left with a terminal that does
    // not show what is typed.
    EXPECT_NE(modes.c_lflag & ICANON, 0u);
    EXPECT_NE(modes.c_lflag & ECHO, 0u);
}

}  // namespace

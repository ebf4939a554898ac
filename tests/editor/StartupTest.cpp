// Start-up: the command tail, loading and its limits, the services in order, the first screen,
// and the messages that end the process.
#include <gtest/gtest.h>

#include "support/Harness.h"

namespace {

using harness::TempFolder;

TEST(Startup, NameFromTheCommandTail) {
    TempFolder folder;
    // Only leading blanks are dropped: trailing ones stay in the name, and a tab is not a blank.
    // None of these files exists, so the text starts empty.
    const struct {
        const char* tail;
        const char* name;
    } cases[] = {
        {"", ""},
        {"    ", ""},
        {"   A.TXT", "A.TXT"},
        {" A.TXT  ", "A.TXT  "},
        {"\tA.TXT", "\tA.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        harness::Run run = harness::start(harness::machineOn(c.tail), "");
        EXPECT_STREQ(run.editor->mainName, c.name);
        EXPECT_EQ(run.editor->text.length, 0);
        EXPECT_FALSE(run.end.processEnded);
    }
}

// A hosted command line hands over the name itself: its blanks are all the name's.
TEST(Startup, NameThatIsTheWholeTail) {
    TempFolder folder;
    for (const char* tail : {" notes.txt", "  ", "my notes.txt ", "\tA.TXT"}) {
        SCOPED_TRACE(tail);
        scripted::Machine machine = harness::machineOn(tail);
        // With this set, two blanks are a name of two blanks; in the test above, a tail of blanks
        // alone gives an empty name.
        machine.tailIsName = true;
        harness::Run run = harness::start(machine, "");
        EXPECT_STREQ(run.editor->mainName, tail);
        EXPECT_FALSE(run.end.processEnded);
    }
}

TEST(Startup, ServicesInOrderWhenAFileLoads) {
    TempFolder folder;
    harness::writeFile("A.TXT", "hello");
    harness::start(harness::machineOn("A.TXT"), "");
    std::vector<std::string> services;
    for (const std::string& c : scripted::calls()) {
        // rfind with position 0 matches only at the start of the string, so this drops the calls
        // that begin with either word and keeps the order of the rest.
        if (c.rfind("bios", 0) != 0 && c.rfind("teletype", 0) != 0) {
            services.push_back(c);
        }
    }
    // Memory is allocated before the file is touched, and the vectors are set only after it is
    // closed. The read asks for 65,534 bytes, one more than the largest file that loads, so a full
    // count is enough to tell that a file is too big.
    const std::vector<std::string> expected = {
        "setVideoMode(3)", "egaInformation", "attributeUnderCursor", "shrink(168)",
        "allocate(1000)",  "allocate(1000)", "stamp(A.TXT)",         "open(A.TXT)",
        "read(65534)",     "close",          "getVector(24)",        "setVector(24)",
        "setVector(23)"};
    EXPECT_EQ(services, expected);
}

TEST(Startup, FirstScreenOfAFile) {
    TempFolder folder;
    harness::writeFile("A.TXT", "first\r\n\tsecond\r\n");
    harness::Run run = harness::start(harness::machineOn("A.TXT"), "");
    EXPECT_EQ(run.trimmedRow(0), "first");
    // The tab at the line's start fills columns 0 to 7, so the word begins at column 8.
    EXPECT_EQ(run.trimmedRow(1), "        second");
    EXPECT_EQ(run.trimmedRow(2), "");
    EXPECT_EQ(scripted::cell(0, 0).attribute, 0x17);
    // The last cell of the text area: rows 0 to 23 hold text and row 24 the key help, with the
    // insert indicator in its last column.
    EXPECT_EQ(scripted::cell(23, 79).attribute, 0x17);
    EXPECT_EQ(run.row(24).substr(0, 8), "F1ABORT ");
    EXPECT_EQ(scripted::cell(24, 79).character, 'I');
    EXPECT_EQ(scripted::hardwareCursor().row, 0);
    EXPECT_EQ(scripted::hardwareCursor().column, 0);
}

TEST(Startup, LoadLimits) {
    TempFolder folder;
    harness::writeFile("OK.TXT", std::string(65533, 'a'));
    harness::Run fits = harness::start(harness::machineOn("OK.TXT"), "");
    EXPECT_EQ(fits.editor->text.length, 65533);
    EXPECT_FALSE(fits.end.processEnded);

    harness::writeFile("BIG.TXT", std::string(65534, 'a'));
    harness::Run big = harness::start(harness::machineOn("BIG.TXT"), "");
    EXPECT_TRUE(big.end.processEnded);
    EXPECT_EQ(big.end.exitCode, 1);
    EXPECT_EQ(scripted::endLines(), "BIG.TXT: File too big\n65,534 bytes; at most 65,533 fit\n");
}

TEST(Startup, FailuresEndWithAMessageAndStatusOne) {
    TempFolder folder;
    harness::writeFile("A.TXT", "x");
    scripted::Faults noMemory;
    noMemory.refuseAllocation = 2;
    // The file exists and could be read, but the allocations come before it is opened, so the
    // message is about memory.
    harness::Run memory = harness::start(harness::machineOn("A.TXT"), "", noMemory);
    EXPECT_EQ(scripted::messages(), "Not enough memory");
    EXPECT_EQ(memory.end.exitCode, 1);

    scripted::Faults unreadable;
    // A file that is there but cannot be read ends the process, unlike a missing one, which starts
    // an empty text under its name.
    unreadable.readFails = true;
    harness::Run read = harness::start(harness::machineOn("A.TXT"), "", unreadable);
    EXPECT_EQ(scripted::messages(), "Read error");
    EXPECT_TRUE(read.end.processEnded);
    EXPECT_EQ(read.end.exitCode, 1);
}

// Here the failed open is not an error: no message is expected, and the editor goes on running.
TEST(Startup, MissingFileStartsEmptyAndKeepsItsName) {
    TempFolder folder;
    harness::Run run = harness::start(harness::machineOn("NEW.TXT"), "");
    EXPECT_STREQ(run.editor->mainName, "NEW.TXT");
    EXPECT_EQ(run.editor->text.length, 0);
    EXPECT_FALSE(run.end.processEnded);
}

// A hosted command line's +LINE,COLUMN: the line placed as Ctrl-F4 places it, the column
// landed on as vertical movement lands, the text scrolled sideways as far as shows it.
TEST(Startup, StartsOnTheLineAndColumnAsked) {
    TempFolder folder;
    std::string text = "a\tb\r\n" + std::string(300, 'x') + "\r\n";
    for (int n = 3; n <= 40; ++n) {
        text += "line" + std::to_string(n) + "\r\n";
    }
    harness::writeFile("A.TXT", text);
    const uint32_t line2 = 5;
    const uint32_t line3 = line2 + 302;
    const uint32_t line30 = static_cast<uint32_t>(text.find("line30"));
    const uint32_t line40 = static_cast<uint32_t>(text.find("line40"));
    const struct {
        uint32_t line, column;
        uint32_t cursor;
        uint8_t row, screenColumn, scroll;
    } cases[] = {
        {1, 1, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},                    // 0 counts as 1
        {3, 3, line3 + 2, 2, 2, 0},            // on the screen: on its row
        {1, 5, 1, 0, 1, 0},                    // inside the TAB: on it
        {1, 9, 2, 0, 8, 0},                    // just after it
        {1, 50, 3, 0, 9, 0},                   // past the line's end: its end
        {2, 80, line2 + 79, 1, 79, 0},         // the last column shown
        {2, 81, line2 + 80, 1, 72, 8},         // one more: one step sideways
        {2, 200, line2 + 199, 1, 79, 120},     //
        {2, 100000, line2 + 300, 1, 76, 224},  // the end, as far as it shows
        {24, 1, static_cast<uint32_t>(text.find("line24")), 23, 0, 0},  // the last text row
        {30, 1, line30, 0, 0, 0},                                // off the screen: the top row
        {1000, 1, static_cast<uint32_t>(text.size()), 0, 0, 0},  // past the last: the last
        {platform::kLastLine, 1, line40, 0, 0, 0},               // +: the last line of text
        {platform::kLastLine, 3, line40 + 2, 0, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + "," + std::to_string(c.column));
        scripted::Machine machine = harness::machineOn("A.TXT");
        machine.tailIsName = true;
        machine.startLine = c.line == 0 ? 1 : c.line;  // 0 in the machine names no start
        machine.startColumn = c.column;
        harness::Run run = harness::start(machine, "");
        const View& v = run.editor->view;
        EXPECT_EQ(v.cursor, c.cursor);
        EXPECT_EQ(v.row, c.row);
        EXPECT_EQ(v.column, c.screenColumn);
        EXPECT_EQ(v.desiredColumn, c.screenColumn);
        EXPECT_EQ(v.horizontalOffset, c.scroll);
        EXPECT_EQ(scripted::hardwareCursor().row, c.row);
        EXPECT_EQ(scripted::hardwareCursor().column, c.screenColumn);
        EXPECT_TRUE(harness::invariantsHold(*run.editor));
        EXPECT_FALSE(run.end.processEnded);
    }
    // A start with no file, or a missing one, is an empty text at its start.
    for (const char* name : {"", "NEW.TXT"}) {
        scripted::Machine machine = harness::machineOn(name);
        machine.tailIsName = true;
        machine.startLine = 5;
        machine.startColumn = 7;
        harness::Run run = harness::start(machine, "x");
        EXPECT_EQ(run.textWithCursor(), "x|");
    }
}

}  // namespace

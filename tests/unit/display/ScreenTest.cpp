// Screen set-up for each adapter, the status line cell by cell, and the prompt writer.
#include <gtest/gtest.h>

#include "display/Screen.h"
#include "support/Harness.h"

namespace {

// Each case hands a scripted machine to screenInit. The last text row is one less than the
// machine's second number, 42 giving 41, only when an EGA answers and is active; the other cases
// expect 23, even where that number is 42. The monochrome case expects a startup attribute of 0
// although its machine holds 0x07.
TEST(Screen, AdapterSetUp) {
    const struct {
        const char* name;
        scripted::Machine machine;
        bool waitForRetrace;
        uint8_t lastTextRow;
        platform::Segment video;
        uint8_t startupAttribute;
    } cases[] = {
        {"VGA, 25 rows", {80, 24, true, false, 0x3D4, 0x07, ""}, false, 23, 0xB800, 0x07},
        {"VGA, 43 rows", {80, 42, true, false, 0x3D4, 0x1E, ""}, false, 41, 0xB800, 0x1E},
        {"CGA: no EGA answers", {80, 42, false, false, 0x3D4, 0x07, ""}, true, 23, 0xB800, 0x07},
        {"EGA present, not active", {80, 42, true, true, 0x3D4, 0x07, ""}, true, 23, 0xB800, 0x07},
        {"monochrome", {80, 24, false, false, 0x3B4, 0x07, ""}, false, 23, 0xB000, 0x00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scripted::prepare(c.machine, {});
        Screen s;
        screenInit(s);
        EXPECT_EQ(s.waitForRetrace, c.waitForRetrace);
        EXPECT_EQ(s.lastTextRow, c.lastTextRow);
        EXPECT_EQ(s.videoSegment, c.video);
        EXPECT_EQ(s.startupAttribute, c.startupAttribute);
        // The flag must also govern writing: writeCell may read a port only when waitForRetrace is
        // set. The test compares "some reads" with "none", so the number of polls is left open.
        unsigned long readsBefore = scripted::portReads();
        writeCell(s, 0, 0, 'x', 0x17);
        EXPECT_EQ(scripted::portReads() > readsBefore, c.waitForRetrace);
        EXPECT_EQ(scripted::lastVideoSegment(), c.video);
    }
}

TEST(Screen, StatusLineCellByCell) {
    scripted::prepare(scripted::Machine{}, {});
    Screen s;
    drawStatusLine(s, true);
    EXPECT_EQ(scripted::rowText(24),
              "F1ABORT F2CUT F3PRINT F4MARK F5COPY F6PASTE F7EXIT F8FIND  F9DEL L F10UDEL L   I");
    std::string attrs;
    for (unsigned c = 0; c < 80; ++c) {
        attrs += scripted::cell(24, c).attribute == 0x70 ? 'r' : 'n';
    }
    // The reverse run of FIND is five cells long, columns 53 to 57, so it takes in the first of
    // the two blanks after the word.
    EXPECT_EQ(attrs,
              "nnrrrrrnnnrrrnnnrrrrrnnnrrrrnnnrrrrnnnrrrrrnnnrrrrnnnrrrrrnnnrrrrrnnnnrrrrrrnnnn");
    drawStatusLine(s, false);
    EXPECT_EQ(scripted::cell(24, 79).character, 'O');
}

TEST(Screen, PromptLeavesCursorAfterItAndClearsTheRest) {
    scripted::prepare(scripted::Machine{}, {});
    Screen s;
    drawStatusLine(s, true);
    // The status line drawn before leaves text and reverse cells in row 24 for the prompt to wipe.
    // The prompt has 19 characters, so it fills columns 0 to 18 and the cursor lands on 19.
    writePrompt(s, "Lose Changes (Y/N)?", 24, 0);
    EXPECT_EQ(scripted::hardwareCursor().row, 24);
    EXPECT_EQ(scripted::hardwareCursor().column, 19);
    EXPECT_EQ(scripted::cell(24, 18).attribute, 0x70);
    for (unsigned c = 19; c < 80; ++c) {
        EXPECT_EQ(scripted::cell(24, c).character, ' ');
        EXPECT_EQ(scripted::cell(24, c).attribute, 0x17);
    }
}

}  // namespace

// The keys screen (Shift-F1) at every size: one screen where it fits, the same cells as ever
// at 80x25, pages turned by PgDn and PgUp where it does not, every key readable on them, and
// drawn again when the display changes size while it is shown.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "support/Harness.h"

namespace {

using harness::TempFolder;

struct KeyLine {
    std::string keys;
    std::string brief;
};

// The keys and their short texts, as manual/keys.tsv gives them.
std::vector<KeyLine> tableKeys() {
    std::ifstream table(PCPAD_KEY_TABLE);
    std::vector<KeyLine> keys;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> fields;
        std::stringstream in(line);
        for (std::string field; std::getline(in, field, '\t');) {
            fields.push_back(field);
        }
        keys.push_back({fields[1], fields[3]});
    }
    return keys;
}

// A screen as it reads: pane after pane (40 columns each, or the whole width when narrower),
// each row's text with its blanks run together.
std::string reading(unsigned columns, unsigned textRows) {
    unsigned width = columns < 40 ? columns : 40;
    std::string all;
    for (unsigned left = 0; left + width <= columns; left += width) {
        for (unsigned r = 0; r < textRows; ++r) {
            all += " " + scripted::rowText(r).substr(left, width);
        }
    }
    std::string collapsed;
    for (char c : all) {
        if (c != ' ' || (!collapsed.empty() && collapsed.back() != ' ')) {
            collapsed += c;
        }
    }
    return collapsed + " ";
}

struct Shown {
    std::vector<std::string> pages;      // how each screen of keys reads, in turn
    std::vector<std::string> status;     // the status row under each
    std::vector<std::string> firstRows;  // the top row of each
};

// Shift-F1, then `turns` PgDn keys and `more`, then Esc and x: each screen shown while the keys
// screen waits for a key (before each of those but x). Esc is only taken, x is typed.
Shown showKeys(uint16_t columns, uint8_t rows, int turns, const std::string& more = "") {
    scripted::Machine m = harness::machineOn("T.TXT");
    m.columns = columns;
    m.rowsMinusOne = static_cast<uint8_t>(rows - 1);
    harness::writeFile("T.TXT", "hello\r\n");
    std::string keys = "<S-F1>";
    for (int i = 0; i < turns; ++i) {
        keys += "<PgDn>";
    }
    Shown shown;
    size_t inside = 1 + static_cast<size_t>(turns) + scripted::parseKeys(more).size();
    harness::Run run = harness::start(m, keys + more + "<Esc>x", {}, [&](size_t taken) {
        if (taken >= 1 && taken <= inside) {
            unsigned statusRow = scripted::screenRows() - 1;
            shown.pages.push_back(reading(scripted::screenColumns(), statusRow));
            std::string status = scripted::rowText(statusRow);
            shown.status.push_back(status.erase(status.find_last_not_of(' ') + 1));
            shown.firstRows.push_back(scripted::rowText(0));
        }
    });
    EXPECT_EQ(run.text(), "xhello\r\n");
    EXPECT_EQ(run.trimmedRow(0), "xhello");
    return shown;
}

// Every key of the table with its short text, read on one page or another.
void expectEveryKeyReadable(const Shown& shown) {
    std::string all;
    for (const std::string& page : shown.pages) {
        all += page;
    }
    for (const KeyLine& key : tableKeys()) {
        EXPECT_NE(all.find(" " + key.keys + " " + key.brief + " "), std::string::npos)
            << key.keys << "\n"
            << all;
    }
}

TEST(KeysScreen, At80x25TheSameOneScreenAsEver) {
    TempFolder folder;
    // Each row's text and its attributes as runs: r reverse, k a key (bright), . normal.
    const struct {
        const char* text;
        const char* attributes;
    } rows[] = {
        {" Moving                                  Blocks                                 ",
         "r8 .32 r8 .32 "},
        {" Left, Right  a character                F4           marking on or off         ",
         ".1 k11 .29 k2 .37 "},
        {" Up, Down     a line                     F5           copy the block            ",
         ".1 k8 .32 k2 .37 "},
        {" Home, End    start or end of the line   F2           cut the block             ",
         ".1 k9 .31 k2 .37 "},
        {" PgUp, PgDn   a page                     F6           paste                     ",
         ".1 k10 .30 k2 .37 "},
        {" Ctrl-PgUp    the top of the text        F3           print the block           ",
         ".1 k9 .31 k2 .37 "},
        {" Ctrl-PgDn    the last line of text      Ctrl-F5      write the block to a file ",
         ".1 k9 .31 k7 .32 "},
        {" Ctrl-Left, Ctrl-Right scroll sideways   Lines                                  ",
         ".1 k21 .18 r7 .33 "},
        {" Ctrl-F3      line, column and name      F9           delete the line           ",
         ".1 k7 .33 k2 .37 "},
        {" Ctrl-F4      go to a line               F10          put the line back         ",
         ".1 k7 .33 k3 .36 "},
        {" Editing                                 Search                                 ",
         "r9 .31 r8 .32 "},
        {" any character typed at the cursor       F8           find                      ",
         ".1 k13 .27 k2 .37 "},
        {" Enter        split the line             Shift-F8     find and replace          ",
         ".1 k5 .35 k8 .31 "},
        {" Backspace    delete before the cursor   Ctrl-F8      find again                ",
         ".1 k9 .31 k7 .32 "},
        {" Del          delete at the cursor       Files                                  ",
         ".1 k3 .36 r7 .33 "},
        {" Ins          insert or overwrite        Ctrl-F7      save and go on            ",
         ".1 k3 .37 k7 .32 "},
        {" Ctrl-F10, Alt-Backspace undo a change   Ctrl-F1      open another file         ",
         ".1 k23 .17 k7 .32 "},
        {" Ctrl-F9      redo what undo took        Ctrl-F6      merge a file in           ",
         ".1 k7 .33 k7 .32 "},
        {" Shift-F9     replace all                Ctrl-F2      start an empty text       ",
         ".1 k8 .32 k7 .32 "},
        {"                                         Leaving                                ",
         ".40 r9 .31 "},
        {"                                         F7           save and leave            ",
         ".41 k2 .37 "},
        {"                                         F1           leave without saving      ",
         ".41 k2 .37 "},
        {"                                         Help                                   ",
         ".40 r6 .34 "},
        {"                                         Shift-F1     these keys                ",
         ".41 k8 .31 "},
    };
    harness::Run run = harness::edit("hello|", "<S-F1>");
    for (unsigned r = 0; r < 24; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(run.row(r), rows[r].text);
        std::string runs;
        char last = 0;
        int n = 0;
        for (unsigned c = 0; c <= 80; ++c) {
            char a = 0;
            if (c < 80) {
                uint8_t at = scripted::cell(r, c).attribute;
                a = at == 0x70 ? 'r' : at == 0x1F ? 'k' : at == 0x17 ? '.' : '?';
            }
            if (a != last && n > 0) {
                runs += last + std::to_string(n) + " ";
                n = 0;
            }
            last = a;
            ++n;
        }
        EXPECT_EQ(runs, rows[r].attributes);
    }
    EXPECT_EQ(run.row(24).substr(0, 7), "F1ABORT");
    // One screen: PgDn goes back to the text like any other key.
    harness::Run back = harness::edit("hello|", "<S-F1><PgDn>x");
    EXPECT_EQ(back.textWithCursor(), "hellox|");
}

TEST(KeysScreen, EveryKeyReadableAtEverySize) {
    TempFolder folder;
    const struct {
        uint16_t columns;
        uint8_t rows;
        size_t pages;
    } sizes[] = {
        {80, 25, 1}, {80, 24, 1}, {80, 20, 2}, {100, 24, 1},
        {60, 25, 2}, {40, 10, 6}, {20, 5, 32}, {255, 60, 1},
    };
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
        Shown first = showKeys(size.columns, size.rows, 0);
        if (size.pages == 1) {
            EXPECT_EQ(first.status[0].substr(0, 7), "F1ABORT");  // as ever: no page to turn
            expectEveryKeyReadable(first);
            continue;
        }
        std::string of = "/" + std::to_string(size.pages) + " PgDn PgUp";
        EXPECT_EQ(first.status[0], "Keys 1" + of);
        // Past the last page PgDn stays there.
        int turns = static_cast<int>(size.pages) + 1;
        Shown shown = showKeys(size.columns, size.rows, turns);
        ASSERT_EQ(shown.pages.size(), size.pages + 2);
        for (size_t p = 0; p < size.pages; ++p) {
            EXPECT_EQ(shown.status[p], "Keys " + std::to_string(p + 1) + of);
        }
        EXPECT_EQ(shown.pages[size.pages + 1], shown.pages[size.pages - 1]);
        EXPECT_EQ(shown.status[size.pages + 1], shown.status[size.pages - 1]);
        expectEveryKeyReadable(shown);
    }
}

TEST(KeysScreen, At80x24AllOnOneScreen) {
    TempFolder folder;
    Shown shown = showKeys(80, 24, 0);
    EXPECT_EQ(shown.status[0].substr(0, 7), "F1ABORT");
    expectEveryKeyReadable(shown);
    // The group that does not fit the first pane goes on in the second, under its name again.
    EXPECT_NE(shown.pages[0].find(" Blocks F4 "), std::string::npos) << shown.pages[0];
    EXPECT_EQ(shown.firstRows[0].substr(40, 8), " Blocks ");
}

TEST(KeysScreen, PgUpTurnsBackAndAnyOtherKeyGoesBack) {
    TempFolder folder;
    Shown shown = showKeys(40, 10, 3, "<PgUp><PgUp><PgUp><PgUp>");
    ASSERT_EQ(shown.pages.size(), 8u);  // after Shift-F1, after each of the seven keys
    EXPECT_EQ(shown.status[3], "Keys 4/6 PgDn PgUp");
    EXPECT_EQ(shown.pages[4], shown.pages[2]);
    EXPECT_EQ(shown.pages[6], shown.pages[0]);
    EXPECT_EQ(shown.pages[7], shown.pages[0]);  // no page before the first
    harness::Run back = harness::start(
        [] {
            scripted::Machine m = harness::machineOn("T.TXT");
            m.columns = 40;
            m.rowsMinusOne = 9;
            return m;
        }(),
        "<S-F1><PgDn><F1>");
    EXPECT_FALSE(back.end.processEnded);  // F1 only taken
    EXPECT_EQ(back.trimmedRow(0), "hello");
    EXPECT_EQ(back.row(9).substr(0, 7), "F1ABORT");
}

TEST(KeysScreen, DrawnAgainWhenTheDisplayChangesSize) {
    TempFolder folder;
    Shown shown = showKeys(80, 25, 0, "<resize:40x10><PgDn><resize:80x24>");
    ASSERT_EQ(shown.pages.size(), 4u);
    EXPECT_EQ(shown.status[0].substr(0, 7), "F1ABORT");
    EXPECT_EQ(shown.status[1], "Keys 1/6 PgDn PgUp");  // at once, in pages of the new size
    EXPECT_EQ(shown.status[2], "Keys 2/6 PgDn PgUp");
    EXPECT_EQ(shown.status[3].substr(0, 7), "F1ABORT");  // one screen again
    std::string wide = shown.pages[3];
    for (const KeyLine& key : tableKeys()) {
        EXPECT_NE(wide.find(" " + key.keys + " " + key.brief + " "), std::string::npos) << key.keys;
    }
}

// The terminal going away while the keys are shown: the changed text is kept, as from the text.
TEST(KeysScreen, AHangUpWhileShownKeepsTheText) {
    TempFolder folder;
    harness::writeFile("h.txt", "kept\r\n");
    harness::Run run = harness::start(harness::machineOn("h.txt"), "x<S-F1><hangup>");
    EXPECT_TRUE(run.end.processEnded);
    EXPECT_EQ(harness::readFile("h.SAV"), "xkept\r\n");
}

}  // namespace

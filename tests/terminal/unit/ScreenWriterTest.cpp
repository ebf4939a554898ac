// The screen writer's bytes: attributes as SGR, only changed cells sent, glyphs, clipping.
#include <gtest/gtest.h>
#include <string.h>

#include "charset/Utf8.h"
#include "platform/terminal/Cells.h"
#include "platform/terminal/ScreenWriter.h"
#include "platform/terminal/Sgr.h"

namespace {

using terminal::writer::Cell;
using terminal::writer::Colours;
using terminal::writer::Frame;
using terminal::writer::Grid;
using terminal::writer::Style;
using terminal::writer::TerminalState;

Style colour16() { return Style{Colours::Sixteen, true}; }

Grid filled(uint16_t rows, uint16_t columns, Cell cell) {
    Grid g;
    g.resize(rows, columns, cell);
    return g;
}

Frame frameAt(uint16_t row, uint16_t column, uint16_t rows, uint16_t columns) {
    Frame f;
    f.cursorRow = row;
    f.cursorColumn = column;
    f.visibleRows = rows;
    f.visibleColumns = columns;
    return f;
}

// A terminal whose cursor is at the top-left corner in attribute 17h.
TerminalState knownState() { return TerminalState{true, 0, 0, true, 0x17, {}}; }

TEST(ScreenWriter, AttributesAsSgr) {
    const struct {
        uint8_t attribute;
        Colours colours;
        const char* sgr;
    } cases[] = {
        {0x17, Colours::Sixteen, "\x1b[0;37;44m"},    // light grey on blue
        {0x70, Colours::Sixteen, "\x1b[0;30;47m"},    // black on light grey
        {0xF4, Colours::Sixteen, "\x1b[0;31;47;5m"},  // blinking red on light grey
        {0x1F, Colours::Sixteen, "\x1b[0;97;44m"},    // bright white on blue
        {0x63, Colours::Sixteen, "\x1b[0;36;43m"},    // cyan on brown: the orders differ
        {0x52, Colours::Sixteen, "\x1b[0;32;45m"},    // green on magenta
        {0x07, Colours::Sixteen, "\x1b[0m"},          // the terminal's own colours
        {0x1F, Colours::EightWithBold, "\x1b[0;1;37;44m"},
        {0x07, Colours::EightWithBold, "\x1b[0m"},
        {0x17, Colours::Monochrome, "\x1b[0m"},
        {0x70, Colours::Monochrome, "\x1b[0;7m"},
        {0xF4, Colours::Monochrome, "\x1b[0;7;5m"},
        {0x0F, Colours::Monochrome, "\x1b[0;1m"},
        {0x00, Colours::Monochrome, "\x1b[0m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        EXPECT_EQ(terminal::writer::sgrFor(c.attribute, Style{c.colours, true}), c.sgr);
    }
}

TEST(ScreenWriter, NothingChangedNothingSent) {
    Grid shown = filled(3, 4, Cell{'a', 0x17});
    Grid wanted = shown;
    TerminalState state = knownState();
    std::string out;
    terminal::writer::writeFrame(out, shown, wanted, frameAt(0, 0, 3, 4), colour16(), state);
    EXPECT_EQ(out, "");
    // Only the cursor moved.
    terminal::writer::writeFrame(out, shown, wanted, frameAt(2, 3, 3, 4), colour16(), state);
    EXPECT_EQ(out, "\n\naaa");  // two rows down, then over three cells: shorter than CUP
}

TEST(ScreenWriter, SendsOnlyChangedCells) {
    const struct {
        const char* name;
        std::vector<std::pair<unsigned, Cell>> changes;  // cell index and new cell
        const char* bytes;
    } cases[] = {
        // One stretch of cells needs no hiding of the cursor: it only passes along them.
        {"one cell", {{6, {'X', 0x17}}}, "\n  X\x1b[H"},
        {"a run needs one move", {{4, {'A', 0x17}}, {5, {'B', 0x17}}}, "\nAB\x1b[H"},
        {"attribute changes within a run",
         {{0, {'a', 0x17}}, {1, {'b', 0x70}}, {2, {'c', 0x70}}},
         "a\x1b[30;47mbc\r"},
        // Two places in two rows, but a frame this short is shown all at once: no hiding.
        {"two places", {{1, {'x', 0x17}}, {11, {'y', 0xF4}}}, "ax\n\n \x1b[31;47;5my\x1b[H"},
        // All of it in the row the cursor ends in: it only moves along that row.
        {"two places in the cursor's row", {{1, {'x', 0x17}}, {3, {'y', 0x17}}}, "ax y\x1b[H"},
        {"two places in one other row", {{8, {'x', 0x17}}, {10, {'y', 0x17}}}, "\n\nx y\x1b[H"},
        {"glyphs in UTF-8",
         {{0, {0x01, 0x17}}, {1, {0x0D, 0x17}}, {2, {0xB0, 0x17}}},
         "\xe2\x98\xba\xe2\x99\xaa\xe2\x96\x91\r"},
        {"00h and 20h look the same", {{1, {0x00, 0x17}}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid shown = filled(3, 4, Cell{' ', 0x17});
        shown.cells[0] = Cell{'a', 0x17};
        Grid wanted = shown;
        for (const auto& change : c.changes) {
            wanted.cells[change.first] = change.second;
        }
        TerminalState state = knownState();
        std::string out;
        terminal::writer::writeFrame(out, shown, wanted, frameAt(0, 0, 3, 4), colour16(), state);
        EXPECT_EQ(out, c.bytes);
        EXPECT_EQ(shown.cells.size(), wanted.cells.size());
        for (size_t i = 0; i < wanted.cells.size(); ++i) {
            if (wanted.cells[i].character != 0) {
                EXPECT_EQ(shown.cells[i].character, wanted.cells[i].character) << i;
            }
        }
    }
}

TEST(ScreenWriter, AsciiStandInsOutsideUtf8) {
    Grid shown = filled(1, 4, Cell{' ', 0x17});
    Grid wanted = shown;
    wanted.cells = {{0xC4, 0x17}, {0xB3, 0x17}, {0xDA, 0x17}, {0x01, 0x17}};
    TerminalState state = knownState();
    std::string out;
    terminal::writer::writeFrame(out, shown, wanted, frameAt(0, 0, 1, 4),
                                 Style{Colours::Sixteen, false}, state);
    EXPECT_EQ(out, "-|+?\x1b[H");
}

TEST(ScreenWriter, ClearFirstThenPaintsWhatIsNotBlank) {
    Grid shown = filled(2, 3, Cell{'?', 0x70});  // unknown content
    Grid wanted = filled(2, 3, terminal::writer::kBlank);
    wanted.at(1, 2) = Cell{' ', 0x17};
    TerminalState state;
    Frame f = frameAt(0, 0, 2, 3);
    f.clearFirst = true;
    std::string out;
    terminal::writer::writeFrame(out, shown, wanted, f, colour16(), state);
    EXPECT_EQ(out, "\x1b[?25l\x1b[r\x1b[0m\x1b[H\x1b[2J\n  \x1b[37;44m \x1b[H\x1b[?25h");
}

TEST(ScreenWriter, LastColumnForcesAFullMove) {
    Grid shown = filled(2, 3, Cell{' ', 0x17});
    Grid wanted = shown;
    wanted.at(0, 2) = Cell{'e', 0x17};
    wanted.at(1, 0) = Cell{'n', 0x17};
    TerminalState state = knownState();
    std::string out;
    terminal::writer::writeFrame(out, shown, wanted, frameAt(1, 1, 2, 3), colour16(), state);
    EXPECT_EQ(out, "  e\x1b[2Hn");
}

TEST(ScreenWriter, HidesTheCursorWhileALongFramePaintsManyRows) {
    // Rows written afresh in more than a few hundred bytes: hidden, then shown at its place.
    Grid shown = filled(12, 40, Cell{' ', 0x17});
    Grid wanted = shown;
    for (uint16_t r = 0; r < 10; ++r) {
        for (uint16_t c = 0; c < 30; ++c) {
            wanted.at(r, c) = Cell{static_cast<uint8_t>('a' + (r + c) % 26), 0x17};
        }
    }
    TerminalState state = knownState();
    std::string out;
    terminal::writer::writeFrame(out, shown, wanted, frameAt(0, 0, 12, 40), colour16(), state);
    EXPECT_EQ(out.substr(0, 6), "\x1b[?25l");
    EXPECT_EQ(out.substr(out.size() - 6), "\x1b[?25h");
    EXPECT_GT(out.size(), 300u);
}

TEST(ScreenWriter, NothingBeyondTheVisibleSize) {
    Grid shown = filled(4, 6, Cell{' ', 0x17});
    Grid wanted = filled(4, 6, Cell{'z', 0x17});
    TerminalState state = knownState();
    std::string out;
    // The terminal shows 2 rows of 3 columns; the cursor is wanted outside it.
    terminal::writer::writeFrame(out, shown, wanted, frameAt(3, 5, 2, 3), colour16(), state);
    EXPECT_EQ(out, "zzz\x1b[2Hzzz\x1b[2;3H");
    EXPECT_EQ(shown.at(3, 5).character, ' ');  // still to be sent once it can be seen
}

TEST(ScreenWriter, MonochromeSendsOnlyWhatLooksDifferent) {
    Grid shown = filled(1, 2, Cell{' ', 0x17});
    Grid wanted = shown;
    wanted.cells = {{' ', 0x07}, {' ', 0x70}};
    TerminalState state = knownState();
    std::string out;
    terminal::writer::writeFrame(out, shown, wanted, frameAt(0, 0, 1, 2),
                                 Style{Colours::Monochrome, true}, state);
    EXPECT_EQ(out, " \x1b[7m \x1b[H");
}

TEST(ScreenWriter, TheShortestMove) {
    const struct {
        const char* name;
        uint16_t fromRow, fromColumn, toRow, toColumn;
        const char* bytes;
    } cases[] = {
        {"rewriting two cells", 1, 1, 1, 3, "ab"},  // the cells there are "xaby..."
        {"forward far", 1, 0, 1, 9, "\x1b[9C"},
        {"back one", 1, 5, 1, 4, "\b"},
        {"back four", 1, 9, 1, 5, "\x1b[4D"},
        {"back to the start", 1, 7, 1, 0, "\r"},
        {"start of the next row", 1, 6, 2, 0, "\r\n"},
        {"straight down", 0, 4, 3, 4, "\n\n\n"},
        {"straight up", 3, 4, 2, 4, "\x1bM"},
        {"up two", 3, 4, 1, 4, "\x1b[2A"},
        {"down, then over cells", 0, 0, 1, 2, "\nxa"},
        {"home", 3, 8, 0, 0, "\x1b[H"},
        {"the start of a row two down", 0, 8, 2, 0, "\r\n\n"},
        {"anywhere else", 0, 4, 3, 8, "\x1b[4;9H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid shown = filled(4, 12, Cell{' ', 0x17});
        const char* text = "xaby";
        for (uint16_t i = 0; i < 4; ++i) {
            shown.at(1, i) = Cell{static_cast<uint8_t>(text[i]), 0x17};
        }
        TerminalState state{true, c.fromRow, c.fromColumn, true, 0x17, {}};
        std::string out;
        terminal::writer::writeFrame(out, shown, shown, frameAt(c.toRow, c.toColumn, 4, 12),
                                     colour16(), state);
        EXPECT_EQ(out, c.bytes);
    }
}

TEST(ScreenWriter, SgrChangesOnlyWhatDiffers) {
    const struct {
        uint8_t from;
        uint8_t to;
        Colours colours;
        const char* sgr;
    } cases[] = {
        {0x17, 0x70, Colours::Sixteen, "\x1b[30;47m"},
        {0x70, 0x17, Colours::Sixteen, "\x1b[37;44m"},
        {0x17, 0x1F, Colours::Sixteen, "\x1b[97m"},
        {0x70, 0xF4, Colours::Sixteen, "\x1b[31;5m"},
        {0xF4, 0x70, Colours::Sixteen, "\x1b[30;25m"},  // blink off
        {0x17, 0x07, Colours::Sixteen, "\x1b[0m"},      // the default colours: a reset
        {0x07, 0x17, Colours::Sixteen, "\x1b[37;44m"},
        {0x07, 0xF4, Colours::Sixteen, "\x1b[31;47;5m"},
        {0x17, 0x17, Colours::Sixteen, ""},
        {0x17, 0x1F, Colours::EightWithBold, "\x1b[1m"},
        {0x1F, 0x17, Colours::EightWithBold, "\x1b[22m"},
        {0x07, 0x1F, Colours::EightWithBold, "\x1b[1;37;44m"},
        {0x17, 0x70, Colours::Monochrome, "\x1b[7m"},
        {0x70, 0xF4, Colours::Monochrome, "\x1b[5m"},
        {0xF4, 0x70, Colours::Monochrome, "\x1b[0;7m"},  // nothing is turned off but by a reset
        {0x70, 0x17, Colours::Monochrome, "\x1b[0m"},
        {0x17, 0x07, Colours::Monochrome, ""},  // both plain
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int{c.from} << "->" << int{c.to});
        EXPECT_EQ(terminal::writer::sgrChange(c.from, c.to, Style{c.colours, true}), c.sgr);
    }
}

// Every change, and every whole sequence, between any two attributes in every colour family
// fits the writer's fixed buffer, and a change is never longer than the whole sequence.
TEST(ScreenWriter, EverySgrFitsItsBuffer) {
    for (Colours colours : {Colours::Sixteen, Colours::EightWithBold, Colours::Monochrome}) {
        Style style{colours, true};
        for (unsigned from = 0; from < 256; ++from) {
            char whole[terminal::writer::kMostSgrBytes];
            size_t wholeSize =
                terminal::writer::writeSgrFor(whole, static_cast<uint8_t>(from), style);
            ASSERT_LE(wholeSize, terminal::writer::kMostSgrBytes);
            for (unsigned to = 0; to < 256; ++to) {
                char change[terminal::writer::kMostSgrBytes];
                size_t n = terminal::writer::writeSgrChange(change, static_cast<uint8_t>(from),
                                                            static_cast<uint8_t>(to), style);
                ASSERT_LE(n, terminal::writer::writeSgrFor(whole, static_cast<uint8_t>(to), style))
                    << from << "->" << to;
            }
        }
    }
}

Style withErase(bool bce, bool editsCharacters = true) {
    Style s = colour16();
    s.erasesInBackground = bce;
    s.editsCharacters = editsCharacters;
    return s;
}

Grid rowOf(const char* text, uint8_t attribute) {
    Grid g = filled(1, 12, Cell{' ', attribute});
    for (uint16_t c = 0; text[c] != '\0'; ++c) {
        g.at(0, c) = Cell{static_cast<uint8_t>(text[c]), attribute};
    }
    return g;
}

TEST(ScreenWriter, ErasesBlanksWhereTheResultIsCertain) {
    const struct {
        const char* name;
        Style style;
        const char* before;
        const char* after;
        uint8_t blankAttribute;  // of the blanks wanted
        const char* bytes;
    } cases[] = {
        {"to the row's end, bce", withErase(true), "abcdefghij", "", 0x17, "\x1b[K"},
        {"no bce: blanks in a colour are cells", withErase(false), "abcdefghij", "", 0x17,
         "          \r"},
        {"no bce: default blanks are erased", withErase(false), "abcdefghij", "", 0x07,
         "\x1b[0m\x1b[K"},
        {"within the row", withErase(true), "abcdefghijkl", "a          l", 0x17, "a\x1b[10X\b"},
        {"within the row, no CSI X", withErase(true, false), "abcdefghijkl", "a          l", 0x17,
         "a          \r"},
        {"a short run is written", withErase(true), "abcdefghijkl", "abc  fghijkl", 0x17,
         "abc  \r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid shown = rowOf(c.before, 0x17);
        Grid wanted = rowOf(c.after, 0x17);
        for (Cell& cell : wanted.cells) {
            cell.attribute = cell.character == ' ' ? c.blankAttribute : cell.attribute;
        }
        TerminalState state = knownState();
        std::string out;
        terminal::writer::writeFrame(out, shown, wanted, frameAt(0, 0, 1, 12), c.style, state);
        EXPECT_EQ(out, c.bytes);
    }
}

TEST(ScreenWriter, FirstScreenClearedInItsColourWhereTheTerminalCan) {
    Grid shown = filled(3, 4, Cell{'?', 0x70});
    Grid wanted = filled(3, 4, Cell{' ', 0x17});
    wanted.at(2, 0) = Cell{'F', 0x70};
    wanted.at(2, 1) = Cell{'1', 0x70};
    TerminalState state;
    Frame f = frameAt(0, 0, 3, 4);
    f.clearFirst = true;
    std::string out;
    terminal::writer::writeFrame(out, shown, wanted, f, withErase(true), state);
    EXPECT_EQ(out, "\x1b[?25l\x1b[r\x1b[0;37;44m\x1b[H\x1b[2J\n\n\x1b[30;47mF1\x1b[H\x1b[?25h");
}

// Four text rows above a status row; the text moves by whole rows.
TEST(ScreenWriter, ScrollsTheTextRowsAsARegion) {
    const char* const kRows[] = {"aaaaaa", "bbbbbb", "cccccc", "dddddd"};
    const struct {
        const char* name;
        bool bce;
        int shift;  // > 0: the text moves up
        const char* bytes;
        bool byCount = false;  // the terminal has CSI n S and CSI n T
    } cases[] = {
        // A scroll alone needs no hiding of the cursor: it is all in one write.
        {"up one, bce", true, 1, "\x1b[1;4r\x1b[4H\n\x1b[r\x1b[H"},
        {"up two, bce", true, 2, "\x1b[1;4r\x1b[4H\n\n\x1b[r\x1b[H"},
        {"down one, bce", true, -1, "\x1b[1;4r\x1b[H\x1bM\x1b[r\x1b[H"},
        // Without bce the rows come in default blanks, scrolled under SGR 0, then painted.
        {"up one, no bce", false, 1,
         "\x1b[0m\x1b[1;4r\x1b[4H\n\x1b[r\x1b[4H\x1b[37;44m      \x1b[H"},
        // Where the terminal has them, CSI n S and T scroll the region wherever the cursor is.
        {"up two, by count", true, 2, "\x1b[1;4r\x1b[2S\x1b[r\x1b[H", true},
        {"down one, by count", true, -1, "\x1b[1;4r\x1b[T\x1b[r\x1b[H", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid shown = filled(5, 6, Cell{'S', 0x70});
        Grid wanted = shown;
        for (int r = 0; r < 4; ++r) {
            int from = r + c.shift;
            for (uint16_t col = 0; col < 6; ++col) {
                auto row = static_cast<uint16_t>(r);
                shown.at(row, col) = Cell{static_cast<uint8_t>(kRows[r][col]), 0x17};
                wanted.at(row, col) = from >= 0 && from < 4
                                          ? Cell{static_cast<uint8_t>(kRows[from][col]), 0x17}
                                          : Cell{' ', 0x17};
            }
        }
        TerminalState state = knownState();
        Frame f = frameAt(0, 0, 5, 6);
        f.scrollTop = 0;
        f.scrollRows = 4;
        std::string out;
        Style style = withErase(c.bce);
        style.scrollsByCount = c.byCount;
        terminal::writer::writeFrame(out, shown, wanted, f, style, state);
        EXPECT_EQ(out, c.bytes);
    }
}

// A line split below the first row: only the rows under it move, in a region of their own.
TEST(ScreenWriter, ScrollsOnlyTheRowsThatMoved) {
    const char* const kBefore[] = {"aaaaaa", "bbbbbb", "cccccc", "dddddd"};
    const char* const kAfter[] = {"aaaaaa", "      ", "bbbbbb", "cccccc"};
    Grid shown = filled(5, 6, Cell{'S', 0x70});
    Grid wanted = shown;
    for (uint16_t r = 0; r < 4; ++r) {
        for (uint16_t col = 0; col < 6; ++col) {
            shown.at(r, col) = Cell{static_cast<uint8_t>(kBefore[r][col]), 0x17};
            wanted.at(r, col) = Cell{static_cast<uint8_t>(kAfter[r][col]), 0x17};
        }
    }
    TerminalState state = knownState();
    Frame f = frameAt(1, 0, 5, 6);
    f.scrollTop = 0;
    f.scrollRows = 4;
    std::string out;
    terminal::writer::writeFrame(out, shown, wanted, f, withErase(true), state);
    EXPECT_EQ(out, "\x1b[2;4r\x1b[2H\x1bM\x1b[r\x1b[2H");
    for (size_t i = 0; i < wanted.cells.size(); ++i) {
        EXPECT_EQ(shown.cells[i].character, wanted.cells[i].character) << i;
    }
}

// Text rows wanted blank in a run (the view brought near the text's end) are scrolled out of
// a region of their own, or deleted, where that is cheaper than erasing them one by one; not
// where the terminal may leave them in other colours, nor for a run too short to pay.
TEST(ScreenWriter, BlanksARunOfRowsAsARegion) {
    const struct {
        const char* name;
        Style style;
        bool byCount;
        uint16_t blankFrom;
        const char* bytes;  // nullptr: painted row by row, no region
    } cases[] = {
        {"by count", withErase(true), true, 2, "\x1b[3;7r\x1b[5S\x1b[r\x1b[H"},
        {"delete-lines", withErase(true), false, 2, "\x1b[3;7r\x1b[3H\x1b[5M\x1b[r\x1b[H"},
        {"no bce", withErase(false), true, 2, nullptr},
        {"two rows", withErase(true), true, 5, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid shown = filled(8, 10, Cell{'t', 0x17});
        Grid wanted = shown;
        for (uint16_t r = c.blankFrom; r < 7; ++r) {
            for (uint16_t col = 0; col < 10; ++col) {
                wanted.at(r, col) = Cell{' ', 0x17};
            }
        }
        TerminalState state = knownState();
        Frame f = frameAt(0, 0, 8, 10);
        f.scrollTop = 0;
        f.scrollRows = 7;
        std::string out;
        Style style = c.style;
        style.scrollsByCount = c.byCount;
        terminal::writer::writeFrame(out, shown, wanted, f, style, state);
        if (c.bytes != nullptr) {
            EXPECT_EQ(out, c.bytes);
        } else {
            EXPECT_EQ(out.find('r'), std::string::npos) << out;
        }
        for (size_t i = 0; i < wanted.cells.size(); ++i) {
            EXPECT_EQ(shown.cells[i].character, wanted.cells[i].character) << i;
            EXPECT_EQ(shown.cells[i].attribute, wanted.cells[i].attribute) << i;
        }
    }
}

// Cells that moved sideways within a row are moved by the terminal: CSI n @ inserts blanks,
// CSI n P deletes characters; what comes in is painted unless an erase would leave it so.
TEST(ScreenWriter, InsertsAndDeletesCharactersInARow) {
    const struct {
        const char* name;
        Style style;
        const char* before;
        const char* after;
        uint16_t cursor;  // where the cursor is wanted afterwards
        const char* bytes;
    } cases[] = {
        {"a character typed", withErase(true), "abcdefgh", "abXcdefgh", 3, "ab\x1b[@X"},
        {"a character deleted", withErase(true), "abcdefgh", "abdefgh", 2, "ab\x1b[P"},
        {"scrolled by four columns", withErase(true), "abcdefghij", "efghij", 0, "\x1b[4P"},
        // Without bce the cells brought in at the end under a colour are not known: painted.
        {"no bce: the end is painted", withErase(false), "abcdefghij", "efghij", 0,
         "\x1b[4P\x1b[8C    \x1b[H"},
        {"no such sequences", withErase(true, false), "abcdefgh", "abXcdefgh", 3,
         "abXcdefgh\x1b[6D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid shown = rowOf(c.before, 0x17);
        Grid wanted = rowOf(c.after, 0x17);
        TerminalState state = knownState();
        std::string out;
        terminal::writer::writeFrame(out, shown, wanted, frameAt(0, c.cursor, 1, 12), c.style,
                                     state);
        EXPECT_EQ(out, c.bytes);
    }
}

// A frame told that its rows are painted afresh shifts none of them: the cells are written
// as they are, and the terminal shows what was wanted.
TEST(ScreenWriter, ARepaintFrameShiftsNoRow) {
    const struct {
        const char* name;
        const char* before;
        const char* after;
    } cases[] = {
        {"a character typed", "abcdefgh", "abXcdefgh"},
        {"scrolled by four columns", "abcdefghij", "efghij"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid shown = rowOf(c.before, 0x17);
        Grid wanted = rowOf(c.after, 0x17);
        TerminalState state = knownState();
        Frame frame = frameAt(0, 0, 1, 12);
        frame.repaint = true;
        std::string out;
        terminal::writer::writeFrame(out, shown, wanted, frame, withErase(true), state);
        EXPECT_EQ(out.find("\x1b[@"), std::string::npos) << out;
        EXPECT_EQ(out.find("P"), std::string::npos) << out;
        EXPECT_EQ(
            memcmp(shown.cells.data(), wanted.cells.data(), wanted.cells.size() * sizeof(Cell)), 0);
    }
}

// Rows painted afresh (another screen giving way): one run of glyphs goes on over a blank
// between words and over a few cells already right, written again as the shortest move past
// them; a move passes more of them, an erase takes a long run of blanks and the row's end, and
// the next row starts with CR and LF.
TEST(ScreenWriter, ARowPaintedAfreshIsOneRunWhereThatIsShortest) {
    const struct {
        const char* name;
        const char* before[2];
        const char* after[2];
        const char* bytes;
    } cases[] = {
        {"words over words, a blank between them",
         {"abcdefghijklmnopqrst", ""},
         {"xy zw uv ab", ""},
         "xy zw uv ab\x1b[K\r"},
        {"a blank over a blank between words",
         {"ab defghijklmnopqrst", ""},
         {"xy zw", ""},
         "xy zw\x1b[K\r"},
        {"a cell already right between two",
         {"abcdefghijklmnopqrst", ""},
         {"xycdw", ""},
         "xycdw\x1b[K\r"},
        {"three cells already right", {"abcdefghijklmnopqrst", ""}, {"xbcdw", ""}, "xbcdw\x1b[K\r"},
        {"four cells already right",
         {"abcdefghijklmnopqrst", ""},
         {"xbcdew", ""},
         "x\x1b[4Cw\x1b[K\r"},
        {"a long run of blanks within the row",
         {"abcdefghijklmnopqrst", ""},
         {"xy         zw", ""},
         "xy\x1b[9X\x1b[9Czw\x1b[K\r"},
        {"the next row from its start",
         {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
         {"xy", "zw"},
         "xy\x1b[K\r\nzw\x1b[K\x1b[H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid shown = filled(2, 20, Cell{' ', 0x17});
        Grid wanted = shown;
        for (uint16_t r = 0; r < 2; ++r) {
            for (uint16_t col = 0; c.before[r][col] != '\0'; ++col) {
                shown.at(r, col) = Cell{static_cast<uint8_t>(c.before[r][col]), 0x17};
            }
            for (uint16_t col = 0; c.after[r][col] != '\0'; ++col) {
                wanted.at(r, col) = Cell{static_cast<uint8_t>(c.after[r][col]), 0x17};
            }
        }
        TerminalState state = knownState();
        Frame frame = frameAt(0, 0, 2, 20);
        frame.repaint = true;
        std::string out;
        terminal::writer::writeFrame(out, shown, wanted, frame, withErase(true), state);
        EXPECT_EQ(out, c.bytes);
        EXPECT_EQ(
            memcmp(shown.cells.data(), wanted.cells.data(), wanted.cells.size() * sizeof(Cell)), 0);
    }
}

// Labels on a row of another colour (the status row): the blank between two labels is written
// again in the colour after it, which is shorter than a move and then the SGR.
TEST(ScreenWriter, ChangesTheSgrBeforeRewritingAGapInIt) {
    Grid shown = filled(1, 8, Cell{' ', 0x17});
    Grid wanted = shown;
    const char* text = "F1AB F2";
    for (uint16_t c = 0; text[c] != '\0'; ++c) {
        wanted.at(0, c) =
            Cell{static_cast<uint8_t>(text[c]), c == 2 || c == 3 ? uint8_t{0x70} : uint8_t{0x17}};
    }
    TerminalState state = knownState();
    std::string out;
    terminal::writer::writeFrame(out, shown, wanted, frameAt(0, 0, 1, 8), colour16(), state);
    EXPECT_EQ(out, "F1\x1b[30;47mAB\x1b[37;44m F2\r");
}

TEST(ScreenWriter, ATerminalTallerThanTheCoreRowsIsPaintedNotScrolled) {
    constexpr uint16_t kRows = 300;
    Grid shown = filled(kRows, 4, Cell{' ', 0x17});
    for (uint16_t r = 0; r < kRows; ++r) {
        shown.at(r, 0) = Cell{static_cast<uint8_t>('a' + r % 26), 0x17};
    }
    Grid wanted = shown;
    for (uint16_t r = 0; r + 1 < kRows; ++r) {
        wanted.at(r, 0) = shown.at(static_cast<uint16_t>(r + 1), 0);
    }
    TerminalState state = knownState();
    Frame f = frameAt(0, 0, kRows, 4);
    f.scrollRows = kRows - 1;
    std::string out;
    terminal::writer::writeFrame(out, shown, wanted, f, withErase(true), state);
    EXPECT_EQ(out.find(";299r"), std::string::npos);  // no scrolling region set
    for (size_t i = 0; i < wanted.cells.size(); ++i) {
        EXPECT_EQ(shown.cells[i].character, wanted.cells[i].character) << i;
    }
}

}  // namespace

// A row of 12 columns from UTF-8, as the core stores it: a character of two columns followed
// by its right column, a combining accent added to the character before it; U+E0xx stands for
// the stray byte xx, U+F000 for a byte-order mark. Resolved, as the display hands it on.
Grid charactersRow(const char* text, uint8_t attribute) {
    terminal::cells::takeLocale(true);
    Grid g = filled(1, 12, Cell{' ', attribute});
    Utf8Decoder decoder;
    uint16_t c = 0;
    for (const char* p = text; *p != '\0' && c < 12; ++p) {
        if (decoder.feed(static_cast<uint8_t>(*p)) != Utf8Decoder::Complete) {
            continue;
        }
        uint32_t code = decoder.codePoint;
        platform::Glyph glyph = platform::kUnicodeGlyph | code;
        if (code >= 0x0300 && code < 0x0370 && c > 0) {
            terminal::cells::addMark(g.at(0, static_cast<uint16_t>(c - 1)), code);
            continue;
        }
        if (code >= 0xE000 && code < 0xE100) {
            glyph = platform::kStrayByteGlyph | (code & 0xFF);
        } else if (code == 0xF000) {
            glyph = platform::kByteOrderMarkGlyph;
        }
        g.at(0, c) = terminal::cells::glyphCell(glyph, attribute);
        if (terminal::cells::isWide(g.at(0, c++)) && c < 12) {
            g.at(0, c++) = terminal::cells::glyphCell(platform::kWideRightGlyph, attribute);
        }
    }
    terminal::cells::resolveRow(&g.at(0, 0), g.columns, true);
    return g;
}

// A character beyond the PC's goes out as its own UTF-8 and a wide one takes two columns; a
// change to either half of a wide character writes it whole again; the characters a line of
// them is shifted by are inserted and deleted whole; the marks are reversed.
TEST(ScreenWriter, CharactersBeyondThePcAsTheirOwnUtf8) {
    const struct {
        const char* name;
        const char* before;
        const char* after;
        uint16_t cursor;  // where the cursor is wanted afterwards
        const char* bytes;
    } cases[] = {
        {"accents, euro and a wide one", "", "é€日x", 5, "\xc3\xa9\xe2\x82\xac\xe6\x97\xa5x"},
        {"an accent as a mark", "", "e\xcc\x81", 1, "e\xcc\x81"},
        {"a change of the wide character", "a日b", "a本b", 3, "a\xe6\x9c\xac"},
        {"its right half overwritten: both", "a日b", "axyb", 3, "axy"},
        {"a narrow one made wide", "axyb", "a日b", 3, "a\xe6\x97\xa5"},
        {"typed before wide ones", "日本語abc", "x日本語abc", 1, "\x1b[@x"},
        {"a wide one deleted", "a日本語bc", "a本語bc", 1, "a\x1b[2P"},
        {"no room for the right column: cut", "abcdefghijk", "abcdefghijk日", 0,
         "\x1b[11C\x1b[34;47m\xe2\x96\x92\x1b[H"},
        {"a stray byte", "", "a\xee\x83\xa9", 2, "a\x1b[34;47m\xce\x98"},
        {"a byte-order mark", "",
         "\xef\x80\x80"
         "a",
         2, "\x1b[34;47m\xe2\x96\xa0\x1b[37;44ma"},
        {"a C1 control is never sent", "", "\xc2\x85", 1, "\x1b[34;47m\xef\xbf\xbd"},
        // Moving over characters of one column writes them again where that is shorter.
        {"a move over an accent",
         "a\xc3\xa9"
         "b",
         "a\xc3\xa9"
         "b",
         2, "a\xc3\xa9"},
        {"not over a wide one",
         "a\xe6\x97\xa5"
         "b",
         "a\xe6\x97\xa5"
         "b",
         3, "\x1b[3C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid shown = charactersRow(c.before, 0x17);
        Grid wanted = charactersRow(c.after, 0x17);
        TerminalState state = knownState();
        std::string out;
        terminal::writer::writeFrame(out, shown, wanted, frameAt(0, c.cursor, 1, 12),
                                     withErase(true), state);
        EXPECT_EQ(out, c.bytes);
        EXPECT_EQ(memcmp(shown.cells.data(), wanted.cells.data(), sizeof(Cell) * 12), 0);
    }
}

// Without UTF-8 every character beyond the PC's is one '?', its right column the cut mark.
TEST(ScreenWriter, CharactersBeyondThePcOutsideUtf8) {
    Grid shown = filled(1, 4, Cell{' ', 0x07});
    Grid wanted = shown;
    wanted.cells[0] = terminal::cells::glyphCell(platform::kUnicodeGlyph | 0x20AC, 0x07);
    wanted.cells[1] = terminal::cells::glyphCell(platform::kUnicodeGlyph | 0x65E5, 0x07);
    wanted.cells[2] = terminal::cells::glyphCell(platform::kWideRightGlyph, 0x07);
    terminal::cells::resolveRow(wanted.cells.data(), 4, false);
    TerminalState state{true, 0, 0, true, 0x07, {}};
    std::string out;
    terminal::writer::writeFrame(out, shown, wanted, frameAt(0, 3, 1, 4),
                                 Style{Colours::Sixteen, false}, state);
    EXPECT_EQ(out, "??\x1b[30;47m#");
}

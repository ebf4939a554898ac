// Placing the cursor and landing on the sticky column.
#include <gtest/gtest.h>

#include "support/Harness.h"

namespace {

TEST(View, PlaceCursorWalksUpAsFarAsTheTextAllows) {
    TextBuffer t = harness::textOf("l1\r\nl2\r\nl3\r\nl4");
    View v;
    // Offset 9 is the second character of the line that starts at 8. Row 10 is asked for, but only
    // two lines lie above, so the cursor settles on row 2 with the top at 0.
    placeCursor(v, t, 80, 9, 10);  // on the third line
    EXPECT_EQ(v.top, 0);
    EXPECT_EQ(v.row, 2);
    EXPECT_EQ(v.column, 1);
    EXPECT_EQ(v.desiredColumn, 1);
    placeCursor(v, t, 80, 9, 0);
    EXPECT_EQ(v.top, 8);
    EXPECT_EQ(v.row, 0);
}

TEST(View, ComputeColumnClampsToTheScreen) {
    TextBuffer t = harness::textOf(std::string(300, 'x'));
    View v;
    v.cursor = 300;
    v.horizontalOffset = 248;
    // The column is the display column less the horizontal offset, held within 0 to 79: 300 - 248
    // gives 52, 300 - 0 is cut to 79, and 3 - 8 gives 0 rather than wrapping round.
    computeColumn(v, t, 80);
    EXPECT_EQ(v.column, 52);
    v.horizontalOffset = 0;
    computeColumn(v, t, 80);
    EXPECT_EQ(v.column, 79);
    v.horizontalOffset = 8;
    v.cursor = 3;
    computeColumn(v, t, 80);
    EXPECT_EQ(v.column, 0);
}

struct DesiredCase {
    const char* name;
    const char* line;
    uint8_t desiredColumn;
    uint8_t horizontalOffset;
    Offset cursor;
    uint8_t column;
};

constexpr DesiredCase kDesired[] = {
    {"a TAB spanning the target keeps the cursor on it", "ab\tcd", 5, 0, 2, 2},
    {"a short line ends on its CR", "abc\r\nx", 7, 0, 3, 3},
    {"hidden TABs count: eight TABs, offset 8", "\t\t\t\t\t\t\t\tx", 0, 8, 1, 0},
    {"hidden TABs count: four TABs, offset 16", "\t\t\t\tx", 0, 16, 2, 0},
    {"stops on a lone CR", "ab\rcdefgh", 6, 0, 2, 2},
    {"an empty last line stays put", "", 5, 8, 0, 0},
};

TEST(View, MoveToDesiredColumn) {
    for (const DesiredCase& c : kDesired) {
        SCOPED_TRACE(c.name);
        TextBuffer t = harness::textOf(c.line);
        View v;
        v.desiredColumn = c.desiredColumn;
        v.horizontalOffset = c.horizontalOffset;
        // The target on the line is desiredColumn plus horizontalOffset: 0 + 16 passes two TABs,
        // so the cursor is 2. Row 3 is taken as given, and desiredColumn must survive a short line
        // so that a later move can return to it.
        moveToDesiredColumn(v, t, 80, 3);
        EXPECT_EQ(v.cursor, c.cursor);
        EXPECT_EQ(v.column, c.column);
        EXPECT_EQ(v.row, 3);
        EXPECT_EQ(v.desiredColumn, c.desiredColumn);
    }
}

}  // namespace

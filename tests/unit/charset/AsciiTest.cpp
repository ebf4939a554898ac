// The text helpers the messages are put together with: what fits goes in, always NUL-ended,
// and numbers in decimal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "charset/Ascii.h"

namespace {

// The text in a buffer of 16: up to its NUL, or all 16 bytes where there is none.
std::string textIn(const char (&into)[16]) { return std::string(into, strnlen(into, sizeof into)); }

struct AppendCase {
    const char* name;
    uint16_t size;
    const char* after;  // "Line " and then "12" appended
    bool fits;
};
const AppendCase kAppends[] = {
    {"both fit", 16, "Line 12", true},
    {"both fit with the NUL last", 8, "Line 12", true},
    {"the second is cut", 7, "Line 1", false},
    {"the first is cut, the second has no room", 4, "Lin", false},
};

TEST(Ascii, AnAppendedTextIsCutWhereItDoesNotFitAndEndsWithItsNul) {
    for (const AppendCase& c : kAppends) {
        SCOPED_TRACE(c.name);
        char into[16];
        std::memset(into, 'x', sizeof into);
        uint16_t at = 0;
        appendText(into, at, c.size, "Line ");
        EXPECT_EQ(appendText(into, at, c.size, "12"), c.fits);
        EXPECT_EQ(textIn(into), c.after);
        EXPECT_EQ(at, std::strlen(c.after));
    }
}

TEST(Ascii, NumbersAreAppendedInDecimal) {
    struct NumberCase {
        uint64_t value;
        const char* digits;
        const char* count;  // with commas
    };
    const NumberCase kNumbers[] = {
        {0, "0", "0"},
        {999, "999", "999"},
        {1000, "1000", "1,000"},
        {65533, "65533", "65,533"},
        {4294967295u, "4294967295", "4,294,967,295"},
    };
    for (const NumberCase& c : kNumbers) {
        SCOPED_TRACE(c.digits);
        char into[32];
        uint16_t at = 0;
        EXPECT_TRUE(appendNumber(into, at, sizeof into, static_cast<uint32_t>(c.value)));
        EXPECT_STREQ(into, c.digits);
        at = 0;
        EXPECT_TRUE(appendCount(into, at, sizeof into, c.value));
        EXPECT_STREQ(into, c.count);
    }
    char into[32];
    uint16_t at = 0;
    appendCount(into, at, sizeof into, UINT64_MAX);
    EXPECT_STREQ(into, "18,446,744,073,709,551,615");
}

}  // namespace

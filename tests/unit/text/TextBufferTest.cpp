// The line primitives on the odd shapes a text can take: lone CRs and LFs, a cursor between a
// CR and its LF, texts that begin or end with a break.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/Harness.h"

namespace {

struct LineCase {
    const char* name;
    const char* text;
    Offset p;
    Offset lineStart;
    Found findBreak;
    Found nextLineStart;
};

constexpr LineCase kLines[] = {
    {"empty text", "", 0, 0, {0, false}, {0, false}},
    {"second line", "ab\r\ncd", 5, 4, {6, false}, {6, false}},
    {"first line", "ab\r\ncd", 0, 0, {2, true}, {4, true}},
    {"between CR and LF", "ab\r\ncd", 3, 0, {6, false}, {6, false}},
    {"text begins with a break", "\r\nx", 2, 2, {3, false}, {3, false}},
    {"inside the first break", "\r\nx", 1, 0, {3, false}, {3, false}},
    {"lone CR and LF are text", "a\rb\nc\r\n", 4, 0, {5, true}, {7, true}},
    {"final lone CR starts no break", "ab\r", 0, 0, {3, false}, {3, false}},
    {"a CR without LF is skipped", "a\r\rb\r\n", 0, 0, {4, true}, {6, true}},
};

TEST(TextBuffer, LinePrimitives) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.name);
        TextBuffer t = harness::textOf(c.text);
        EXPECT_EQ(t.lineStart(c.p), c.lineStart);
        Found b = t.findBreak(c.p);
        EXPECT_EQ(b.at, c.findBreak.at);
        EXPECT_EQ(b.found, c.findBreak.found);
        Found n = t.nextLineStart(c.p);
        EXPECT_EQ(n.at, c.nextLineStart.at);
        EXPECT_EQ(n.found, c.nextLineStart.found);
    }
}

TEST(TextBuffer, BackwardsAndSkip) {
    TextBuffer t = harness::textOf("ab\r\ncd");
    EXPECT_EQ(t.previousBreak(4), 2);
    EXPECT_EQ(t.previousBreak(2), 0);
    EXPECT_EQ(t.previousLineStart(4), 0);
    EXPECT_EQ(t.skipBreak(2), 4);
    EXPECT_EQ(t.skipBreak(3), 3);
    TextBuffer begins = harness::textOf("\r\n\r\nx");
    EXPECT_EQ(begins.previousLineStart(2), 0);
    EXPECT_EQ(begins.previousLineStart(4), 2);
}

TEST(TextBuffer, DisplayColumns) {
    struct {
        const char* text;
        Offset p;
        uint32_t column;
    } cases[] = {
        {"\tx", 1, 8},           // TAB at column 0 takes 8
        {"1234567\tx", 8, 8},    // at column 7 one
        {"12345678\tx", 9, 16},  // at column 8 eight
        {"ab\r\ncd", 3, 2},      // between CR and LF: the column of the CR
        {"a\rb", 3, 3},          // a lone CR takes a column
        {"ab\r\nc\td", 6, 8},    // counted from the line's start
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(harness::textOf(c.text).displayColumn(c.p), c.column);
    }
}

// The line primitives as plain byte-by-byte scans: what the block scans must agree with.
namespace plain {

Offset lineStart(const std::string& t, Offset p) {
    for (Offset q = p; q > 1;) {
        --q;
        if (t[q] == '\n' && t[q - 1] == '\r') {
            return static_cast<Offset>(q + 1);
        }
    }
    return 0;
}

Found findBreak(const std::string& t, Offset p) {
    for (size_t c = p; c + 1 < t.size(); ++c) {
        if (t[c] == '\r' && t[c + 1] == '\n') {
            return {static_cast<Offset>(c), true};
        }
    }
    return {static_cast<Offset>(t.size()), false};
}

uint32_t displayColumn(const std::string& t, Offset p) {
    uint32_t column = 0;
    for (Offset q = lineStart(t, p); q < p; ++q) {
        if (t[q] == '\r' && q + 1u < t.size() && t[q + 1] == '\n') {
            continue;
        }
        column += t[q] == '\t' ? 8 - (column & 7) : 1;
    }
    return column;
}

}  // namespace plain

// Random texts of CR, LF, TAB and letters in different mixes (CR LF lines, LF-only and CR-only
// lines, lone CRs and LFs among breaks, one long line), the full 65,535 bytes among them.
TEST(TextBuffer, BlockScansAgreeWithPlainScans) {
    std::mt19937 random(16);
    const struct {
        const char* name;
        unsigned cr, lf, tab, pair;  // chances in 64 of a lone CR, a lone LF, a TAB, a CR LF
        size_t size;
    } mixes[] = {
        {"CR LF lines", 0, 0, 2, 3, 3000},    {"LF-only lines", 0, 3, 2, 0, 3000},
        {"CR-only lines", 3, 0, 2, 0, 3000},  {"all mixed", 6, 6, 4, 6, 3000},
        {"dense", 16, 16, 8, 16, 800},        {"one long line", 0, 0, 1, 0, 65535},
        {"full, LF-only", 0, 2, 1, 0, 65535},
    };
    for (const auto& m : mixes) {
        SCOPED_TRACE(m.name);
        std::string text;
        while (text.size() < m.size) {
            unsigned r = random() % 64;
            if (r < m.cr) {
                text += '\r';
            } else if (r < m.cr + m.lf) {
                text += '\n';
            } else if (r < m.cr + m.lf + m.tab) {
                text += '\t';
            } else if (r < m.cr + m.lf + m.tab + m.pair && text.size() + 2 <= m.size) {
                text += "\r\n";
            } else {
                text += static_cast<char>('a' + r % 26);
            }
        }
        TextBuffer t = harness::textOf(text);
        size_t step = text.size() > 5000 ? 97 : 1;
        for (size_t i = 0; i <= text.size(); i += step) {
            auto p = static_cast<Offset>(i);
            ASSERT_EQ(t.lineStart(p), plain::lineStart(text, p)) << p;
            Found b = t.findBreak(p);
            Found want = plain::findBreak(text, p);
            ASSERT_EQ(b.at, want.at) << p;
            ASSERT_EQ(b.found, want.found) << p;
            ASSERT_EQ(t.displayColumn(p), plain::displayColumn(text, p)) << p;
        }
        auto end = static_cast<Offset>(text.size());
        ASSERT_EQ(t.lineStart(end), plain::lineStart(text, end));
        ASSERT_EQ(t.displayColumn(end), plain::displayColumn(text, end));
    }
}

TEST(TextBuffer, GapAndRemoval) {
    TextBuffer t = harness::textOf("abcdef");
    ASSERT_TRUE(t.openGap(2, 3));
    EXPECT_EQ(t.length, 9);
    EXPECT_EQ(t.byteAt(5), 'c');
    EXPECT_EQ(t.byteAt(8), 'f');
    t.removeBytes(2, 3);
    EXPECT_EQ(t.length, 6);
    EXPECT_EQ(t.byteAt(2), 'c');

    TextBuffer full = harness::textOf(std::string(65535, 'x'));
    EXPECT_FALSE(full.openGap(0, 1));
    EXPECT_EQ(full.length, 65535);
    TextBuffer nearly = harness::textOf(std::string(65533, 'x'));
    EXPECT_TRUE(nearly.openGap(65533, 2));
    EXPECT_EQ(nearly.length, 65535);
}

TEST(TextBuffer, EveryChangeGivesANewVersion) {
    TextBuffer t = harness::textOf("abcdef");
    std::vector<uint32_t> seen{t.version};
    auto expectNew = [&](const char* what) {
        SCOPED_TRACE(what);
        for (uint32_t v : seen) {
            EXPECT_NE(t.version, v);
        }
        seen.push_back(t.version);
    };
    ASSERT_TRUE(t.openGap(1, 2));
    expectNew("openGap");
    t.store(1, 'x');
    expectNew("store");
    const uint8_t two[] = {'y', 'z'};
    t.copyIn(0, two, 2);
    expectNew("copyIn");
    t.removeBytes(0, 3);
    expectNew("removeBytes");

    // An older version set back (as undo does) is never handed out again.
    t.version = seen.front();
    t.store(0, 'q');
    expectNew("store after a version was set back");

    TextBuffer full = harness::textOf(std::string(65535, 'x'));
    uint32_t before = full.version;
    EXPECT_FALSE(full.openGap(0, 1));
    EXPECT_EQ(full.version, before);

    // Nothing opened, removed or copied is no change (F10 before any F9 inserts nothing).
    before = t.version;
    ASSERT_TRUE(t.openGap(0, 0));
    t.removeBytes(0, 0);
    t.copyIn(0, two, 0);
    EXPECT_EQ(t.version, before);
}

}  // namespace

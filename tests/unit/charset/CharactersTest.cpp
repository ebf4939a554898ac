// A UTF-8 text a character at a time: where each character begins, its columns, the bytes that
// are no UTF-8, and the case mapping of its search.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "charset/CaseTable.h"
#include "charset/Characters.h"
#include "support/Harness.h"

namespace {

const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

struct SteppingCase {
    const char* name;
    std::string text;
    std::vector<uint32_t> starts;   // where each character begins, then the text's end
    std::vector<uint32_t> columns;  // the columns each takes, shown from column 0 on
};

const SteppingCase kSteppings[] = {
    {"ASCII", "ab", {0, 1, 2}, {1, 1}},
    {"one to four bytes", "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", {0, 1, 3, 6, 10}, {1, 1, 1, 2}},
    {"wide: CJK and fullwidth", "\xe6\x97\xa5\xef\xbc\xa1", {0, 3, 6}, {2, 2}},
    {"a combining mark goes with its letter", "e\xcc\x81x", {0, 3, 4}, {1, 1}},
    {"two marks after a wide character", "\xe6\x97\xa5\xcc\x81\xcc\x82", {0, 7}, {2}},
    {"a variation selector", "\xe2\x98\xba\xef\xb8\x8f!", {0, 6, 7}, {1, 1}},
    {"ZWJ joins, the emoji after it is a character",
     "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9",
     {0, 7, 11},
     {2, 2}},
    {"a mark at the text's start stands alone",
     "\xcc\x81"
     "a",
     {0, 2, 3},
     {1, 1}},
    {"a mark after a line end stands alone", "\r\n\xcc\x81", {0, 1, 2, 4}, {1, 1, 1}},
    {"a mark after a TAB goes with it", "\t\xcc\x81", {0, 3}, {8}},
    {"a byte-order mark: one column", "\xef\xbb\xbfx", {0, 3, 4}, {1, 1}},
    {"a stray byte", "a\xffz", {0, 1, 2, 3}, {1, 1, 1}},
    {"a stray continuation after a character", "\xc3\xa9\xa9", {0, 2, 3}, {1, 1}},
    {"a cut sequence: each byte alone", "\xe2\x82x", {0, 1, 2, 3}, {1, 1, 1}},
    {"an overlong form", "\xc0\xaf", {0, 1, 2}, {1, 1}},
    {"a surrogate", "\xed\xa0\x80", {0, 1, 2, 3}, {1, 1, 1}},
    {"a lead byte cut at the text's end", "a\xf0\x9f\x98", {0, 1, 2, 3, 4}, {1, 1, 1, 1}},
    {"a mark after a stray byte goes with it", "\xff\xcc\x81", {0, 3}, {1}},
    {"control bytes", "\x01\x7f", {0, 1, 2}, {1, 1}},
};

TEST(Characters, SteppingAndColumnsAgreeBothWays) {
    scripted::prepare(scripted::Machine{}, {});
    for (const SteppingCase& c : kSteppings) {
        SCOPED_TRACE(c.name);
        const uint8_t* t = bytesOf(c.text);
        auto end = static_cast<uint32_t>(c.text.size());
        ASSERT_EQ(c.starts.back(), end);
        uint32_t column = 0;
        for (size_t i = 0; i + 1 < c.starts.size(); ++i) {
            uint32_t p = c.starts[i];
            uint32_t next = c.starts[i + 1];
            EXPECT_EQ(characters::nextCharacter(t, p, end), next) << "after " << p;
            EXPECT_EQ(characters::previousCharacter(t, next, 0), p) << "before " << next;
            EXPECT_EQ(characters::columnsOf(t, p, end, column), c.columns[i]) << "at " << p;
            column += c.columns[i];
            // From anywhere inside a character, its end is the nearest place for a cursor.
            EXPECT_EQ(characters::characterBoundary(t, p, end), p);
            for (uint32_t q = p + 1; q < next; ++q) {
                EXPECT_EQ(characters::characterBoundary(t, q, end), next) << "inside, at " << q;
            }
        }
        EXPECT_EQ(characters::columnsAcross(t, 0, end, 0), column);
    }
}

// The text's own stepping takes the same steps as the table, and a PC text a byte at a time.
TEST(Characters, TheTextStepsByCharactersOnlyWhenUtf8) {
    scripted::prepare(scripted::Machine{}, {});
    TextBuffer t = harness::textOf("x\xe6\x97\xa5\xcc\x81y\tz");
    t.utf8 = true;
    t.noteBytes(0, t.length);
    EXPECT_EQ(t.nextCharacter(0), 1);
    EXPECT_EQ(t.nextCharacter(1), 6);
    EXPECT_EQ(t.previousCharacter(6, 0), 1);
    EXPECT_EQ(t.previousCharacter(7, 0), 6);
    EXPECT_EQ(t.displayColumn(6), 3u);
    EXPECT_EQ(t.displayColumn(8), 8u);  // the TAB from column 4
    t.utf8 = false;
    t.highBytes = false;
    EXPECT_EQ(t.nextCharacter(1), 2);
    EXPECT_EQ(t.previousCharacter(6, 0), 5);
    EXPECT_EQ(t.displayColumn(6), 6u);
}

// The cursor's column in a UTF-8 text, which takes runs of ASCII several bytes at a time, is
// the sum of the columns of the characters before it on its line, at every character of
// random lines of ASCII, TABs, characters of two to four bytes, marks and stray bytes.
TEST(Characters, TheCursorsColumnIsTheColumnsBeforeIt) {
    scripted::prepare(scripted::Machine{}, {});
    const char* const kPieces[] = {"a",
                                   "b c",
                                   "\t",
                                   "\xc3\xa9",
                                   "\xe2\x82\xac",
                                   "\xe6\x97\xa5",
                                   "\xcc\x81",
                                   "\xf0\x9f\x98\x80",
                                   "\xff",
                                   "\xe2\x82",
                                   "abcdefghijkl",
                                   "\r\n"};
    std::mt19937 random(30);
    for (int round = 0; round < 40; ++round) {
        std::string text;
        while (text.size() < 300) {
            const char* piece = kPieces[random() % (sizeof kPieces / sizeof kPieces[0])];
            // ASCII most of the way, as in most texts: some lines plain for a long stretch.
            text += random() % 3 == 0 ? piece : "xyzw";
        }
        TextBuffer t = harness::textOf(text);
        t.utf8 = true;
        t.noteBytes(0, t.length);
        const uint8_t* bytes = bytesOf(text);
        for (uint32_t p = 0; p <= t.length;
             p = p < t.length ? t.nextCharacter(static_cast<Offset>(p)) : p + 1) {
            auto at = static_cast<Offset>(p);
            if (p > 0 && t.breakAt(static_cast<Offset>(p - 1))) {
                continue;  // between a CR and its LF
            }
            ASSERT_EQ(t.displayColumn(at), characters::columnsAcross(bytes, t.lineStart(at), p, 0))
                << "round " << round << " at " << p;
        }
    }
}

TEST(Characters, WidthsAreTheTerminals) {
    scripted::prepare(scripted::Machine{}, {});
    const struct {
        uint32_t codePoint;
        uint8_t width;
    } cases[] = {
        {0xE9, 1},     {0x20AC, 1}, {0x2014, 1}, {0x65E5, 2}, {0xFF21, 2},
        {0x1F600, 2},  {0x0301, 0}, {0x200D, 0}, {0xFE0F, 0}, {0x0085, 1},  // unprintable: one
        {0x10FFFF, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(characters::widthOf(c.codePoint), c.width) << std::hex << c.codePoint;
    }
}

TEST(Characters, SimpleCaseMapping) {
    const struct {
        uint32_t from;
        uint32_t to;
    } cases[] = {
        {'A', 'a'},         {'z', 'z'},       {'@', '@'},       {0xC9, 0xE9},  // É
        {0xE9, 0xE9},       {0x3A3, 0x3C3},   {0x3C2, 0x3C3},                  // Σ, final ς
        {0x38A, 0x3AF},     {0x212A, 'k'},    {0xFF21, 0xFF41},  // Ί, the Kelvin sign, Ａ
        {0x10400, 0x10428}, {0x1E9E, 0xDF},   {0xDF, 0xDF},      // Deseret, capital ẞ, ß
        {0x130, 0x130},     {0x20AC, 0x20AC}, {0x65E5, 0x65E5},  // İ maps to two: none
        {0x1C5, 0x1C6},     {0x100, 0x101},   {0x17F, 's'},      // Dž, Ā, long s
    };
    for (const auto& c : cases) {
        EXPECT_EQ(characters::foldCase(c.from), c.to) << std::hex << c.from;
    }
    // Every mapping lands on a code point that maps to itself.
    for (uint32_t cp = 0; cp < 0x20000; ++cp) {
        uint32_t folded = characters::foldCase(cp);
        ASSERT_EQ(characters::foldCase(folded), folded) << std::hex << cp;
    }
}

}  // namespace

namespace {

// Every code point's case variants are those a search of it must find: all that fold as it does.
TEST(Characters, CaseVariantsAreEveryCodePointOfTheSameFold) {
    constexpr uint32_t kEnd = 0x20000;
    std::map<uint32_t, std::set<uint32_t>> byFold;
    for (uint32_t c = 0; c < kEnd; ++c) {
        byFold[characters::foldCase(c)].insert(c);
    }
    for (uint32_t c = 0; c < kEnd; ++c) {
        uint32_t into[8];
        uint8_t count = characters::caseVariants(c, into, 8);
        ASSERT_LE(count, 8u) << c;
        std::set<uint32_t> variants(into, into + count);
        ASSERT_EQ(variants.size(), count) << c;
        ASSERT_EQ(variants, byFold[characters::foldCase(c)]) << std::hex << c;
    }
    uint32_t one[1];
    EXPECT_EQ(characters::caseVariants(0x3B8, one, 1), 4u);  // θ Θ ϑ ϴ, room for one
}

}  // namespace

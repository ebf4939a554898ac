// Cells beyond the PC's characters: glyphs, widths, rows made showable, compositions.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "platform/terminal/Cells.h"

namespace {

using platform::Glyph;
using terminal::writer::Cell;

constexpr Glyph kU = platform::kUnicodeGlyph;
constexpr Glyph kRight = platform::kWideRightGlyph;
constexpr Glyph kCut = platform::kCutWideGlyph;

TEST(Cells, WidthsAreTheLocales) {
    terminal::cells::takeLocale(true);
    const struct {
        uint32_t code;
        int columns;
    } cases[] = {
        {'a', 1},    {0xE9, 1},   {0x20AC, 1}, {0x65E5, 2}, {0xFF21, 2},    {0x1F600, 2},
        {0x0301, 0}, {0x200D, 0}, {0xFE0F, 0}, {0x85, -1},  {0x110000, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(terminal::cells::columnsOf(c.code), c.columns) << std::hex << c.code;
    }
}

// The cell of each glyph, and back: ASCII is the PC character, beyond Unicode is U+FFFD.
TEST(Cells, GlyphsBecomeCells) {
    EXPECT_EQ(terminal::cells::glyphCell(kU | 'A', 0x17).glyph, 0);
    EXPECT_EQ(terminal::cells::glyphCell(kU | 'A', 0x17).character, 'A');
    EXPECT_EQ(terminal::cells::glyphCell(0x41, 0x17).glyph, 0);
    EXPECT_EQ(terminal::cells::baseCodePoint(terminal::cells::glyphCell(kU | 0x10FFFF, 0x17)),
              0x10FFFFu);
    EXPECT_EQ(terminal::cells::baseCodePoint(terminal::cells::glyphCell(kU | 0x7FFFFF, 0x17)),
              0xFFFDu);
    EXPECT_EQ(terminal::cells::baseCodePoint(terminal::cells::glyphCell(kU | 0x20AC, 0x17)),
              0x20ACu);
    EXPECT_EQ(terminal::cells::glyphCell(platform::kStrayByteGlyph | 0xE9, 0x17).glyph,
              terminal::cells::kCellStrayByte);
}

// A wide character shows whole only with its right column after it, inside the row.
TEST(Cells, RowsAreResolvedAsTheTerminalCanShowThem) {
    terminal::cells::takeLocale(true);
    const struct {
        const char* name;
        Glyph in[4];
        uint16_t out[4];  // the glyph tags after
    } cases[] = {
        {"a pair stays",
         {kU | 0x65E5, kRight, 'a', 'b'},
         {terminal::cells::kCellUnicode | 0x65, terminal::cells::kCellWideRight, 0, 0}},
        {"no right column", {kU | 0x65E5, 'a', 'b', 'c'}, {terminal::cells::kCellCutWide, 0, 0, 0}},
        {"a lone right column", {'a', kRight, 'b', 'c'}, {0, terminal::cells::kCellCutWide, 0, 0}},
        {"at the row's end",
         {'a', 'b', 'c', kU | 0x65E5},
         {0, 0, 0, terminal::cells::kCellCutWide}},
        {"two right columns",
         {kU | 0x65E5, kRight, kRight, kCut},
         {terminal::cells::kCellUnicode | 0x65, terminal::cells::kCellWideRight,
          terminal::cells::kCellCutWide, terminal::cells::kCellCutWide}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cell row[4];
        for (int i = 0; i < 4; ++i) {
            row[i] = terminal::cells::glyphCell(c.in[i], static_cast<uint8_t>(0x17 + i));
        }
        EXPECT_TRUE(terminal::cells::resolveRow(row, 4, true));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(row[i].glyph, c.out[i]) << i;
        }
    }
    // The right column shows in its character's colours.
    Cell pair[2] = {terminal::cells::glyphCell(kU | 0x65E5, 0x17),
                    terminal::cells::glyphCell(kRight, 0x70)};
    terminal::cells::resolveRow(pair, 2, true);
    EXPECT_EQ(pair[1].attribute, 0x17);
    Cell plain[2] = {Cell{'a', 0x17}, Cell{'b', 0x17}};
    EXPECT_FALSE(terminal::cells::resolveRow(plain, 2, true));
}

// The same across a wider row, where the cells are looked at four at a time: glyphs at the
// start, the middle and the end of a four, a pair across two of them, Latin letters (never
// wide) and the row's last column.
TEST(Cells, WideRowsAreResolvedCellByCell) {
    terminal::cells::takeLocale(true);
    constexpr uint16_t kCells = 13;
    const Glyph in[kCells] = {'a', 'b',         'c', kU | 0x65E5, kRight, kU | 0xE9,  kRight,
                              'd', kU | 0x20AC, 'e', 'f',         'g',    kU | 0xFF21};
    const uint16_t out[kCells] = {0,
                                  0,
                                  0,
                                  terminal::cells::kCellUnicode | 0x65,
                                  terminal::cells::kCellWideRight,
                                  terminal::cells::kCellUnicode,
                                  terminal::cells::kCellCutWide,
                                  0,
                                  terminal::cells::kCellUnicode | 0x20,
                                  0,
                                  0,
                                  0,
                                  terminal::cells::kCellCutWide};
    Cell row[kCells];
    for (uint16_t i = 0; i < kCells; ++i) {
        row[i] = terminal::cells::glyphCell(in[i], 0x17);
    }
    EXPECT_TRUE(terminal::cells::resolveRow(row, kCells, true));
    for (uint16_t i = 0; i < kCells; ++i) {
        EXPECT_EQ(row[i].glyph, out[i]) << i;
    }
}

// The cell a character's glyph is stored as, made inline, is glyphCell's; and its bytes on
// the terminal are its UTF-8 at each length.
TEST(Cells, CharacterCellsAndTheirBytes) {
    terminal::cells::takeLocale(true);
    const struct {
        uint32_t code;
        const char* bytes;
    } cases[] = {
        {0xA0, "\xc2\xa0"},
        {0xE9, "\xc3\xa9"},
        {0x7FF, "\xdf\xbf"},
        {0x800, "\xe0\xa0\x80"},
        {0x20AC, "\xe2\x82\xac"},
        {0xFFFD, "\xef\xbf\xbd"},
        {0x10000, "\xf0\x90\x80\x80"},
        {0x1F600, "\xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases) {
        Glyph g = kU | c.code;
        ASSERT_TRUE(terminal::cells::isCharacterGlyph(g)) << std::hex << c.code;
        Cell inline_ = terminal::cells::characterGlyphCell(g, 0x17);
        Cell made = terminal::cells::glyphCell(g, 0x17);
        EXPECT_EQ(memcmp(&inline_, &made, sizeof made), 0) << std::hex << c.code;
        char text[terminal::cells::kMostCellBytes];
        bool apart = false;
        size_t n = terminal::cells::cellText(made, true, text, apart);
        EXPECT_EQ(std::string(text, n), c.bytes) << std::hex << c.code;
        EXPECT_FALSE(apart);
    }
    for (Glyph g :
         {kU | 'A', kU | 0x110000, platform::kStrayByteGlyph | 0xE9, kRight, Glyph{0xE9}}) {
        EXPECT_FALSE(terminal::cells::isCharacterGlyph(g)) << std::hex << g;
    }
}

// Equal compositions are equal bytes; at most three marks; only zero-width characters are
// marks; those no grid holds are forgotten, the others kept.
TEST(Cells, MarksAreInternedCompositions) {
    terminal::cells::takeLocale(true);
    Cell a{'e', 0x17};
    Cell b{'e', 0x70};
    ASSERT_TRUE(terminal::cells::addMark(a, 0x0301));
    ASSERT_TRUE(terminal::cells::addMark(b, 0x0301));
    EXPECT_EQ(a.glyph, b.glyph);
    EXPECT_EQ(a.character, b.character);
    Cell c = a;
    for (uint32_t mark : {0x0302u, 0x0303u, 0x0304u, 0x78u, 0x65E5u}) {
        ASSERT_TRUE(terminal::cells::addMark(c, mark));
    }
    char text[terminal::cells::kMostCellBytes];
    bool apart = true;
    size_t n = terminal::cells::cellText(c, true, text, apart);
    EXPECT_EQ(std::string(text, n), "e\xcc\x81\xcc\x82\xcc\x83");
    EXPECT_FALSE(apart);
    Cell wide = terminal::cells::glyphCell(kU | 0x65E5, 0x17);
    ASSERT_TRUE(terminal::cells::addMark(wide, 0xFE0F));
    EXPECT_TRUE(terminal::cells::isWide(wide));

    terminal::writer::Grid keep;
    keep.resize(1, 1, a);
    const terminal::writer::Grid* grids[] = {&keep};
    terminal::cells::forgetCompositions(grids, 1);
    EXPECT_EQ(terminal::cells::compositionsHeld(), 1u);
    n = terminal::cells::cellText(a, true, text, apart);
    EXPECT_EQ(std::string(text, n), "e\xcc\x81");
    // Room for many more once forgotten: more compositions than the table holds, in turn.
    for (uint32_t i = 0; i < 5000; ++i) {
        Cell d{static_cast<uint8_t>('a' + i % 26), 0x17};
        if (!terminal::cells::addMark(d, 0x0300 + i % 0x70) ||
            !terminal::cells::addMark(d, 0x0300 + i / 0x70)) {
            terminal::cells::forgetCompositions(grids, 1);
            ASSERT_TRUE(terminal::cells::addMark(d, 0x0300 + i % 0x70));
        }
    }
    n = terminal::cells::cellText(a, true, text, apart);
    EXPECT_EQ(std::string(text, n), "e\xcc\x81");
}

}  // namespace

// The PC character table both ways: glyphs out as UTF-8 or ASCII, typed characters back in.
#include <gtest/gtest.h>

#include <string>

#include "charset/Cp437.h"
#include "platform/terminal/Glyphs.h"

namespace {

// Decodes the UTF-8 of one glyph; 0 when it is not one well-formed character.
uint32_t decodeUtf8(const char* bytes, size_t n) {
    // Plain char may be signed; without the cast a lead byte such as E2h could be negative and
    // pass for ASCII in the test below.
    auto b = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    if (n == 1 && b(0) < 0x80) {
        return b(0);
    }
    // The lead byte gives five bits and the continuation byte six: C3h A9h is 3 << 6 | 29h, which
    // is E9h.
    if (n == 2 && (b(0) & 0xE0) == 0xC0 && (b(1) & 0xC0) == 0x80) {
        return (b(0) & 0x1Fu) << 6 | (b(1) & 0x3Fu);
    }
    // Four bits, then six and six: E2h 98h BAh gives 2000h | 600h | 3Ah, which is 263Ah.
    if (n == 3 && (b(0) & 0xF0) == 0xE0 && (b(1) & 0xC0) == 0x80 && (b(2) & 0xC0) == 0x80) {
        return (b(0) & 0x0Fu) << 12 | (b(1) & 0x3Fu) << 6 | (b(2) & 0x3Fu);
    }
    // Lengths of 0 or 4 and broken continuation bytes end up here.
    return 0;
}

TEST(Cp437, EveryByteRoundTrips) {
    for (unsigned b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        char out[3];
        size_t n = terminal::glyphs::encodeGlyph(static_cast<uint8_t>(b), true, out);
        uint32_t cp = decodeUtf8(out, n);
        ASSERT_EQ(cp, cp437::kGlyphs[b]);
        uint8_t back = 0;
        ASSERT_TRUE(pcCharacterOf(cp, back));
        EXPECT_EQ(back, b == 0 ? 0x20 : b);  // 00h shows blank; typing a blank gives 20h
    }
}

TEST(Cp437, GlyphsOfThePc) {
    const struct {
        uint8_t byte;
        uint32_t codePoint;
    } cases[] = {
        {0x00, 0x20},   {0x01, 0x263A}, {0x04, 0x2666}, {0x0A, 0x25D9}, {0x0D, 0x266A},
        {0x10, 0x25BA}, {0x1B, 0x2190}, {0x41, 'A'},    {0x7F, 0x2302}, {0x82, 0xE9},
        {0xB0, 0x2591}, {0xC4, 0x2500}, {0xDB, 0x2588}, {0xE1, 0xDF},   {0xFF, 0xA0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        // The round trip compares the table with itself, so a wrong entry could pass there; these
        // literal code points pin it down.
        EXPECT_EQ(cp437::kGlyphs[c.byte], c.codePoint);
    }
}

TEST(Cp437, CharactersThePcDoesNotHave) {
    uint8_t byte = 0;
    // Near misses matter here: 3B2h is the Greek beta, while byte E1h stands for DFh, the sharp s.
    // 100h has a low byte of zero, which a lookup cut to eight bits would mistake for another
    // character, and 110000h is one past the end of Unicode.
    for (uint32_t cp : {0x20ACu, 0x1F600u, 0x3B2u, 0x0u + 0x100u, 0x110000u}) {
        SCOPED_TRACE(cp);
        EXPECT_FALSE(pcCharacterOf(cp, byte));
    }
}

// A typed character above U+007F, as each kind of PC text takes it: every PC glyph both ways.
TEST(Cp437, TypedCharactersAsEachTextTakesThem) {
    using platform::Typing;
    for (unsigned b = 1; b < 256; ++b) {
        uint32_t cp = cp437::kGlyphs[b];
        if (cp < 0x80) {
            continue;  // ASCII is typed as bytes, never as a character
        }
        SCOPED_TRACE(b);
        uint8_t out = 0;
        ASSERT_TRUE(terminal::glyphs::typedByte(cp, Typing::PcBytes, out));
        EXPECT_EQ(out, b);
        bool control = b < 0x20 || b == 0x7F;
        out = 0;
        EXPECT_EQ(terminal::glyphs::typedByte(cp, Typing::PcCharacters, out), !control);
        EXPECT_EQ(out, b);  // a glyph of a control code is refused
    }
    for (uint32_t lacking : {0x20ACu, 0x2014u, 0x1F600u}) {
        SCOPED_TRACE(lacking);
        uint8_t out = 0;
        EXPECT_FALSE(terminal::glyphs::typedByte(lacking, platform::Typing::PcBytes, out));
        EXPECT_FALSE(terminal::glyphs::typedByte(lacking, platform::Typing::PcCharacters, out));
    }
}

TEST(Cp437, AsciiStandIns) {
    const struct {
        uint8_t byte;
        char standIn;
    } cases[] = {
        {'A', 'A'},  {'~', '~'},  {0x00, ' '}, {0xFF, ' '}, {0xB3, '|'},
        {0xBA, '|'}, {0xC4, '-'}, {0xCD, '-'}, {0xC5, '+'}, {0xDA, '+'},
        {0xB1, '#'}, {0xDB, '#'}, {0x01, '?'}, {0x82, '?'}, {0x7F, '?'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        char out[3];
        ASSERT_EQ(terminal::glyphs::encodeGlyph(c.byte, false, out), 1u);
        EXPECT_EQ(out[0], c.standIn);
    }
}

}  // namespace

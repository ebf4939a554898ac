// The translation between a file's bytes and the text's: what the survey tells from a file,
// the LF lines held as CR LF, strict UTF-8, and runs split at every place.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "charset/Cp437.h"
#include "charset/Translation.h"

namespace {

std::string utf8Of(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

FileSurvey surveyOf(const std::string& file, size_t runLength = 0) {
    FileSurvey s;
    size_t step = runLength == 0 ? file.size() : runLength;
    for (size_t at = 0; at < file.size(); at += step) {
        size_t n = file.size() - at < step ? file.size() - at : step;
        s.add(bytesOf(file) + at, static_cast<uint16_t>(n));
    }
    return s;
}

// The text a file becomes, as the reading side does it: its bytes, each LF of an LF file as
// CR LF.
std::string textOf(const std::string& file, FileForm form, size_t runLength) {
    if (form.lineEnds != LineEnds::Lf) {
        return file;
    }
    std::string out;
    for (size_t at = 0; at < file.size(); at += runLength) {
        size_t n = file.size() - at < runLength ? file.size() - at : runLength;
        uint8_t room[2 * 64 + 8];
        out.append(reinterpret_cast<char*>(room),
                   lineFeedsToBreaks(bytesOf(file) + at, static_cast<uint16_t>(n), room));
    }
    return out;
}

// An LF file's bytes, a byte at a time: each CR followed by an LF left out.
std::string lfFileOf(const std::string& text) {
    std::string file;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            file += text[i];
        }
    }
    return file;
}

constexpr FileForm kLf{LineEnds::Lf, Characters::PcBytes};
constexpr FileForm kExact{};

struct SurveyCase {
    const char* name;
    std::string file;
    FileForm form;  // where the system's texts are not UTF-8: PC bytes, whatever they hold
    uint32_t textLength;
    bool utf8 = false;  // valid UTF-8: where the system's texts are UTF-8, a UTF-8 text
};

const SurveyCase kSurveys[] = {
    {"empty: no line end at all", "", kLf, 0, true},
    {"only LF", "\n", kLf, 2, true},
    {"LF lines", "a\nb\n", kLf, 6, true},
    {"one line without its end", "a line", kLf, 6, true},
    {"CR LF lines", "a\r\nb\r\n", kExact, 6, true},
    {"mixed: one CR LF keeps every LF", "a\nb\r\nc\n", kExact, 7, true},
    {"a lone CR keeps every LF", "a\rb\n", kExact, 4, true},
    {"accents", "caf\xc3\xa9 na\xc3\xafve", kLf, 12, true},
    {"accents and CR LF", "caf\xc3\xa9\r\n", kExact, 7, true},
    {"box drawing", "\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90", kLf, 9, true},
    {"accents and LF", "caf\xc3\xa9\n", kLf, 7, true},
    {"a character the PC lacks (euro)", "\xc3\xa9\xe2\x82\xac", kLf, 5, true},
    {"an em dash in CR LF lines", "a \xe2\x80\x94 b\r\n", kExact, 9, true},
    {"four bytes (U+1F600)", "\xc3\xa9\xf0\x9f\x98\x80\n", kLf, 8, true},
    {"a byte-order mark", "\xef\xbb\xbfx\n", kLf, 6, true},
    {"overlong slash, two bytes", "\xc3\xa9\xc0\xaf", kExact, 4},
    {"overlong slash, three bytes", "\xc3\xa9\xe0\x80\xaf", kExact, 5},
    {"overlong slash, four bytes", "\xc3\xa9\xf0\x80\x80\xaf", kExact, 6},
    {"overlong e-acute", "\xe0\x83\xa9", kExact, 3},
    {"surrogate U+D800", "\xc3\xa9\xed\xa0\x80", kExact, 5},
    {"surrogate U+DFFF", "\xc3\xa9\xed\xbf\xbf", kExact, 5},
    {"past U+10FFFF", "\xc3\xa9\xf4\x90\x80\x80", kExact, 6},
    {"F5h..FFh never start a character", "\xc3\xa9\xf5\x80\x80\x80", kExact, 6},
    {"a stray continuation byte", "\x80", kExact, 1},
    {"a lead byte inside a sequence", "\xc3\xc3\xa9", kExact, 3},
    {"ASCII inside a sequence",
     "\xc3"
     "a\xc3\xa9",
     kExact, 4},
    {"a character cut short at the end", "caf\xc3\xa9\xc3", kExact, 6},
    {"binary with LF and no CR", std::string("\x00\xff\xfe\n\x01", 5), kLf, 6},
    {"PC bytes from a DOS file", "\x82t\x82\r\n", kExact, 5},
    {"PC bytes on one line", "\x82t\x82", kExact, 3},
    // Long enough to be surveyed eight bytes at a time: line feeds in any byte of a word, a
    // CR or a character above ASCII late in the file.
    {"LF lines in words", "0123456\n012\n45\n7\n\n\n3456789abcdef\nxyz", kLf, 43, true},
    {"a CR after words of LF lines", "0123456\n012\n4567\n9abcdef\n0123456789\r\n", kExact, 37,
     true},
    {"accents after a long ASCII run", "0123456789abcdefghijklmnopqrstu\xc3\xa9\n", kLf, 35, true},
    {"a cut character after whole words", "0123456789abcdef\xe2\x94", kExact, 18},
    {"a bad byte after whole words", "0123456789abcdef\xc3\xa9\xff", kExact, 19},
};

TEST(Translation, SurveyTellsTheFormAndTheTextLength) {
    for (const SurveyCase& c : kSurveys) {
        SCOPED_TRACE(c.name);
        for (size_t run : {size_t{0}, size_t{1}, size_t{2}, size_t{3}}) {
            FileSurvey s = surveyOf(c.file, run);
            EXPECT_EQ(s.form(false).lineEnds, c.form.lineEnds) << "runs of " << run;
            EXPECT_EQ(s.form(false).characters, Characters::PcBytes) << "runs of " << run;
            EXPECT_EQ(s.textLength(static_cast<uint32_t>(c.file.size())), c.textLength);
            // Where texts are UTF-8, every valid file is one, whatever its line ends.
            FileForm utf8 = s.form(true);
            EXPECT_EQ(utf8.lineEnds, c.form.lineEnds);
            EXPECT_EQ(utf8.characters, c.utf8 ? Characters::Utf8 : Characters::PcBytes);
        }
        // What the survey promises is what the reading side makes, and each CR LF of it as
        // LF (what the writer makes of an LF text) gives the file again, whatever the runs.
        for (bool utf8 : {false, true}) {
            FileForm form = surveyOf(c.file).form(utf8);
            for (size_t run : {size_t{1}, size_t{2}, size_t{5}, size_t{64}}) {
                std::string text = textOf(c.file, form, run);
                EXPECT_EQ(text.size(), c.textLength) << "runs of " << run;
                EXPECT_EQ(form.lineEnds == LineEnds::Lf ? lfFileOf(text) : text, c.file)
                    << "runs of " << run;
            }
        }
    }
}

TEST(Translation, EveryPcByteOfItsGlyph) {
    for (unsigned b = 0x80; b < 0x100; ++b) {
        SCOPED_TRACE(b);
        uint8_t found = 0;
        EXPECT_TRUE(pcByteOf(cp437::kGlyphs[b], found));
        EXPECT_EQ(found, b);
    }
}

TEST(Translation, EveryPcCharacterAndItsUtf8) {
    for (unsigned b = 1; b < 0x100; ++b) {
        SCOPED_TRACE(b);
        uint8_t found = 0;
        EXPECT_TRUE(pcCharacterOf(cp437::kGlyphs[b], found));
        EXPECT_EQ(found, b);
        uint8_t out[4];
        uint16_t n = encodeUtf8(cp437::kGlyphs[b], out);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), utf8Of(cp437::kGlyphs[b]));
    }
    uint8_t none = 0;
    EXPECT_FALSE(pcCharacterOf(0x20AC, none));  // the euro sign
    EXPECT_FALSE(pcCharacterOf(0x0001, none));  // a control is no glyph
    uint8_t out[4];
    EXPECT_EQ(encodeUtf8(0x1F600, out), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "\xf0\x9f\x98\x80");
    EXPECT_EQ(encodeUtf8(0x10FFFF, out), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "\xf4\x8f\xbf\xbf");
}

// The line ends are translated a word at a time; against a byte-at-a-time reference, on texts
// dense with CR and LF in every position of a word and runs of every length.
TEST(Translation, LineEndsAgreeWithTheByteByByteReference) {
    std::mt19937 random(18);
    const char alphabet[] = {'a', '\r', '\n', '\x82', '\x0c', '\x0b', '\xb0', '\xff', '\x9e'};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        size_t length = random() % 200;
        for (size_t i = 0; i < length; ++i) {
            text += alphabet[random() % sizeof alphabet];
        }
        std::string expanded;
        for (char c : text) {
            expanded += c == '\n' ? "\r\n" : std::string(1, c);
        }
        size_t run = 1 + random() % 64;
        SCOPED_TRACE(::testing::Message() << "round " << round << ", runs of " << run);
        EXPECT_EQ(textOf(text, kLf, run), expanded);
    }
}

TEST(Translation, StrictDecoderSteps) {
    Utf8Decoder d;
    EXPECT_EQ(d.feed(0xE2), Utf8Decoder::More);
    EXPECT_EQ(d.feed(0x94), Utf8Decoder::More);
    EXPECT_EQ(d.feed(0x80), Utf8Decoder::Complete);
    EXPECT_EQ(d.codePoint, 0x2500u);
    EXPECT_EQ(d.feed(0xC1), Utf8Decoder::Invalid);
    EXPECT_EQ(d.feed(0xBF), Utf8Decoder::Invalid);
    EXPECT_EQ(d.feed(0xC3), Utf8Decoder::More);
    EXPECT_EQ(d.feed('x'), Utf8Decoder::Invalid);
    EXPECT_EQ(d.feed('x'), Utf8Decoder::Complete);  // afresh after the invalid byte
    EXPECT_EQ(d.feed(0xF4), Utf8Decoder::More);
    EXPECT_EQ(d.feed(0x8F), Utf8Decoder::More);
    EXPECT_EQ(d.feed(0xBF), Utf8Decoder::More);
    EXPECT_EQ(d.feed(0xBF), Utf8Decoder::Complete);
    EXPECT_EQ(d.codePoint, 0x10FFFFu);
}

// A second byte that no valid character has after its lead (an overlong form, a surrogate,
// past U+10FFFF) is invalid at once, not once the sequence has its length: it may begin the
// next character, and the key decoder refuses only the lead before it.
TEST(Translation, StrictDecoderRefusesABadSecondByteAtOnce) {
    const uint8_t kCases[][2] = {{0xE0, 0x9F}, {0xED, 0xA0}, {0xF0, 0x8F}, {0xF4, 0x90}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message() << std::hex << int{c[0]} << " " << int{c[1]});
        Utf8Decoder d;
        EXPECT_EQ(d.feed(c[0]), Utf8Decoder::More);
        EXPECT_EQ(d.feed(c[1]), Utf8Decoder::Invalid);
        EXPECT_EQ(d.feed('x'), Utf8Decoder::Complete);
    }
}

}  // namespace

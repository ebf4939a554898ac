// File names between a prompt's PC characters and a UTF-8 file system: every PC byte both ways,
// names that are not UTF-8 or hold characters the PC lacks, and names that do not fit.
#include <gtest/gtest.h>

#include <string>

#include "charset/Cp437.h"
#include "charset/Names.h"

namespace {

std::string shownOf(const std::string& name) {
    char shown[256];
    EXPECT_TRUE(nameToShown(name.c_str(), shown, sizeof shown));
    return shown;
}

std::string nameOf(const std::string& shown) {
    char name[768];
    EXPECT_TRUE(shownToName(shown.c_str(), name, sizeof name));
    return name;
}

TEST(Names, EveryPcByteBothWays) {
    for (unsigned b = 1; b < 0x100; ++b) {
        SCOPED_TRACE(b);
        std::string byte(1, static_cast<char>(b));
        uint8_t glyph[3];
        std::string utf8(reinterpret_cast<char*>(glyph),
                         cp437::glyphUtf8(static_cast<uint8_t>(b), glyph));
        bool printable = b >= 0x20 && b < 0x7F;
        EXPECT_EQ(nameOf(byte), printable ? byte : utf8);
        EXPECT_EQ(shownOf(nameOf(byte)), byte);
    }
}

struct NameCase {
    const char* what;
    std::string name;   // as the file system has it
    std::string shown;  // what the prompt shows
    std::string again;  // the name the shown characters make once edited
};

const NameCase kNames[] = {
    {"ASCII", "notes.txt", "notes.txt", "notes.txt"},
    {"accents", "caf\xc3\xa9.txt", "caf\x82.txt", "caf\xc3\xa9.txt"},
    {"a glyph below 80h",
     "\xc2\xa7"
     "1.txt",
     "\x15"
     "1.txt",
     "\xc2\xa7"
     "1.txt"},
    {"box drawing", "\xe2\x94\x8c.txt", "\xda.txt", "\xe2\x94\x8c.txt"},
    {"not UTF-8: each byte as its glyph", "caf\x82.txt", "caf\x82.txt", "caf\xc3\xa9.txt"},
    {"a lead byte without its end", "a\xc3", "a\xc3", "a\xe2\x94\x9c"},
    {"a character the PC lacks: its bytes", "\xe2\x82\xac.txt", "\xe2\x82\xac.txt",
     "\xce\x93\xc3\xa9\xc2\xbc.txt"},
    {"a TAB shows as its glyph", "\tA.TXT", "\tA.TXT",
     "\xe2\x97\x8b"
     "A.TXT"},
};

TEST(Names, ShownAndBack) {
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shownOf(c.name), c.shown);
        EXPECT_EQ(nameOf(c.shown), c.again);
        EXPECT_EQ(shownOf(c.again), c.shown);
    }
}

TEST(Names, WhatDoesNotFit) {
    char name[8] = "kept";
    EXPECT_FALSE(shownToName("\x82\x82\x82\x82", name, sizeof name));  // 8 bytes and the NUL
    EXPECT_STREQ(name, "kept");
    EXPECT_TRUE(shownToName("\x82\x82\x82", name, sizeof name));
    EXPECT_STREQ(name, "\xc3\xa9\xc3\xa9\xc3\xa9");
    char shown[4];
    EXPECT_FALSE(nameToShown("abcd", shown, sizeof shown));
    EXPECT_STREQ(shown, "abc");
    EXPECT_TRUE(nameToShown("\xc3\xa9\xc3\xa9\xc3\xa9", shown, sizeof shown));
    EXPECT_STREQ(shown, "\x82\x82\x82");
}

}  // namespace

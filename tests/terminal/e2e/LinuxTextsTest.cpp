// The real program in a UTF-8 locale, as a Linux user meets it: what typing puts on disk in an
// ASCII file, a new file, an exact new file and a UTF-8 text; a name typed at the prompt; a
// UTF-8 file longer than the text's block.
#include <gtest/gtest.h>

#include "PtyTerminal.h"

namespace {

using e2e::Folder;
using e2e::in;
using e2e::PtyTerminal;

const char kF7[] = "\x1b[18~";
const char kCtrlF1[] = "\x1b[1;5P";
const char kEnd[] = "\x1b[F";
const char kStatus[] = "F10UDEL L";

TEST(LinuxTexts, AnAccentTypedIntoAnAsciiFileIsUtf8) {
    Folder folder;
    folder.write("stats.py", "print(1)\n");
    PtyTerminal t({"stats.py"}, in(folder));
    ASSERT_TRUE(t.waitForText(24, kStatus));
    t.typeKeys({kEnd, " Caf", "\xc3\xa9"});
    ASSERT_TRUE(t.waitForText(0, "print(1) Caf\u00e9"));
    ASSERT_TRUE(t.saveAndStay());
    EXPECT_EQ(folder.read("stats.py"), "print(1) Caf\xc3\xa9\n");
}

TEST(LinuxTexts, ANewFileIsLfAndUtf8AndExactKeepsDos) {
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string saved;
    } cases[] = {
        {"new file",
         {"hello.sh"},
         "#!/bin/sh\necho \"Gr\xc3\xbc\xc3\x9f"
         "e\"\n"},
        {"new file with --exact",
         {"--exact", "hello.sh"},
         "#!/bin/sh\r\necho \"Gr\x81\xe1"
         "e\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        PtyTerminal t(c.arguments, in(folder));
        ASSERT_TRUE(t.waitForText(24, kStatus));
        t.typeKeys({"#!/bin/sh", "\r", "echo \"Gr", "\xc3\xbc", "\xc3\x9f", "e\"", "\r", kF7});
        ASSERT_TRUE(t.waitForText(24, "E-Save as: hello.sh"));
        t.send("\r");
        int status = -1;
        ASSERT_TRUE(t.waitExit(status));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(folder.read("hello.sh"), c.saved);
    }
}

TEST(LinuxTexts, AUtf8TextTakesGlyphsOfControlCodesAsCharacters) {
    Folder folder;
    folder.write("u.txt", "caf\xc3\xa9\n");
    PtyTerminal t({"u.txt"}, in(folder));
    ASSERT_TRUE(t.waitForText(24, kStatus));
    // A note, a section sign and a bullet go in as themselves, never as the control bytes of
    // their PC glyphs; Tab and Ctrl-letters are keys and still type their bytes.
    t.typeKeys({"\xe2\x99\xaa", "\xc2\xa7", "\xe2\x80\xa2", "\t", "\x01"});
    ASSERT_TRUE(t.saveAndStay());
    EXPECT_EQ(t.bells(), 0);
    EXPECT_EQ(folder.read("u.txt"),
              "\xe2\x99\xaa\xc2\xa7\xe2\x80\xa2\t\x01"
              "caf\xc3\xa9\n");
}

TEST(LinuxTexts, AUtf8FileTakesAndShowsItsCharactersAsThemselves) {
    Folder folder;
    folder.write("dash.txt", "a \xe2\x80\x94 b\n");
    PtyTerminal t({"dash.txt"}, in(folder));
    ASSERT_TRUE(t.waitForText(24, kStatus));
    ASSERT_TRUE(t.waitForText(0, "a \u2014 b"));
    // Tab and Ctrl-letters are keys and still type their bytes.
    t.typeKeys({"\xc3\xa9", "\xe2\x82\xac", " ", "\t", "\x01"});
    ASSERT_TRUE(t.waitFor([&] { return t.trimmedRow(0).find("\u00e9\u20ac ") == 0; }));
    EXPECT_EQ(t.bells(), 0);
    ASSERT_TRUE(t.saveAndStay());
    EXPECT_EQ(folder.read("dash.txt"),
              "\xc3\xa9\xe2\x82\xac \t\x01"
              "a \xe2\x80\x94 b\n");
}

// The search and replacement texts are typed as the text takes characters: any character,
// found in a UTF-8 file and put into one as itself, never as the control byte of a glyph.
TEST(LinuxTexts, SearchAndReplacementTextsAreTypedAsTheTextTakesThem) {
    Folder folder;
    folder.write("kept.txt", "x \xe2\x80\x94 caf\xc3\xa9\n");
    {
        PtyTerminal t({"kept.txt"}, in(folder));
        ASSERT_TRUE(t.waitForText(24, kStatus));
        t.typeKeys({"\x1b[19~", "caf", "\xc3\xa9", "\r"});  // F8
        ASSERT_TRUE(t.waitFor([&] { return t.cursorRow() == 0 && t.cursorColumn() == 4; }))
            << t.cursorRow() << "," << t.cursorColumn();
    }
    folder.write("tea.txt", "tea\n");
    PtyTerminal t({"tea.txt"}, in(folder));
    ASSERT_TRUE(t.waitForText(24, kStatus));
    t.typeKeys({"\x1b[19;2~", "e", "\r", "\xe2\x99\xaa", "\xc2\xa7", "\xc3\xa9", "\r"});
    ASSERT_TRUE(t.waitForText(24, "REPLACE STRING (Y/N)"));
    t.send("y");
    ASSERT_TRUE(t.waitForText(0, "t\u266a\u00a7\u00e9a"));
    ASSERT_TRUE(t.saveAndStay());
    EXPECT_EQ(t.bells(), 0);
    EXPECT_EQ(folder.read("tea.txt"),
              "t\xe2\x99\xaa\xc2\xa7\xc3\xa9"
              "a\n");
}

TEST(LinuxTexts, ANameTypedAtThePromptIsUtf8OnDisk) {
    Folder folder;
    {
        PtyTerminal t({}, in(folder));
        ASSERT_TRUE(t.waitForText(24, kStatus));
        t.typeKeys({"un caf", "\xc3\xa9", kF7, "caf", "\xc3\xa9", ".txt"});
        ASSERT_TRUE(t.waitForText(24, "E-Save as: caf\u00e9.txt"));
        t.send("\r");
        int status = -1;
        ASSERT_TRUE(t.waitExit(status));
    }
    EXPECT_EQ(folder.read("caf\xc3\xa9.txt"), "un caf\xc3\xa9");
    EXPECT_FALSE(folder.exists("caf\x82.txt"));
    PtyTerminal t({"other.txt"}, in(folder));
    ASSERT_TRUE(t.waitForText(24, kStatus));
    t.typeKeys({kCtrlF1, "\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f", "caf", "\xc3\xa9", ".txt", "\r"});
    ASSERT_TRUE(t.waitForText(0, "un caf\u00e9"));
    // A name from the command line is shown in the prompt as its PC characters.
    PtyTerminal given({"caf\xc3\xa9.txt"}, in(folder));
    ASSERT_TRUE(given.waitForText(24, kStatus));
    given.send(kF7);
    ASSERT_TRUE(given.waitForText(24, "E-Save as: caf\u00e9.txt"));
}

}  // namespace

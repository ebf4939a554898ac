// The real program in a UTF-8 locale with characters beyond the PC's, read back through a
// terminal emulator: a file's characters shown as themselves (wide ones in two columns, a
// stray byte apart), any character typed or pasted saved as its UTF-8, keypad Enter in an LF
// text, search ignoring the case of any letter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PtyTerminal.h"

namespace {

using e2e::Folder;
using e2e::in;
using e2e::PtyTerminal;

const char kF7[] = "\x1b[18~";
const char kF8[] = "\x1b[19~";
const char kEnd[] = "\x1b[F";
const char kStatus[] = "F10UDEL L";

// Types € — “ ” ’ → … at the end of the first line (or into a new file), saves and ends.
TEST(TerminalCharacters, TypedCharactersAreSavedAsTheirUtf8) {
    const std::string typed =
        "\xe2\x82\xac \xe2\x80\x94 \xe2\x80\x9c\xe2\x80\x9d\xe2\x80\x99 "
        "\xe2\x86\x92 \xe2\x80\xa6";
    const struct {
        const char* what;
        const char* file;  // nullptr: a new file
        std::string saved;
    } cases[] = {
        {"a new file", nullptr, typed},
        {"an ASCII file", "ascii\n", "ascii" + typed + "\n"},
        {"a UTF-8 file of PC characters", "caf\xc3\xa9\n", "caf\xc3\xa9" + typed + "\n"},
        {"an ASCII CR LF file keeps its CR LF", "Jos\r\n", "Jos" + typed + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        if (c.file != nullptr) {
            folder.write("t.txt", c.file);
        }
        PtyTerminal t({"t.txt"}, in(folder));
        ASSERT_TRUE(t.waitForText(24, kStatus));
        std::vector<std::string> keys = {kEnd};
        for (const char* piece :
             {"\xe2\x82\xac", " ", "\xe2\x80\x94", " ", "\xe2\x80\x9c", "\xe2\x80\x9d",
              "\xe2\x80\x99", " ", "\xe2\x86\x92", " ", "\xe2\x80\xa6"}) {
            keys.push_back(piece);
        }
        t.typeKeys(keys);
        ASSERT_TRUE(t.waitFor([&] { return t.trimmedRow(0).find(typed) != std::string::npos; }))
            << t.trimmedRow(0);
        ASSERT_TRUE(t.saveAndStay());
        EXPECT_EQ(t.bells(), 0);
        EXPECT_EQ(folder.read("t.txt"), c.saved);
    }
}

// José typed into a Windows CR LF ASCII file is UTF-8 on disk, the CR LF kept.
TEST(TerminalCharacters, AnAccentTypedIntoACrLfAsciiFileIsUtf8) {
    Folder folder;
    folder.write("w.txt", "Jos\r\nline\r\n");
    PtyTerminal t({"w.txt"}, in(folder));
    ASSERT_TRUE(t.waitForText(24, kStatus));
    t.typeKeys({kEnd, "\xc3\xa9"});
    ASSERT_TRUE(t.waitForText(0, "Jos\u00e9"));
    ASSERT_TRUE(t.saveAndStay());
    EXPECT_EQ(folder.read("w.txt"), "Jos\xc3\xa9\r\nline\r\n");
}

// A typed ☺ § ♪ goes in as its own character, never as the control byte of its PC glyph.
TEST(TerminalCharacters, GlyphsOfControlCodesAreTheirOwnCharacters) {
    Folder folder;
    folder.write("u.txt", "caf\xc3\xa9\n");
    PtyTerminal t({"u.txt"}, in(folder));
    ASSERT_TRUE(t.waitForText(24, kStatus));
    t.typeKeys({"\xe2\x98\xba", "\xc2\xa7", "\xe2\x99\xaa"});
    ASSERT_TRUE(t.waitForText(0, "\u263a\u00a7\u266acaf\u00e9"));
    ASSERT_TRUE(t.saveAndStay());
    EXPECT_EQ(t.bells(), 0);
    EXPECT_EQ(folder.read("u.txt"),
              "\xe2\x98\xba\xc2\xa7\xe2\x99\xaa"
              "caf\xc3\xa9\n");
}

// A paste goes in whole, every character of it.
TEST(TerminalCharacters, APasteOfCharactersBeyondThePcGoesInWhole) {
    const std::string pasted =
        "He said \xe2\x80\x9cok\xe2\x80\x9d \xe2\x80\x94 5\xe2\x82\xac \xe2\x86\x92 "
        "done\xe2\x80\xa6";
    for (const char* file : {"", "ascii\n", "caf\xc3\xa9\n"}) {
        SCOPED_TRACE(file);
        Folder folder;
        folder.write("p.txt", file);
        PtyTerminal t({"p.txt"}, in(folder));
        ASSERT_TRUE(t.waitForText(24, kStatus));
        t.send("\x1b[200~" + pasted + "\x1b[201~");
        ASSERT_TRUE(t.waitFor([&] { return t.trimmedRow(0).find(pasted) == 0; }))
            << t.trimmedRow(0);
        ASSERT_TRUE(t.saveAndStay());
        EXPECT_EQ(t.bells(), 0);
        EXPECT_EQ(folder.read("p.txt"), pasted + file);
    }
}

// A file's € shows as €, its CJK characters each in two columns (the cursor counts them so), a
// typed é as é; Backspace takes the € whole, and the file stays UTF-8.
TEST(TerminalCharacters, AFilesCharactersShowAsThemselves) {
    Folder folder;
    folder.write("e.txt", "5\xe2\x82\xac\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n");
    PtyTerminal t({"e.txt"}, in(folder));
    ASSERT_TRUE(t.waitForText(24, kStatus));
    EXPECT_EQ(t.trimmedRow(0), "5\u20ac");
    EXPECT_EQ(t.trimmedRow(1), "\u65e5\u672c\u8a9e");
    EXPECT_EQ(t.cell(1, 0).character, 0x65E5u);
    EXPECT_EQ(t.cell(1, 2).character, 0x672Cu);
    t.typeKeys({"\x1b[B", kEnd});
    ASSERT_TRUE(t.waitFor([&] { return t.cursorRow() == 1 && t.cursorColumn() == 6; }))
        << t.cursorRow() << "," << t.cursorColumn();
    t.typeKeys({"\x1b[A", kEnd, "\x7f", "\xc3\xa9"});
    ASSERT_TRUE(t.waitForText(0, "5\u00e9"));
    EXPECT_EQ(t.trimmedRow(0), "5\u00e9");
    ASSERT_TRUE(t.saveAndStay());
    EXPECT_EQ(folder.read("e.txt"), "5\xc3\xa9\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n");
}

// A byte that is no UTF-8 inside a UTF-8 text (here merged in from a Latin-1 file, whose bytes
// come in as they are) shows as its PC glyph in reverse video, told apart from the characters
// beside it, and is kept. A file holding such a byte is itself a PC text.
TEST(TerminalCharacters, AStrayByteIsShownApart) {
    Folder folder;
    folder.write("s.txt", "b\xe2\x82\xac\n");
    folder.write("latin.txt", "a\x80");
    PtyTerminal t({"s.txt"}, in(folder));
    ASSERT_TRUE(t.waitForText(24, kStatus));
    t.typeKeys({"\x1b[17;5~"});  // Ctrl-F6
    ASSERT_TRUE(t.waitForText(24, "Merge in"));
    t.typeKeys({"latin.txt", "\r"});
    ASSERT_TRUE(t.waitForText(0, "a\u00c7b\u20ac"));
    // Reversed: the text's colours swapped (light grey on blue becomes blue on light grey).
    EXPECT_EQ(t.cell(0, 1).foreground, t.cell(0, 0).background);
    EXPECT_EQ(t.cell(0, 1).background, t.cell(0, 0).foreground);
    EXPECT_EQ(t.cell(0, 2).background, t.cell(0, 0).background);
    ASSERT_TRUE(t.saveAndStay());
    EXPECT_EQ(folder.read("s.txt"),
              "a\x80"
              "b\xe2\x82\xac\n");
    PtyTerminal pc({"latin.txt"}, in(folder));
    ASSERT_TRUE(pc.waitForText(0, "a\u00c7"));
    EXPECT_EQ(pc.cell(0, 1).background, pc.cell(0, 0).background);
}

// Keypad Enter in an LF text splits the line as Enter does: no lone CR in the file.
TEST(TerminalCharacters, KeypadEnterSplitsALineOfAnLfText) {
    Folder folder;
    folder.write("run.sh", "echo onetwo\n");
    PtyTerminal t({"run.sh"}, in(folder));
    ASSERT_TRUE(t.waitForText(24, kStatus));
    t.typeKeys({kEnd, "\x1b[D", "\x1b[D", "\x1b[D"});
    t.key(VTERM_KEY_KP_ENTER);
    t.pump(0);
    ASSERT_TRUE(t.waitForText(1, "two"));
    ASSERT_TRUE(t.saveAndStay());
    EXPECT_EQ(folder.read("run.sh"), "echo one\ntwo\n");
}

// CAFÉ finds café: case is ignored for every letter.
TEST(TerminalCharacters, SearchIgnoresTheCaseOfEveryLetter) {
    Folder folder;
    folder.write("c.txt", "un caf\xc3\xa9 noir\n");
    PtyTerminal t({"c.txt"}, in(folder));
    ASSERT_TRUE(t.waitForText(24, kStatus));
    t.typeKeys({kF8, "CAF", "\xc3\x89", "\r"});
    ASSERT_TRUE(t.waitFor([&] { return t.cursorRow() == 0 && t.cursorColumn() == 3; }))
        << t.cursorRow() << "," << t.cursorColumn();
    EXPECT_EQ(t.bells(), 0);
}

}  // namespace

namespace {

// The search text is typed as characters and shown as them: a wide one in two columns, and a
// text wider than the prompt row shows its end, cut at the left with a mark.
TEST(TerminalCharacters, ASearchTextShowsItsCharactersAndItsEnd) {
    Folder folder;
    folder.write("w.txt", "x\n");
    e2e::Options o = in(folder);
    o.columns = 40;
    PtyTerminal t({"w.txt"}, o);
    ASSERT_TRUE(t.waitForText(o.rows - 1, "F1"));
    t.typeKeys({kF8, "\xe2\x99\xaa\xc2\xa7\xe6\x97\xa5"});  // a note, a section sign, a wide 日
    ASSERT_TRUE(t.waitForText(o.rows - 1, "SEARCH STRING> \u266a\u00a7\u65e5"));
    EXPECT_EQ(t.cursorColumn(), 15 + 4);
    t.typeKeys({std::string(30, 'a'), "\xe6\x9c\xac"});  // 36 columns in all: past the row's 25
    ASSERT_TRUE(
        t.waitForText(o.rows - 1, "SEARCH STRING> \u2666" + std::string(22, 'a') + "\u672c"));
    t.typeKeys({"\x7f", "\x7f"});  // Backspace takes off 本 and an a: 33 columns, still cut
    ASSERT_TRUE(t.waitForText(o.rows - 1, "SEARCH STRING> \u2666" + std::string(24, 'a')));
    EXPECT_EQ(t.bells(), 0);
}

}  // namespace

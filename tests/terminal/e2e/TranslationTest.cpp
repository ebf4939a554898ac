// The real program on Unix and UTF-8 files: they open as lines of readable text, a search
// finds what the user types, a save changes only the edited bytes, and --exact keeps the bytes.
#include <gtest/gtest.h>

#include "PtyTerminal.h"

namespace {

using e2e::Folder;
using e2e::in;
using e2e::Options;
using e2e::PtyTerminal;

const char kF8[] = "\x1b[19~";
const char kCtrlF7[] = "\x1b[18;5~";

TEST(TerminalTranslation, LfAndUtf8FilesOpenAsLinesAndSaveAsTheyCame) {
    Folder folder;
    const std::string notes =
        "Notes\ncaf\xc3\xa9 cr\xc3\xa8me\n\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90\n";
    folder.write("notes.txt", notes);
    PtyTerminal t({"notes.txt"}, in(folder));
    ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
    t.settle();
    EXPECT_EQ(t.trimmedRow(0), "Notes");
    EXPECT_EQ(t.trimmedRow(1), "caf\u00e9 cr\u00e8me");
    EXPECT_EQ(t.trimmedRow(2), "\u250c\u2500\u2510");
    // F8 café finds it; the cursor stands on its first letter.
    t.typeKeys({kF8, "caf", "\xc3\xa9", "\r"});
    ASSERT_TRUE(t.waitFor([&] { return t.cursorRow() == 1 && t.cursorColumn() == 0; }))
        << t.cursorRow() << "," << t.cursorColumn();
    // An edit and Save: only the edited bytes differ on disk.
    t.typeKeys({"\x1b[F", "s", kCtrlF7});
    ASSERT_TRUE(t.waitForText(24, " Save to : notes.txt"));
    t.send("\r");
    ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
    t.settle();
    EXPECT_EQ(folder.read("notes.txt"),
              "Notes\ncaf\xc3\xa9 cr\xc3\xa8mes\n\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90\n");
    EXPECT_EQ(folder.read("notes.BAK"), notes);
}

TEST(TerminalTranslation, ExactKeepsTheBytes) {
    Folder folder;
    folder.write("--exact", "a file\n");
    folder.write("u.txt", "caf\xc3\xa9\nnoir\n");
    {
        PtyTerminal t({"--exact", "u.txt"}, in(folder));
        ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
        t.settle();
        // Each LF shows as the PC shows 0Ah, and the UTF-8 as two PC characters.
        EXPECT_EQ(t.trimmedRow(0), "caf\u251c\u2310\u25d9noir\u25d9");
        t.typeKeys({"x", kCtrlF7});
        ASSERT_TRUE(t.waitForText(24, " Save to : u.txt"));
        t.send("\r");
        ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
        t.settle();
        EXPECT_EQ(folder.read("u.txt"), "xcaf\xc3\xa9\nnoir\n");
    }
    {
        // -- ends the options: the rest is the name.
        PtyTerminal t({"--", "--exact"}, in(folder));
        ASSERT_TRUE(t.waitForText(0, "a file"));
    }
}

}  // namespace

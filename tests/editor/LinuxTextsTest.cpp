// Texts where the system's are UTF-8 with LF lines (a terminal in a UTF-8 locale): the form a
// file or a new text takes, how the key loop says typed characters go in, what the saves write,
// the names that reach the file system, and files as long as the block.
#include <gtest/gtest.h>

#include <string>

#include "support/Harness.h"

namespace {

using harness::fileExists;
using harness::readFile;
using harness::TempFolder;
using harness::writeFile;
using platform::Typing;

scripted::Machine linuxOn(const std::string& file) {
    scripted::Machine m = harness::machineOn(file);
    m.translatesFiles = true;
    m.utf8System = true;
    return m;
}

std::string repeated(const std::string& piece, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += piece;
    }
    return all;
}

TEST(LinuxTexts, EachFileAndEachNewTextTakesItsForm) {
    TempFolder folder;
    const struct {
        const char* name;
        const char* file;  // null: no such file
        LineEnds lineEnds;
        Characters characters;
        Typing typing;
    } cases[] = {
        {"ASCII with LF lines", "x = 1\n", LineEnds::Lf, Characters::Utf8, Typing::Unicode},
        {"ASCII on one line", "x = 1", LineEnds::Lf, Characters::Utf8, Typing::Unicode},
        {"empty", "", LineEnds::Lf, Characters::Utf8, Typing::Unicode},
        {"ASCII with CR LF lines keeps them", "x\r\n", LineEnds::CrLf, Characters::Utf8,
         Typing::Unicode},
        {"accents", "caf\xc3\xa9\n", LineEnds::Lf, Characters::Utf8, Typing::Unicode},
        {"an em dash", "a \xe2\x80\x94 b\n", LineEnds::Lf, Characters::Utf8, Typing::Unicode},
        {"PC bytes", "\x82\r\n", LineEnds::CrLf, Characters::PcBytes, Typing::PcBytes},
        {"Latin-1 with LF lines", "caf\xe9\n", LineEnds::Lf, Characters::PcBytes, Typing::PcBytes},
        {"a new file", nullptr, LineEnds::Lf, Characters::Utf8, Typing::Unicode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove("F.TXT");
        if (c.file != nullptr) {
            writeFile("F.TXT", c.file);
        }
        harness::Run run = harness::start(linuxOn("F.TXT"), "<pause>");
        EXPECT_EQ(run.editor->form.lineEnds, c.lineEnds);
        EXPECT_EQ(run.editor->form.characters, c.characters);
        EXPECT_EQ(scripted::typing(), c.typing);
    }
    // No name, and Ctrl-F2 from a DOS text: new texts both.
    writeFile("D.TXT", "dos\r\n");
    harness::Run unnamed = harness::start(linuxOn(""), "<pause>");
    harness::Run emptied = harness::start(linuxOn("D.TXT"), "<C-F2>y<pause>");
    for (const harness::Run* run : {&unnamed, &emptied}) {
        EXPECT_EQ(run->editor->form.lineEnds, LineEnds::Lf);
        EXPECT_EQ(run->editor->form.characters, Characters::Utf8);
    }
    EXPECT_EQ(scripted::typing(), Typing::Unicode);
    // Elsewhere a new text is LF and PC bytes (another locale) or CR LF and PC bytes (exact).
    scripted::Machine otherLocale = linuxOn("N.TXT");
    otherLocale.utf8System = false;
    harness::Run other = harness::start(otherLocale, "<pause>");
    EXPECT_EQ(other.editor->form.lineEnds, LineEnds::Lf);
    EXPECT_EQ(other.editor->form.characters, Characters::PcBytes);
    writeFile("A.TXT", "ascii\n");
    harness::Run ascii = harness::start(otherLocale, "<C-F1><5xBS>A.TXT<Enter><pause>");
    EXPECT_EQ(ascii.editor->form.characters, Characters::PcBytes);
    harness::Run exact = harness::start(harness::machineOn("N.TXT"), "<pause>");
    EXPECT_EQ(exact.editor->form.lineEnds, LineEnds::CrLf);
    EXPECT_EQ(exact.editor->form.characters, Characters::PcBytes);
    EXPECT_EQ(scripted::typing(), Typing::PcBytes);
}

TEST(LinuxTexts, WhatIsTypedIsSavedAsLinuxExpects) {
    TempFolder folder;
    // A new file: LF lines and UTF-8.
    harness::Run script = harness::start(
        linuxOn("hello.sh"), "#!/bin/sh<Enter>echo \"Gr<U+FC><U+DF>e\"<Enter><F7><Enter>");
    EXPECT_TRUE(script.end.processEnded);
    EXPECT_EQ(readFile("hello.sh"),
              "#!/bin/sh\necho \"Gr\xc3\xbc\xc3\x9f"
              "e\"\n");
    // An accent typed into an all-ASCII file.
    writeFile("stats.py", "print(1)\n");
    harness::Run stats = harness::start(linuxOn("stats.py"), "<End> Caf<U+E9><C-F7><Enter><pause>");
    EXPECT_EQ(readFile("stats.py"), "print(1) Caf\xc3\xa9\n");
    // An all-ASCII Windows file gets UTF-8 and keeps its CR LF.
    writeFile("dos.txt", "dir\r\n");
    harness::Run dos = harness::start(linuxOn("dos.txt"), "<End> Jos<U+E9><C-F7><Enter><pause>");
    EXPECT_EQ(readFile("dos.txt"), "dir Jos\xc3\xa9\r\n");
    // A PC text takes a typed character as its PC byte.
    writeFile("pc.txt", "\x82\r\n");
    harness::Run pc = harness::start(linuxOn("pc.txt"), "<End><U+E9><C-F7><Enter><pause>");
    EXPECT_EQ(readFile("pc.txt"), "\x82\x82\r\n");
    // The exact platform: CR LF and PC bytes, as on DOS.
    harness::Run exact = harness::start(harness::machineOn("x.txt"), "a<Enter><x82><F7><Enter>");
    EXPECT_EQ(readFile("x.txt"), "a\r\n\x82");
}

TEST(LinuxTexts, CopyToFileWritesTheBlockInItsTextsForm) {
    TempFolder folder;
    writeFile("u.txt", "\xc3\xa9t\xc3\xa9\nhiver\n");
    writeFile("dos.txt", "\x82t\x82\r\nhiver\r\n");
    writeFile("target.txt", "old\r\n");  // whatever the target holds
    const struct {
        const char* from;
        std::string block;
    } cases[] = {
        {"u.txt", "\xc3\xa9t\xc3\xa9\nh"},
        {"dos.txt", "\x82t\x82\r\nh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        harness::Run run =
            harness::start(linuxOn(c.from), "<F4><Down><Right><C-F5>target.txt<Enter><pause>");
        EXPECT_EQ(readFile("target.txt"), c.block);
    }
    // A block of a new text is LF and UTF-8.
    harness::Run fresh =
        harness::start(linuxOn(""), "<U+E9><Enter>x<F4><C-PgUp><C-F5>new.txt<Enter><pause>");
    EXPECT_EQ(readFile("new.txt"), "\xc3\xa9\nx");
}

TEST(LinuxTexts, TypedNamesReachTheFileSystemAsUtf8) {
    TempFolder folder;
    // F7 creates café.txt, and Ctrl-F1 finds it by the same typed name.
    harness::Run saved = harness::start(linuxOn(""), "hi<F7>caf<x82>.txt<Enter>");
    EXPECT_TRUE(saved.end.processEnded);
    EXPECT_EQ(readFile("caf\xc3\xa9.txt"), "hi");
    EXPECT_FALSE(fileExists("caf\x82.txt"));
    harness::Run opened = harness::start(linuxOn(""), "<C-F1>caf<x82>.txt<Enter><pause>");
    EXPECT_EQ(opened.text(), "hi");
    EXPECT_STREQ(opened.editor->mainName, "caf\xc3\xa9.txt");
    EXPECT_EQ(opened.trimmedRow(0), "hi");
    // A glyph whose byte is a control code is that glyph in the name.
    harness::Run section = harness::start(linuxOn(""), "s<C-F7><x15>1.txt<Enter><pause>");
    EXPECT_EQ(readFile("\xc2\xa7"
                       "1.txt"),
              "s");
    // Ctrl-F6 and Ctrl-F5 find and make such files too.
    writeFile("r\xc3\xa9sum\xc3\xa9.txt", "CV\n");
    harness::Run merged = harness::start(
        linuxOn("a.txt"),
        "<C-F6>r<x82>sum<x82>.txt<Enter><C-PgUp><F4><End><C-F5><10xBS><x82>.txt<Enter><pause>");
    EXPECT_EQ(merged.text(), "CV\r\n");
    EXPECT_EQ(readFile("\xc3\xa9.txt"), "CV");
    // Without translation a typed name is its PC bytes, as on DOS.
    harness::Run exact = harness::start(harness::machineOn(""), "x<F7>caf<x82>.txt<Enter>");
    EXPECT_EQ(readFile("caf\x82.txt"), "x");
}

// Ctrl-F6 brings the file's bytes in as they are, its LF lines as the text's line ends.
TEST(LinuxTexts, MergeBringsTheFilesBytes) {
    TempFolder folder;
    writeFile("utf8.txt", "a \xe2\x80\x94 b\n");
    writeFile("dos.txt", "\x82\r\n");
    const struct {
        const char* what;
        const char* text;
        const char* merged;
        std::string saved;
    } cases[] = {
        {"UTF-8 into a UTF-8 text", "utf8.txt", "utf8.txt", "a \xe2\x80\x94 b\na \xe2\x80\x94 b\n"},
        {"PC bytes into a UTF-8 text", "utf8.txt", "dos.txt", "\x82\na \xe2\x80\x94 b\n"},
        {"UTF-8 into a PC text", "dos.txt", "utf8.txt", "a \xe2\x80\x94 b\r\n\x82\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string before = readFile(c.text);
        harness::Run run = harness::start(
            linuxOn(c.text), std::string("<C-F6>") + c.merged + "<Enter>x<BS><C-F7><Enter><pause>");
        EXPECT_EQ(readFile(c.text), c.saved);
        EXPECT_EQ(scripted::beeps(), 0u);
        EXPECT_EQ(run.editor->paste.pasteLength, 0);
        writeFile(c.text, before);
    }
}

TEST(LinuxTexts, ANameFromTheCommandLineIsShownAsItsCharactersAndKeptAsGiven) {
    TempFolder folder;
    const struct {
        const char* what;
        std::string name;    // as given
        std::string shown;   // the prompt's cells (scripted::rowUtf8)
        std::string edited;  // the file after <BS>t at the prompt
    } cases[] = {
        {"UTF-8 of PC characters", "r\xc3\xa9sum\xc3\xa9.txt", "r\xc3\xa9sum\xc3\xa9.txt",
         "r\xc3\xa9sum\xc3\xa9.txt"},
        {"not UTF-8: its bytes stay", "caf\x82.txt", "caf\\x82.txt", "caf\x82.txt"},
        {"a character the PC lacks", "\xe2\x82\xac.txt", "\xe2\x82\xac.txt", "\xe2\x82\xac.txt"},
        {"a wide one", "\xe6\x97\xa5\xe6\x9c\xac.txt", "\xe6\x97\xa5\xe6\x9c\xac.txt",
         "\xe6\x97\xa5\xe6\x9c\xac.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(c.name, "old\n");
        harness::Run kept = harness::start(linuxOn(c.name), "x<C-F7><pause>");
        std::string row = scripted::rowUtf8(24);
        EXPECT_EQ(row.erase(row.find_last_not_of(' ') + 1), " Save to : " + c.shown);
        harness::Run saved = harness::start(linuxOn(c.name), "x<C-F7><Enter><pause>");
        EXPECT_EQ(readFile(c.name), "xold\n");
        harness::Run edited = harness::start(linuxOn(c.name), "y<C-F7><BS>t<Enter><pause>");
        EXPECT_EQ(readFile(c.edited), "yxold\n");
        std::remove(c.edited.c_str());
        std::remove(c.name.c_str());
    }
    // Backspace takes a whole character off the end.
    writeFile("\xe2\x82\xac", "euro\n");
    harness::Run erased = harness::start(linuxOn("\xe2\x82\xac"), "<C-F7><BS>e<Enter><pause>");
    EXPECT_EQ(readFile("e"), "euro\n");
}

TEST(LinuxTexts, ThePromptCountsCharactersAsShown) {
    TempFolder folder;
    // 56 accents take 112 bytes on disk; the 57th is refused, as any 57th character.
    harness::Run run = harness::start(linuxOn(""), "x<F7>" + repeated("<x82>", 57) + "<Enter>");
    EXPECT_TRUE(run.end.processEnded);
    EXPECT_EQ(readFile(repeated("\xc3\xa9", 56)), "x");
}

// A file's form is told from all of it: one that turns out not to be UTF-8 only at its end is
// a PC text, and its bytes are the text's either way.
TEST(LinuxTexts, AFileIsUtf8OnlyToItsEnd) {
    TempFolder folder;
    const std::string accents = repeated("\xc3\xa9", 10000);  // three runs
    const struct {
        const char* what;
        std::string file;
        Characters characters;
    } cases[] = {
        {"a byte that is not UTF-8", accents + "\xff\n", Characters::PcBytes},
        {"a character the PC lacks", accents + "\xe2\x82\xac\n", Characters::Utf8},
        {"a character cut short at the end", accents + "\n\xc3", Characters::PcBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("f.txt", c.file);
        harness::Run run = harness::start(linuxOn("f.txt"), "<C-F7><Enter><pause>");
        EXPECT_EQ(run.editor->form.characters, c.characters);
        std::string text = c.file;
        text.insert(text.find('\n'), "\r");
        EXPECT_TRUE(run.text() == text);
        EXPECT_TRUE(readFile("f.txt") == c.file);
    }
}

TEST(LinuxTexts, LongFilesThatDoNotFitAreTooBig) {
    TempFolder folder;
    const struct {
        const char* what;
        std::string file;
        const char* decided;  // the message's second line
    } cases[] = {
        {"UTF-8 of 65,534 bytes", repeated("\xc3\xa9", 32767), "65,534 bytes"},
        {"UTF-8 whose characters would fit as PC bytes", repeated("\xe2\x96\x91", 30000),
         "90,000 bytes"},
        {"PC bytes", std::string(70000, '\x82'), "70,000 bytes"},
        {"ASCII", std::string(70000, 'a'), "70,000 bytes"},
        {"an LF text that its CRs take past the block", repeated("\xc3\xa9\n", 22000),
         "66,000 bytes, 88,000 as CR LF lines"},
        {"LF lines past the block", repeated("a\n", 33000), "66,000 bytes, 99,000 as CR LF lines"},
        {"longer than is measured", std::string(0x100001, 'a'), "1,048,577 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("long.txt", c.file);
        harness::Run run = harness::start(linuxOn("long.txt"), "<pause>");
        EXPECT_TRUE(run.end.processEnded);
        EXPECT_EQ(run.end.exitCode, 1);
        EXPECT_EQ(scripted::endLines(),
                  std::string("long.txt: File too big\n") + c.decided + "; at most 65,533 fit\n");
        EXPECT_TRUE(readFile("long.txt") == c.file);
    }
    // One that is nearly full still fits: 21,844 shades and a letter, 65,533 bytes.
    writeFile("full.txt", repeated("\xe2\x96\x91", 21844) + "x");
    harness::Run full = harness::start(linuxOn("full.txt"), "<C-F7><Enter><pause>");
    EXPECT_FALSE(full.end.processEnded);
    EXPECT_EQ(full.editor->text.length, 65533);
    EXPECT_EQ(full.editor->form.characters, Characters::Utf8);
    EXPECT_TRUE(readFile("full.txt") == repeated("\xe2\x96\x91", 21844) + "x");
}

}  // namespace

// Texts where the system's are UTF-8 with LF lines (a terminal in a UTF-8 locale): the form a
// file or a new text takes, how the key loop says typed characters go in, what the saves write,
// the names that reach the file system, and UTF-8 files longer than the block.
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
        {"ASCII with LF lines", "x = 1\n", LineEnds::Lf, Characters::Utf8, Typing::PcCharacters},
        {"ASCII on one line", "x = 1", LineEnds::Lf, Characters::Utf8, Typing::PcCharacters},
        {"empty", "", LineEnds::Lf, Characters::Utf8, Typing::PcCharacters},
        {"ASCII with CR LF lines: a DOS text", "x\r\n", LineEnds::CrLf, Characters::PcBytes,
         Typing::PcBytes},
        {"UTF-8 of PC characters", "caf\xc3\xa9\n", LineEnds::Lf, Characters::Utf8,
         Typing::PcCharacters},
        {"UTF-8 with an em dash", "a \xe2\x80\x94 b\n", LineEnds::Lf, Characters::Utf8Kept,
         Typing::Utf8},
        {"PC bytes", "\x82\r\n", LineEnds::CrLf, Characters::PcBytes, Typing::PcBytes},
        {"a new file", nullptr, LineEnds::Lf, Characters::Utf8, Typing::PcCharacters},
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
    EXPECT_EQ(scripted::typing(), Typing::PcCharacters);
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
        linuxOn("hello.sh"), "#!/bin/sh<Enter>echo \"Gr<x81><xE1>e\"<Enter><F7><Enter>");
    EXPECT_TRUE(script.end.processEnded);
    EXPECT_EQ(readFile("hello.sh"),
              "#!/bin/sh\necho \"Gr\xc3\xbc\xc3\x9f"
              "e\"\n");
    // An accent typed into an all-ASCII file.
    writeFile("stats.py", "print(1)\n");
    harness::Run stats = harness::start(linuxOn("stats.py"), "<End> Caf<x82><C-F7><Enter><pause>");
    EXPECT_EQ(readFile("stats.py"), "print(1) Caf\xc3\xa9\n");
    // An all-ASCII DOS file stays one.
    writeFile("dos.txt", "dir\r\n");
    harness::Run dos = harness::start(linuxOn("dos.txt"), "<End> <x82><C-F7><Enter><pause>");
    EXPECT_EQ(readFile("dos.txt"), "dir \x82\r\n");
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
        harness::start(linuxOn(""), "<x82><Enter>x<F4><C-PgUp><C-F5>new.txt<Enter><pause>");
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

// Ctrl-F6 never makes a UTF-8 text invalid, nor saves a merged character as another one.
TEST(LinuxTexts, MergeKeepsAUtf8TextUtf8) {
    TempFolder folder;
    writeFile("kept.txt", "a \xe2\x80\x94 b\n");
    writeFile("pc.txt", "caf\xc3\xa9\n");
    writeFile("dos.txt", "\x82\r\n");
    writeFile("text.txt", "caf\xc3\xa9\n");
    const struct {
        const char* what;
        const char* text;
        const char* merged;
        std::string saved;
        unsigned beeps;
    } cases[] = {
        {"PC characters into a kept UTF-8 text", "kept.txt", "pc.txt",
         "caf\xc3\xa9\na \xe2\x80\x94 b\n", 0},
        {"PC bytes into a kept UTF-8 text", "kept.txt", "dos.txt", "\xc3\xa9\na \xe2\x80\x94 b\n",
         0},
        {"kept UTF-8 into a kept UTF-8 text", "kept.txt", "kept.txt",
         "a \xe2\x80\x94 b\na \xe2\x80\x94 b\n", 0},
        {"characters the PC lacks into a UTF-8 text of PC characters: refused", "text.txt",
         "kept.txt", "caf\xc3\xa9\n", 1},
        {"PC bytes into a UTF-8 text of PC characters", "text.txt", "dos.txt",
         "\xc3\xa9\ncaf\xc3\xa9\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string before = readFile(c.text);
        harness::Run run = harness::start(
            linuxOn(c.text), std::string("<C-F6>") + c.merged + "<Enter>x<BS><C-F7><Enter><pause>");
        EXPECT_EQ(readFile(c.text), c.saved);
        EXPECT_EQ(scripted::beeps(), c.beeps);
        EXPECT_EQ(run.editor->paste.pasteLength, 0);
        writeFile(c.text, before);
    }
}

TEST(LinuxTexts, ANameFromTheCommandLineIsUsedAsGivenUntilEdited) {
    TempFolder folder;
    const struct {
        const char* what;
        std::string name;    // as given
        std::string shown;   // the prompt's characters, as cells
        std::string edited;  // the file after <BS>t at the prompt
    } cases[] = {
        {"UTF-8 of PC characters", "r\xc3\xa9sum\xc3\xa9.txt", "r\x82sum\x82.txt",
         "r\xc3\xa9sum\xc3\xa9.txt"},
        {"not UTF-8", "caf\x82.txt", "caf\x82.txt", "caf\xc3\xa9.txt"},
        {"a character the PC lacks", "\xe2\x82\xac.txt", "\xe2\x82\xac.txt",
         "\xce\x93\xc3\xa9\xc2\xbc.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(c.name, "old\n");
        harness::Run kept = harness::start(linuxOn(c.name), "x<C-F7><pause>");
        EXPECT_EQ(kept.trimmedRow(24), " Save to : " + c.shown);
        harness::Run saved = harness::start(linuxOn(c.name), "x<C-F7><Enter><pause>");
        EXPECT_EQ(readFile(c.name), "xold\n");
        harness::Run edited = harness::start(linuxOn(c.name), "y<C-F7><BS>t<Enter><pause>");
        EXPECT_EQ(readFile(c.edited), "yxold\n");
        std::remove(c.edited.c_str());
        std::remove(c.name.c_str());
    }
}

TEST(LinuxTexts, ThePromptCountsCharactersAsShown) {
    TempFolder folder;
    // 56 accents take 112 bytes on disk; the 57th is refused, as any 57th character.
    harness::Run run = harness::start(linuxOn(""), "x<F7>" + repeated("<x82>", 57) + "<Enter>");
    EXPECT_TRUE(run.end.processEnded);
    EXPECT_EQ(readFile(repeated("\xc3\xa9", 56)), "x");
}

TEST(LinuxTexts, AUtf8FileLongerThanTheBlockOpensWhenItsTextFits) {
    TempFolder folder;
    // 120,428 bytes of light shades in lines: a text of 40,986 bytes, saved back unchanged.
    std::string shades = repeated(repeated("\xe2\x96\x91", 79) + "\n", 506);
    writeFile("shades.txt", shades);
    harness::Run run = harness::start(linuxOn("shades.txt"), "<C-F7><Enter><pause>");
    EXPECT_FALSE(run.end.processEnded);
    EXPECT_EQ(run.editor->text.length, 40986);
    EXPECT_EQ(run.editor->form.characters, Characters::Utf8);
    EXPECT_TRUE(readFile("shades.txt") == shades);
    // A file of 21,070 shades, its text copied and pasted once: what is saved opens again, and
    // so does the text kept when the terminal goes away.
    std::string one = repeated("\xe2\x96\x91", 21070);
    writeFile("big.txt", one);
    harness::Run doubled =
        harness::start(linuxOn("big.txt"), "<F4><End><F5><F6><C-F7><Enter>x<hangup>");
    EXPECT_TRUE(readFile("big.txt") == one + one);
    harness::Run reopened = harness::start(linuxOn("big.txt"), "<pause>");
    EXPECT_FALSE(reopened.end.processEnded);
    EXPECT_EQ(reopened.editor->text.length, 42140);
    harness::Run rescued = harness::start(linuxOn("big.SAV"), "<pause>");
    EXPECT_FALSE(rescued.end.processEnded);
    EXPECT_EQ(rescued.editor->text.length, 42141);
    // Merge reads such a file too.
    harness::Run merged = harness::start(linuxOn("a.txt"), "<C-F6>shades.txt<Enter><pause>");
    EXPECT_EQ(merged.editor->text.length, 40986);
}

// The file past the block is read in runs of 8 KiB; a character cut by the end of one run comes
// out with the next, whatever that one holds.
TEST(LinuxTexts, ACharacterCutBetweenTheRunsOfALongFile) {
    TempFolder folder;
    std::string file = repeated("\xc3\xa9", 30000) + std::string(5534, 'a');  // 65,534 bytes
    file += std::string(8191, 'b') + "\xc3\xa9" + std::string(8191, 'c');     // é at 73,725
    writeFile("cut.txt", file);
    harness::Run run = harness::start(linuxOn("cut.txt"), "<C-F7><Enter><pause>");
    ASSERT_FALSE(run.end.processEnded);
    std::string text = run.text();
    EXPECT_TRUE(text == std::string(30000, '\x82') + std::string(5534, 'a') +
                            std::string(8191, 'b') + "\x82" + std::string(8191, 'c'));
    EXPECT_TRUE(readFile("cut.txt") == file);
}

// The characters of the first runs are put in place before the file is known to the end: one
// that turns out not to be UTF-8 of PC characters gets its bytes back exactly.
TEST(LinuxTexts, AFileThatIsNotUtf8OfPcCharactersToTheEndKeepsItsBytes) {
    TempFolder folder;
    const std::string accents = repeated("\xc3\xa9", 10000);  // three runs
    const struct {
        const char* what;
        std::string file;
        Characters characters;
    } cases[] = {
        {"a byte that is not UTF-8", accents + "\xff\n", Characters::PcBytes},
        {"a character the PC lacks", accents + "\xe2\x82\xac\n", Characters::Utf8Kept},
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
        {"a text of 65,534 bytes", repeated("\xe2\x96\x91", 65534),
         "196,602 bytes, 65,534 as PC characters"},
        {"shades on LF lines", repeated("\xe2\x96\x91\n", 25000),
         "100,000 bytes, 75,000 as PC characters in CR LF lines"},
        {"PC bytes", std::string(70000, '\x82'), "70,000 bytes"},
        {"ASCII", std::string(70000, 'a'), "70,000 bytes"},
        {"a character the PC lacks past the block",
         repeated("\xe2\x96\x91", 30000) + "\xe2\x82\xac", "90,003 bytes"},
        {"a byte that is not UTF-8 past the block", repeated("\xe2\x96\x91", 30000) + "\xff",
         "90,001 bytes"},
        {"a character cut short at the end", repeated("\xe2\x96\x91", 30000) + "\xe2\x96",
         "90,002 bytes"},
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
    // One that is nearly full still fits: 65,533 shades.
    writeFile("full.txt", repeated("\xe2\x96\x91", 65533));
    harness::Run full = harness::start(linuxOn("full.txt"), "<pause>");
    EXPECT_FALSE(full.end.processEnded);
    EXPECT_EQ(full.editor->text.length, 65533);
}

}  // namespace

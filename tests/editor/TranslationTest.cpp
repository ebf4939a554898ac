// LF files on a platform that translates them (here in a locale that is not UTF-8, where every
// text is PC bytes): read as CR LF lines, remembered by the text, and written back the way they
// came by every save; a corpus of real files comes back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/Harness.h"

namespace {

using harness::fileExists;
using harness::readFile;
using harness::TempFolder;
using harness::writeFile;

scripted::Machine translating(const std::string& file) {
    scripted::Machine m = harness::machineOn(file);
    m.translatesFiles = true;
    return m;
}

std::string contentOf(const std::filesystem::path& path) { return readFile(path.string()); }

TEST(TranslatedFiles, CorpusComesBackByteForByte) {
    std::filesystem::path corpus = PCPAD_CORPUS;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::string name = entry.path().filename().string();
        std::string original = contentOf(entry.path());
        SCOPED_TRACE(name);
        ++files;
        for (int mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE(mode == 0 ? "exact" : mode == 1 ? "translated" : "translated, UTF-8");
            scripted::Machine m = translating(name);
            m.translatesFiles = mode > 0;
            m.utf8System = mode == 2;
            {
                TempFolder folder;
                writeFile(name, original);
                harness::Run run = harness::start(m, "<C-F7><Enter><pause>");
                EXPECT_TRUE(harness::invariantsHold(*run.editor));
                EXPECT_EQ(readFile(name), original);
            }
            {
                // An edit changes only the bytes it edits.
                TempFolder folder;
                writeFile(name, original);
                harness::Run run = harness::start(m, "Z<C-F7><Enter><pause>");
                EXPECT_EQ(readFile(name), "Z" + original);
            }
        }
    }
    EXPECT_EQ(files, 10);
}

TEST(TranslatedFiles, LfFilesBecomeCrLfLinesOfTheirBytes) {
    TempFolder folder;
    const struct {
        const char* name;
        std::string file;
        std::string text;
        LineEnds lineEnds;
        Characters characters;
    } cases[] = {
        {"LF", "one\ntwo\n", "one\r\ntwo\r\n", LineEnds::Lf, Characters::PcBytes},
        {"UTF-8 is PC bytes here", "caf\xc3\xa9\r\n", "caf\xc3\xa9\r\n", LineEnds::CrLf,
         Characters::PcBytes},
        {"both", "\xe2\x94\x8c\xe2\x94\x90\nx", "\xe2\x94\x8c\xe2\x94\x90\r\nx", LineEnds::Lf,
         Characters::PcBytes},
        {"neither", "a\r\nb\n\x82", "a\r\nb\n\x82", LineEnds::CrLf, Characters::PcBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("A.TXT", c.file);
        harness::Run run = harness::start(translating("A.TXT"), "<pause>");
        EXPECT_EQ(run.text(), c.text);
        EXPECT_EQ(run.editor->form.lineEnds, c.lineEnds);
        EXPECT_EQ(run.editor->form.characters, c.characters);
        // The same file where the platform does not translate: its bytes as they are.
        harness::Run exact = harness::start(harness::machineOn("A.TXT"), "<pause>");
        EXPECT_EQ(exact.text(), c.file);
        EXPECT_EQ(exact.editor->form.lineEnds, LineEnds::CrLf);
    }
    writeFile("A.TXT", "one\ntwo\n");
    harness::Run lines = harness::start(translating("A.TXT"), "<pause>");
    EXPECT_EQ(lines.trimmedRow(0), "one");
    EXPECT_EQ(lines.trimmedRow(1), "two");
}

TEST(TranslatedFiles, TheLimitHoldsForTheTranslatedText) {
    TempFolder folder;
    writeFile("FITS.TXT", std::string(32766, '\n') + "x");  // 65,533 bytes as CR LF lines
    harness::Run fits = harness::start(translating("FITS.TXT"), "<pause>");
    EXPECT_FALSE(fits.end.processEnded);
    EXPECT_EQ(fits.editor->text.length, 65533);
    writeFile("BIG.TXT", std::string(32767, '\n'));  // 65,534
    harness::Run big = harness::start(translating("BIG.TXT"), "<pause>");
    EXPECT_TRUE(big.end.processEnded);
    EXPECT_EQ(big.end.exitCode, 1);
    EXPECT_EQ(scripted::endLines(),
              "BIG.TXT: File too big\n32,767 bytes, 65,534 as CR LF lines; at most 65,533 fit\n");
}

TEST(TranslatedFiles, TheTextRemembersHowItsFileCame) {
    TempFolder folder;
    writeFile("A.TXT", "a\r\n");
    writeFile("L.TXT", "lf\n");
    writeFile("U.TXT", "\xc3\xa9\n");
    // OpenNew takes the form of the file read; one it cannot open leaves the text's alone.
    harness::Run opened = harness::start(translating("A.TXT"),
                                         "<C-F1><BS><BS><BS><BS><BS>L.TXT<Enter><C-F1><BS><BS><BS><"
                                         "BS><BS>N.TXT<Enter>x<C-F7><Enter><pause>");
    EXPECT_EQ(opened.editor->form.lineEnds, LineEnds::Lf);
    EXPECT_EQ(readFile("N.TXT"), "xlf\n");
    // A file that grows past the limit is not taken: the text and its form stay.
    writeFile("BIG.TXT", std::string(32767, '\n'));
    harness::Run refused =
        harness::start(translating("U.TXT"), "<C-F1><BS><BS><BS><BS><BS>BIG.TXT<Enter><pause>");
    EXPECT_EQ(scripted::beeps(), 1u);
    EXPECT_EQ(refused.text(), "\xc3\xa9\r\n");
    EXPECT_EQ(refused.editor->form.characters, Characters::PcBytes);
    EXPECT_EQ(refused.editor->form.lineEnds, LineEnds::Lf);
    // Merge translates the merged file's line ends by its own form; the text's form stays.
    harness::Run merged =
        harness::start(translating("A.TXT"), "<C-F6>U.TXT<Enter><C-F7><Enter><pause>");
    EXPECT_EQ(merged.text(), "\xc3\xa9\r\na\r\n");
    EXPECT_EQ(merged.editor->form.lineEnds, LineEnds::CrLf);
    EXPECT_EQ(merged.editor->form.characters, Characters::PcBytes);
    EXPECT_EQ(readFile("A.TXT"), "\xc3\xa9\r\na\r\n");
    // NewFile starts a CR LF text of PC bytes.
    harness::Run fresh =
        harness::start(translating("U.TXT"), "<C-F2>y<x82><C-F7>B.TXT<Enter><pause>");
    EXPECT_EQ(fresh.editor->form.characters, Characters::PcBytes);
    EXPECT_EQ(readFile("B.TXT"), "\x82");
}

TEST(TranslatedFiles, EverySaveWritesTheFileForm) {
    TempFolder folder;
    writeFile("U.TXT", "\xc3\xa9t\xc3\xa9\nhiver\n");
    // CopyToFile: the marked block as the text's file holds it.
    harness::Run copied =
        harness::start(translating("U.TXT"), "<F4><Down><Right><C-F5>B.TXT<Enter><pause>");
    EXPECT_EQ(readFile("B.TXT"), "\xc3\xa9t\xc3\xa9\nh");
    // The text kept when the terminal goes away.
    harness::Run kept = harness::start(translating("U.TXT"), "x<hangup>");
    EXPECT_TRUE(kept.end.processEnded);
    EXPECT_EQ(readFile("U.SAV"), "x\xc3\xa9t\xc3\xa9\nhiver\n");
    // A write that falls short fails the save: the file stays as it was.
    scripted::Faults full;
    full.writeLimit = 3;
    harness::Run failed = harness::start(translating("U.TXT"), "x<C-F7><Enter><Esc><pause>", full);
    EXPECT_GE(scripted::beeps(), 1u);
    EXPECT_EQ(readFile("U.TXT"), "\xc3\xa9t\xc3\xa9\nhiver\n");
}

TEST(TranslatedFiles, MergeOfAFileThatGrowsPastTheLimit) {
    TempFolder folder;
    writeFile("BIG.TXT", std::string(32767, '\n'));
    harness::Run run = harness::edit("ab", "<C-F6>BIG.TXT<Enter><pause>", scripted::Faults{},
                                     translating("T.TXT"));
    EXPECT_EQ(scripted::beeps(), 1u);
    EXPECT_EQ(run.text(), "ab");
    EXPECT_EQ(run.editor->paste.pasteLength, 0);
}

}  // namespace

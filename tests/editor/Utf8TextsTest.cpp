// A UTF-8 text edited a character at a time (a terminal in a UTF-8 locale): moving, deleting,
// overwriting and typing over characters of one to four bytes, two columns or none, and bytes
// that are no UTF-8; pastes; the line ends an LF text takes; the cells each character draws.
#include <gtest/gtest.h>

#include <string>

#include "support/Harness.h"

namespace {

using harness::readFile;
using harness::TempFolder;
using harness::writeFile;

scripted::Machine utf8On(const std::string& file) {
    scripted::Machine m = harness::machineOn(file);
    m.translatesFiles = true;
    m.utf8System = true;
    return m;
}

// U.TXT holding `file`, edited with `keys` (which end with a pause or a save).
harness::Run editUtf8(const std::string& file, const std::string& keys,
                      const scripted::Faults& faults = scripted::Faults{}) {
    writeFile("U.TXT", file);
    return harness::start(utf8On("U.TXT"), keys, faults);
}

const std::string kEuro = "\xe2\x82\xac";
const std::string kSun = "\xe6\x97\xa5";   // 日, two columns
const std::string kBook = "\xe6\x9c\xac";  // 本
const std::string kAcute = "\xcc\x81";     // a combining acute accent

// Each key script from the start of the file: the cursor (| in the text) and its screen column.
TEST(Utf8Texts, TheCursorStepsOverWholeCharacters) {
    TempFolder folder;
    const struct {
        const char* what;
        std::string file;
        std::string keys;
        std::string cursor;
        uint8_t column;
    } cases[] = {
        {"Right over one to three bytes", "a\xc3\xa9" + kEuro + kSun + "b", "<3xRight>",
         "a\xc3\xa9" + kEuro + "|" + kSun + "b", 3},
        {"a wide character takes two columns", "a" + kSun + "b", "<2xRight>", "a" + kSun + "|b", 3},
        {"Left from the end", "a\xc3\xa9" + kEuro + "b", "<End><2xLeft>",
         "a\xc3\xa9|" + kEuro + "b", 2},
        {"a combining mark is moved over with its letter", "e" + kAcute + "x", "<Right>",
         "e" + kAcute + "|x", 1},
        {"and back", "e" + kAcute + "x", "<End><2xLeft>", "|e" + kAcute + "x", 0},
        // A byte typed as it is (no file that is a UTF-8 text holds one).
        {"a stray byte is a character of its own", "az", "<Right><xFF><xC3><Home><3xRight>",
         "a\xff\xc3|z", 3},
        {"the byte-order mark is one",
         "\xef\xbb\xbf"
         "ab",
         "<Right>", "\xef\xbb\xbf|ab", 1},
        {"Down lands on the wide character that spans the column",
         "abcdefg\n" + kSun + kBook + "x\n", "<3xRight><Down>",
         "abcdefg\r\n" + kSun + "|" + kBook + "x\r\n", 2},
        {"Up counts the wide ones two", kSun + kBook + "xyz\nabcdefg\n", "<Down><4xRight><Up>",
         kSun + kBook + "|xyz\r\nabcdefg\r\n", 4},
        {"End after a wide character", "a" + kSun + "\n", "<End>", "a" + kSun + "|\r\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Run run = editUtf8(c.file, c.keys + "<pause>");
        EXPECT_EQ(run.textWithCursor(), c.cursor);
        EXPECT_EQ(run.editor->view.column, c.column);
        EXPECT_TRUE(harness::invariantsHold(*run.editor));
    }
}

TEST(Utf8Texts, DeletingAndOverwritingTakeWholeCharacters) {
    TempFolder folder;
    const struct {
        const char* what;
        std::string file;
        std::string keys;
        std::string saved;
    } cases[] = {
        {"Backspace after a euro sign", "5" + kEuro + "\n", "<End><BS>", "5\n"},
        {"Del on a letter with its mark", "e" + kAcute + "x", "<Del>", "x"},
        {"Del on a wide character", kSun + "x", "<Del>", "x"},
        {"Del on a stray byte takes that byte only", "\xc3\xa9", "<xC3><Home><Del>", "\xc3\xa9"},
        {"Backspace after a stray byte takes that byte only", "\xc3\xa9", "<Right><xA9><BS>",
         "\xc3\xa9"},
        {"Del on the byte-order mark", "\xef\xbb\xbfx\n", "<Del>", "x\n"},
        {"overwriting a euro sign with a letter", kEuro + "b", "<Ins>a", "ab"},
        {"overwriting a letter with a euro sign", "ab", "<Ins><U+20AC>", kEuro + "b"},
        {"overwriting a letter and its mark", "e" + kAcute + "b", "<Ins>a", "ab"},
        {"overwriting at the line end inserts", "a\n", "<Ins><End><U+65E5>", "a" + kSun + "\n"},
        {"a joined line's leading mark goes with the letter before it", "a\n" + kAcute + "b",
         "<End><Del>x", "a" + kAcute + "xb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Run run = editUtf8(c.file, c.keys + "<C-F7><Enter><pause>");
        EXPECT_EQ(readFile("U.TXT"), c.saved);
        EXPECT_EQ(scripted::beeps(), 0u);
        EXPECT_TRUE(harness::invariantsHold(*run.editor));
    }
}

TEST(Utf8Texts, TypedCharactersGoInAsThemselves) {
    TempFolder folder;
    const std::string typed = "<U+20AC><U+2014><U+201C><U+201D><U+2019><U+2192><U+2026>";
    const std::string utf8 = kEuro +
                             "\xe2\x80\x94\xe2\x80\x9c\xe2\x80\x9d\xe2\x80\x99\xe2\x86\x92"
                             "\xe2\x80\xa6";
    // A new file, an ASCII file, a UTF-8 file of PC characters.
    harness::Run fresh = harness::start(utf8On("new.txt"), typed + "<F7><Enter>");
    EXPECT_EQ(readFile("new.txt"), utf8);
    harness::Run ascii = editUtf8("x\n", "<End>" + typed + "<C-F7><Enter><pause>");
    EXPECT_EQ(readFile("U.TXT"), "x" + utf8 + "\n");
    harness::Run accents = editUtf8("caf\xc3\xa9\n", "<End>" + typed + "<C-F7><Enter><pause>");
    EXPECT_EQ(readFile("U.TXT"), "caf\xc3\xa9" + utf8 + "\n");
    EXPECT_EQ(scripted::beeps(), 0u);
    // The PC's glyphs of control codes are those characters, never the control bytes.
    harness::Run glyphs = editUtf8("", "<U+263A><U+A7><U+266A><C-F7><Enter><pause>");
    EXPECT_EQ(readFile("U.TXT"), "\xe2\x98\xba\xc2\xa7\xe2\x99\xaa");
    // Typed into a run, they are one undo step with the letters around them.
    harness::Run undone = editUtf8("", "a<U+20AC>b<C-F10><pause>");
    EXPECT_EQ(undone.text(), "");
}

TEST(Utf8Texts, ACharacterGoesInWholeOrNotAtAll) {
    TempFolder folder;
    const std::string full(65533, 'a');  // two bytes of room
    harness::Run run = editUtf8(full, "<U+20AC><U+65E5><pause>");
    EXPECT_EQ(scripted::beeps(), 2u);
    EXPECT_TRUE(run.text() == full);
    harness::Run fits = editUtf8(full, "<U+E9><C-F7><Enter><pause>");
    EXPECT_EQ(scripted::beeps(), 0u);
    EXPECT_TRUE(readFile("U.TXT") == "\xc3\xa9" + full);
    // Overwriting a character of three bytes with one of two needs no room.
    harness::Run over = editUtf8(kEuro + std::string(65530, 'a'), "<Ins><U+E9><pause>");
    EXPECT_EQ(scripted::beeps(), 0u);
    EXPECT_TRUE(over.text() == "\xc3\xa9" + std::string(65530, 'a'));
}

TEST(Utf8Texts, APasteGoesInWholeAsOneChange) {
    TempFolder folder;
    const std::string said = "He said \xe2\x80\x9cok\xe2\x80\x9d \xe2\x80\x94 5" + kEuro +
                             " \xe2\x86\x92 done\xe2\x80\xa6";
    harness::Run pasted = editUtf8("x\n", "<paste:" + said + "><C-F7><Enter><pause>");
    EXPECT_EQ(readFile("U.TXT"), said + "x\n");
    EXPECT_EQ(pasted.editor->view.cursor, said.size());
    // Its line ends, whichever the terminal sent, become the text's; one undo takes it all.
    harness::Run lines = editUtf8("x\n", "<paste:a\r\nb\rc\nd><pause>");
    EXPECT_EQ(lines.textWithCursor(), "a\r\nb\r\nc\r\nd|x\r\n");
    EXPECT_EQ(lines.editor->view.row, 3);
    // Escape sequences and other controls in it are left out.
    harness::Run controls = editUtf8("",
                                     "<paste:a\x1b[31mb\x1b]0;title\x07"
                                     "c\x01\td\x1b"
                                     "Oe\x7f><pause>");
    EXPECT_EQ(controls.text(), "abc\tde");
    harness::Run undone = editUtf8("x\n", "<paste:a\nb" + kEuro + "><C-F10><pause>");
    EXPECT_EQ(undone.text(), "x\r\n");
    // Too big for the text: one beep, nothing of it.
    harness::Run big = editUtf8(std::string(65530, 'a'), "<paste:" + said + "><pause>");
    EXPECT_EQ(scripted::beeps(), 1u);
    EXPECT_TRUE(big.text() == std::string(65530, 'a'));
    // A PC text takes the PC characters as their bytes, and refuses a paste with one it lacks.
    writeFile("P.TXT", "\x82\r\n");
    harness::Run pc = harness::start(utf8On("P.TXT"), "<paste:caf\xc3\xa9 \xe2\x98\xba><pause>");
    EXPECT_EQ(pc.text(), "caf\x82 \x01\x82\r\n");
    harness::Run refused = harness::start(utf8On("P.TXT"), "<paste:5" + kEuro + "><pause>");
    EXPECT_EQ(scripted::beeps(), 1u);
    EXPECT_EQ(refused.text(), "\x82\r\n");
}

TEST(Utf8Texts, EveryEnterOfAnLfTextSplitsTheLine) {
    TempFolder folder;
    for (const char* key : {"<Enter>", "<KpEnter>", "<C-M>", "<k0A:1C>"}) {
        SCOPED_TRACE(key);
        harness::Run run = editUtf8("ab\n", std::string("<Right>") + key + "<C-F7><Enter><pause>");
        EXPECT_EQ(readFile("U.TXT"), "a\nb\n");
        EXPECT_EQ(run.editor->view.row, 1);
    }
    // A CR LF text keeps the PC's lone CR for keypad Enter.
    harness::Run dos = editUtf8("ab\r\n", "<Right><KpEnter><C-F7><Enter><pause>");
    EXPECT_EQ(readFile("U.TXT"), "a\rb\r\n");
}

// The cells of row 0 as UTF-8 (see scripted::rowUtf8), without the trailing blanks.
std::string shown(const harness::Run&) {
    std::string row = scripted::rowUtf8(0);
    return row.erase(row.find_last_not_of(' ') + 1);
}

TEST(Utf8Texts, EachCharacterIsDrawnAsItself) {
    TempFolder folder;
    const struct {
        const char* what;
        std::string file;
        std::string keys;
        std::string row;
    } cases[] = {
        {"characters of every length", "a\xc3\xa9" + kEuro + kSun + "\xf0\x9f\x98\x80", "",
         "a\xc3\xa9" + kEuro + kSun + "\xf0\x9f\x98\x80"},
        {"a mark in its letter's cell", "e" + kAcute + "x", "", "e" + kAcute + "x"},
        {"stray bytes apart", "az", "<Right><xFF><xE2><x82>", "a\\xFF\\xE2\\x82z"},
        {"the byte-order mark", "\xef\xbb\xbfx", "", "^x"},
        {"control bytes as PC glyphs", "\x01\x7f", "", "\xe2\x98\xba\xe2\x8c\x82"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Run run = editUtf8(c.file, c.keys + "<pause>");
        EXPECT_EQ(shown(run), c.row);
    }
    // The right half of a wide character is its own kind of cell.
    harness::Run wide = editUtf8(kSun + "x", "<pause>");
    EXPECT_EQ(scripted::glyphAt(0, 0), platform::kUnicodeGlyph | 0x65E5);
    EXPECT_EQ(scripted::glyphAt(0, 1), platform::kWideRightGlyph);
    EXPECT_EQ(scripted::glyphAt(0, 2), uint32_t{'x'});
}

TEST(Utf8Texts, AWideCharacterCutByAnEdgeIsOneMarkedColumn) {
    TempFolder folder;
    // 79 letters, then a wide character that the right edge cuts: the last column is the
    // long-line marker, as for any line that goes on.
    harness::Run right = editUtf8(std::string(79, 'a') + kSun + "b", "<pause>");
    EXPECT_EQ(scripted::glyphAt(0, 78), uint32_t{'a'});
    EXPECT_EQ(scripted::glyphAt(0, 79), 0x04u);
    // Scrolled sideways by 8, which falls inside it; the cursor on it is in column 0.
    harness::Run sideways = editUtf8("1234567" + kSun + "x", "<7xRight><C-Right><pause>");
    ASSERT_EQ(sideways.editor->view.horizontalOffset, 8);
    EXPECT_EQ(scripted::glyphAt(0, 0), platform::kCutWideGlyph);
    EXPECT_EQ(scripted::glyphAt(0, 1), uint32_t{'x'});
    EXPECT_EQ(sideways.editor->view.column, 0);
}

TEST(Utf8Texts, ThePositionShowsTheDisplayColumn) {
    TempFolder folder;
    harness::Run run = editUtf8(kSun + kBook + "x\n", "<End><Left><C-F3><pause>");
    EXPECT_EQ(run.trimmedRow(24), " Line 1 of 2  Col 5  U.TXT");
    // A name of characters beyond the PC's shows as them.
    writeFile("\xe2\x82\xac.txt", "x");
    harness::Run euro = harness::start(utf8On("\xe2\x82\xac.txt"), "<C-F3><pause>");
    std::string row = scripted::rowUtf8(24);
    EXPECT_EQ(row.erase(row.find_last_not_of(' ') + 1), " Line 1 of 1  Col 1  \xe2\x82\xac.txt");
}

// A PC text and an all-ASCII UTF-8 text are drawn and typed into byte for byte as before.
TEST(Utf8Texts, PcBytesStayBytes) {
    TempFolder folder;
    writeFile("P.TXT", "\x82\xe2\x82\xac\xff\r\n");
    harness::Run pc = harness::start(utf8On("P.TXT"), "<Right><Del><x41><pause>");
    EXPECT_EQ(pc.text(),
              "\x82"
              "A\x82\xac\xff\r\n");
    EXPECT_EQ(pc.trimmedRow(0),
              "\x82"
              "A\x82\xac\xff");
    EXPECT_EQ(scripted::glyphAt(0, 1), uint32_t{'A'});
}

}  // namespace

namespace {

TEST(Utf8Texts, SearchIgnoresTheCaseOfEveryLetter) {
    TempFolder folder;
    const struct {
        const char* what;
        std::string file;
        std::string keys;
        Offset start;  // 0: not found
        Offset end;
    } cases[] = {
        {"CAFÉ finds café", "un caf\xc3\xa9\n", "<F8>CAF<U+C9><Enter>", 3, 8},
        {"ΣΟΦΊΑ finds σοφία", "x \xcf\x83\xce\xbf\xcf\x86\xce\xaf\xce\xb1\n",
         "<F8><U+3A3><U+39F><U+3A6><U+38A><U+391><Enter>", 2, 12},
        {"a match as long as the text's characters", "x \xe2\x84\xaa!", "<F8>k!<Enter>", 2, 6},
        {"never half a letter and its mark", "xe" + kAcute + " e", "<F8>e<Enter>", 5, 6},
        {"a wide character", "ab" + kSun + "c", "<F8><U+65E5>c<Enter>", 2, 6},
        {"not found", "abc", "<F8>d<Enter>", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Run run = editUtf8(c.file, c.keys + "<pause>");
        EXPECT_EQ(run.editor->match.matchShown, c.end != 0);
        if (c.end != 0) {
            EXPECT_EQ(run.editor->match.matchStart, c.start);
            EXPECT_EQ(run.editor->match.matchEnd, c.end);
            EXPECT_EQ(run.editor->view.cursor, c.start);
        }
        EXPECT_TRUE(harness::invariantsHold(*run.editor));
    }
}

TEST(Utf8Texts, ReplacementPutsCharactersForTheWholeMatch) {
    TempFolder folder;
    harness::Run run = editUtf8("tea \xe2\x84\xaa\n",
                                "<S-F8>e<Enter><U+E9><Enter>y<S-F8>k<Enter><U+20AC><Enter>y"
                                "<C-F7><Enter><pause>");
    EXPECT_EQ(readFile("U.TXT"),
              "t\xc3\xa9"
              "a " +
                  kEuro + "\n");
    // 65 characters of up to four bytes each; the 66th beeps.
    std::string wide;
    for (int i = 0; i < 66; ++i) {
        wide += "<U+1F600>";
    }
    harness::Run long65 = editUtf8("x", "<F8>" + wide + "<Enter><pause>");
    EXPECT_EQ(long65.editor->search.searchLength, 65 * 4);
    EXPECT_EQ(scripted::beeps(), 1u);
}

}  // namespace

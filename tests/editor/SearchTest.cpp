// Find, FindReplace and FindNext: case folding for letters only, the occurrence wholly inside
// the text, the row it is shown on, and the replacement question.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/Search.h"
#include "support/Harness.h"

namespace {

using harness::TempFolder;

// The search starts one byte after the cursor, so in «one two one» from offset 0 the occurrence at
// 0 is passed over and the one at 8 is found. When nothing is found, the cursor stays where it
// was.
TEST(Search, FindsTheNextOccurrenceIgnoringTheCaseOfLetters) {
    TempFolder folder;
    // In both texts '|' marks the cursor. The pairs '[' and '{' (5Bh, 7Bh), '^' and '~' (5Eh, 7Eh)
    // and C9h and E9h differ in bit 20h alone, as 'A' and 'a' do, so folding that bit without
    // first checking for a letter would wrongly match them.
    const struct {
        const char* name;
        std::string before;
        const char* wanted;
        std::string after;
    } cases[] = {
        {"case ignored", "|abc\r\nDEF", "def", "abc\r\n|DEF"},
        {"not at the cursor itself", "|one two one", "one", "one two |one"},
        {"[ is not {", "|x{", "[", "|x{"},
        {"{ is not [", "|x[", "{", "|x["},
        {"~ is not ^", "|x^", "~", "|x^"},
        {"a byte above 7Fh finds only itself", "|x\xE9\xC9", "\xC9", "x\xE9|\xC9"},
        {"wholly inside the text", "|abc", "cd", "|abc"},
        {"at the end nothing is found", "abc|", "c", "abc|"},
        {"empty search text", "|abc", "", "|abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness::Run run = harness::edit(c.before, std::string("<F8>") + c.wanted + "<Enter>");
        EXPECT_EQ(run.textWithCursor(), c.after);
        // The key row is back on the bottom row once the prompt is done, whether or not anything
        // was found.
        EXPECT_EQ(run.row(24).substr(0, 7), "F1ABORT");
    }
    harness::Run shown = harness::edit("|abc\r\nDEF", "<F8>def<Enter>");
    EXPECT_TRUE(shown.editor->match.matchShown);
    // «DEF» fills columns 0 to 2 of row 1; its first and last cells must both carry the highlight.
    EXPECT_EQ(scripted::cell(1, 0).attribute, 0xF4);
    EXPECT_EQ(scripted::cell(1, 2).attribute, 0xF4);
    harness::Run gone = harness::edit("|abc\r\nDEF", "<F8>def<Enter><pause><Right>");
    EXPECT_EQ(scripted::cell(1, 0).attribute, 0x17);
    // The occurrence is at offset 5, after «abc» and CR LF, and Right moves on to 6.
    EXPECT_EQ(gone.editor->view.cursor, 6);  // the key that took the highlight is carried out
}

TEST(Search, FullTextAndRepeats) {
    TempFolder folder;
    // A 65,535-byte text whose first bytes match: nothing is found from its end.
    harness::Run full = harness::edit(std::string(65533, 'a'), "aa<F8>a<Enter>");
    // The two typed bytes leave the cursor at 2, so the search starts at 3 and matches there at
    // once.
    EXPECT_EQ(full.editor->view.cursor, 3);
    harness::Run atEnd = harness::edit(std::string(65533, 'a'), "<C-PgDn><End>aa<F8>a<Enter>");
    // The cursor is at the text's end, 65,535. One more is 65,536, which would be 0 in 16 bits and
    // would find the «a» at the start.
    EXPECT_EQ(atEnd.editor->view.cursor, 65535);
    EXPECT_FALSE(atEnd.editor->match.matchShown);

    // F8 finds offset 3 and the first Ctrl-F8 offset 6; the second finds nothing and leaves the
    // cursor at 6.
    harness::Run next = harness::edit("|ab ab ab", "<F8>AB<Enter><C-F8><C-F8>");
    EXPECT_EQ(next.editor->view.cursor, 6);
    // Ctrl-F8 with no search made before it has no text to look for.
    harness::Run none = harness::edit("|ab ab", "<C-F8>");
    EXPECT_EQ(none.editor->view.cursor, 0);
    harness::Run empty = harness::edit("|ab ab", "<F8><Enter><C-F8>");
    EXPECT_EQ(empty.editor->view.cursor, 0);
}

TEST(Search, TheRowTheOccurrenceIsShownOn) {
    TempFolder folder;
    const std::string text = harness::numberedLines(60);
    harness::Run far = harness::edit(text, "<F8>line41<Enter>");
    EXPECT_EQ(far.editor->view.row, 0);
    EXPECT_EQ(far.trimmedRow(0), "line41");
    harness::Run near = harness::edit(text, "<F8>line11<Enter>");
    EXPECT_EQ(near.editor->view.row, 10);
    EXPECT_EQ(near.editor->view.top, 0);
    // From the CR at a line's end, the next line's occurrence is one row down.
    harness::Run fromEnd = harness::edit(text, "<3xDown><End><F8>line5<Enter>");
    // The search starts at the LF, in the middle of the line break, and that break must still
    // count as a row: from row 3 to row 4.
    EXPECT_EQ(fromEnd.editor->view.row, 4);
    EXPECT_EQ(fromEnd.editor->view.top, 0);
}

TEST(Search, ReplaceAsksFirst) {
    TempFolder folder;
    harness::Run yes = harness::edit("|one two one", "<S-F8>one<Enter>1<Enter>y");
    // The cursor ends at the start of the replacement, not after it.
    EXPECT_EQ(yes.textWithCursor(), "one two |1");
    EXPECT_EQ(yes.row(24).substr(0, 7), "F1ABORT");
    // The first «one» is at offset 0, before where the search starts.
    harness::Run again = harness::edit("|one two one", "<S-F8>one<Enter>1<Enter>Y<C-PgUp><C-F8>");
    EXPECT_EQ(again.editor->view.cursor, 0);
    EXPECT_EQ(again.text(), "one two 1");

    // Each of these answers refuses: the text stays and the highlight goes.
    for (const char* answer : {"n", "<Esc>", "<F1>"}) {
        SCOPED_TRACE(answer);
        harness::Run no =
            harness::edit("|one two one", std::string("<S-F8>one<Enter>1<Enter>") + answer);
        EXPECT_EQ(no.text(), "one two one");
        EXPECT_FALSE(no.editor->match.matchShown);
    }
    harness::Run asked = harness::edit("|one two one", "<S-F8>one<Enter>1<Enter><pause>");
    EXPECT_EQ(asked.trimmedRow(24), "REPLACE STRING (Y/N)");
    // The question takes columns 0 to 19; the cursor waits after one blank.
    EXPECT_EQ(scripted::hardwareCursor().column, 21);
    EXPECT_EQ(scripted::cell(0, 8).attribute, 0xF4);  // shown while the question waits

    // An empty replacement is allowed and deletes the occurrence.
    harness::Run byNothing = harness::edit("|one two one", "<S-F8>one<Enter><Enter>y");
    EXPECT_EQ(byNothing.text(), "one two ");
    // The first replacement is at offset 2 and gives «a bb a»; Ctrl-F8 goes on from 3 with the
    // same two texts, asks again and replaces the «a» at 5.
    harness::Run repeat = harness::edit("|a a a", "<S-F8>a<Enter>bb<Enter>y<C-F8>y");
    EXPECT_EQ(repeat.text(), "a bb bb");
    // The «y» here is the replacement text; with no occurrence the key row returns and no question
    // is left waiting.
    harness::Run absent = harness::edit("|abc", "<S-F8>x<Enter>y<Enter><pause>");
    EXPECT_EQ(absent.row(24).substr(0, 7), "F1ABORT");
    EXPECT_EQ(absent.text(), "abc");
}

TEST(Search, AReplacementThatWouldNotFitChangesNothing) {
    TempFolder folder;
    std::string text = "ab" + std::string(65531, 'z');
    // Typing «xx» fills the text to 65,535 bytes. Putting 4 bytes in place of the «b» at offset 3
    // would need 65,538, so the «b» must still be there afterwards, with the cursor on it.
    harness::Run run = harness::edit(text, "xx<C-PgUp><S-F8>b<Enter>long<Enter>y");
    EXPECT_EQ(run.text().size(), 65535u);
    EXPECT_EQ(run.text().substr(0, 4), "xxab");
    EXPECT_EQ(run.editor->view.cursor, 3);
}

TEST(Search, TheLineInputTakes65Characters) {
    TempFolder folder;
    std::string wanted(70, 'q');
    harness::Run run = harness::edit("|x", "<F8>" + wanted + "<Enter>");
    EXPECT_EQ(run.editor->search.searchLength, 65);
    // Of the 70 characters typed, 65 are taken and each of the other 5 beeps.
    EXPECT_EQ(scripted::beeps(), 5u);
}

// Where the search finds its next occurrence, against trying every offset in turn: random texts
// and search texts of a few bytes or characters with their case variants, in a PC text and in a
// UTF-8 one (strays, overlong forms and characters whose case forms begin differently among
// them), from every offset.
TEST(Search, FindsWhatTryingEveryOffsetFinds) {
    const std::vector<std::string> pcPieces = {"a",  "A",  "b",    "B",    "[", "{",  "\r\n",
                                               "\r", "\n", "\xE9", "\xC9", "x", "ab", "aB"};
    const std::vector<std::string> utf8Pieces = {
        "k",        "K",        "\xE2\x84\xAA",              // Kelvin sign
        "s",        "\xC3\xA9", "\xC3\x89",                  // é É
        "\xCE\xB8", "\xCE\x98", "\xCF\x91",     "\xCF\xB4",  // θ Θ ϑ ϴ
        "\xCE\xB9", "\xCD\x85", "\xE1\xBE\xBE",  // ι, the combining and the Greek iotas
        "\xC3",     "\x80",     "\xC0\xAF",     "\xCC\x81", "\r\n", "\n", "e", "E"};
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(33);
    for (bool utf8 : {false, true}) {
        const std::vector<std::string>& pieces = utf8 ? utf8Pieces : pcPieces;
        // Joins 1 to `most` random pieces, so neither the text nor the search text is empty.
        // Pieces can split or complete a CR LF or a UTF-8 sequence where they meet.
        auto some = [&](size_t most) {
            std::string bytes;
            for (size_t n = 1 + random() % most; n > 0; --n) {
                bytes += pieces[random() % pieces.size()];
            }
            return bytes;
        };
        for (int round = 0; round < 400; ++round) {
            auto e = std::make_unique<Editor>();
            e->text = harness::textOf(some(40));
            e->text.utf8 = utf8;
            e->text.highBytes = utf8;
            std::string wanted = some(3);
            SearchState& s = e->search;
            // The length is in bytes: at most 3 pieces of up to 3 bytes, well within the 65 the
            // line input takes.
            s.searchLength = static_cast<SearchLength>(wanted.size());
            std::copy(wanted.begin(), wanted.end(), s.searchText);
            uint32_t length = e->text.length;
            // Goes one past the length, the start a search has when the cursor is at the text's
            // end.
            for (uint32_t from = 0; from <= length + 1; ++from) {
                Found expected{0, false};
                for (uint32_t p = from; p < length && !expected.found; ++p) {
                    bool here = true;
                    if (utf8) {
                        // occurrenceEnd gives back p itself when nothing matches there. A match
                        // may differ in length from the search text, as the 3-byte Kelvin sign
                        // does from «k», so bytes can't be compared one for one.
                        here = occurrenceEnd(*e, static_cast<Offset>(p)) != p;
                    } else {
                        for (uint32_t k = 0; k < wanted.size() && here; ++k) {
                            uint8_t b =
                                p + k < length ? e->text.byteAt(static_cast<Offset>(p + k)) : 0;
                            uint8_t w = static_cast<uint8_t>(wanted[k]);
                            // Setting bit 20h turns 'Q' (51h) into 'q' (71h), but '[' into '{'
                            // (7Bh), just past 'z', so '[' is no letter.
                            bool letter = (w | 0x20) >= 'a' && (w | 0x20) <= 'z';
                            // The length test is repeated because the 0 standing in for a byte
                            // past the end must not count as a match.
                            here = p + k < length && (b == w || (letter && b == (w ^ 0x20)));
                        }
                    }
                    expected = here ? Found{static_cast<Offset>(p), true} : expected;
                }
                Found found = findFrom(*e, from);
                ASSERT_EQ(found.found, expected.found) << utf8 << " " << from << " " << wanted;
                // Compared after a miss too: findFrom must then give offset 0.
                ASSERT_EQ(found.at, expected.at) << utf8 << " " << from << " " << wanted;
            }
        }
    }
}

}  // namespace

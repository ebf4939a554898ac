// Replace all (Shift-F9): which occurrences go, where the cursor ends, the count, the texts it
// leaves for Ctrl-F8, the size limit and the one undo step.
#include <gtest/gtest.h>

#include "support/Harness.h"

namespace {

using harness::TempFolder;

// Spells the whole command as keys: the search text, the replacement, then "y" to the question.
// The cursor stays where the caller's keys left it, and that decides which occurrences go.
std::string replaceAll(const std::string& wanted, const std::string& by) {
    return "<S-F9>" + wanted + "<Enter>" + by + "<Enter>y";
}

TEST(ReplaceAll, EveryOccurrenceFromTheCursorOn) {
    TempFolder folder;
    // The search goes on behind each replacement, so the new "aa" is not searched again. "aaaaa"
    // with "aa" by "b" takes offsets 0 and 2, leaves the odd last "a" and gives "bba" with the
    // cursor before the second "b". "{" and "[" differ in the same single bit as "a" and "A", so
    // ignoring case must apply to letters alone. "cd" in "abc" begins to match at the last byte,
    // but its end would lie past the text.
    const struct {
        const char* name;
        std::string before;
        const char* wanted;
        const char* by;
        std::string after;  // '|': the cursor, at the last replacement's start
        const char* count;
    } cases[] = {
        {"a by aa ends", "|a a a", "a", "aa", "aa aa |aa", "3 replaced"},
        {"the one at the cursor too", "x |one two one", "one", "1", "x 1 two |1", "2 replaced"},
        {"none before the cursor", "one |two one", "one", "1", "one two |1", "1 replaced"},
        {"case ignored as F8 ignores it", "|Abc aBC [{", "abc", "x", "x |x [{", "2 replaced"},
        {"{ is not [", "|x[", "{", "y", "|x[", "0 replaced"},
        {"by nothing", "|a-b-c", "-", "", "ab|c", "2 replaced"},
        {"each after the one before", "|aaaaa", "aa", "b", "b|ba", "2 replaced"},
        {"not found", "|abc", "x", "y", "|abc", "0 replaced"},
        {"empty search text", "|abc", "", "y", "|abc", "0 replaced"},
        {"wholly inside the text", "|abc", "cd", "y", "|abc", "0 replaced"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness::Run run = harness::edit(c.before, replaceAll(c.wanted, c.by));
        EXPECT_EQ(run.textWithCursor(), c.after);
        EXPECT_EQ(run.trimmedRow(24), c.count);
        EXPECT_EQ(scripted::cell(24, 0).attribute, 0x70);
        // Finding nothing is a result, not an error: "0 replaced" comes without a beep, for an
        // empty search text too.
        EXPECT_EQ(scripted::beeps(), 0u);
    }
}

TEST(ReplaceAll, AsksOnceAndShowsTheCountUntilTheNextKey) {
    TempFolder folder;
    harness::Run asked = harness::edit("|one two one", "<S-F9>one<Enter>1<Enter>");
    EXPECT_EQ(asked.trimmedRow(24), "Replace all (Y/N)?");
    // The question is 18 characters long, so the cursor waits in the column right after it.
    EXPECT_EQ(scripted::hardwareCursor().column, 18);
    // Anything but Y declines. Shift-F9 is used up as the answer here and does not open the prompt
    // again.
    for (const char* answer : {"n", "<Esc>", "<S-F9>"}) {
        SCOPED_TRACE(answer);
        harness::Run no =
            harness::edit("|one two one", std::string("<S-F9>one<Enter>1<Enter>") + answer);
        EXPECT_EQ(no.textWithCursor(), "|one two one");
        EXPECT_EQ(no.row(24).substr(0, 7), "F1ABORT");
    }
    // End both removes the count and moves the cursor, so the "!" lands behind the last "1".
    harness::Run next = harness::edit("|one two one", replaceAll("one", "1") + "<End>!");
    EXPECT_EQ(next.textWithCursor(), "1 two 1!|");
    EXPECT_EQ(next.row(24).substr(0, 7), "F1ABORT");
    EXPECT_EQ(next.trimmedRow(0), "1 two 1!");
    // Both texts stay set as after Shift-F8: Ctrl-F8 goes on asking to replace, after Y or N.
    harness::Run walks = harness::edit("xa |a", replaceAll("A", "b") + "<C-PgUp><C-F8>y");
    // Only the second "a" lies after the cursor, so replace all leaves "xa b"; Ctrl-F8 from the
    // top then finds the "a" at offset 1.
    EXPECT_EQ(walks.text(), "xb b");
    harness::Run afterNo = harness::edit("|xa a", "<S-F9>a<Enter>b<Enter>n<C-F8>y<C-F8><pause>");
    // The second Ctrl-F8 is still waiting for its answer at offset 3, so that "a" stands.
    EXPECT_EQ(afterNo.text(), "xb a");
    EXPECT_EQ(afterNo.trimmedRow(24), "REPLACE STRING (Y/N)");
}

// Thousands of occurrences, growing and shrinking the text: the same bytes as one by one.
TEST(ReplaceAll, ThousandsInOneCommand) {
    TempFolder folder;
    std::string text;
    std::string longer;
    std::string shorter;
    // Every seventh word, from the first on, is capitalised and ends its line. The last line holds
    // the four words left over, 1996 to 1999.
    for (int i = 0; i < 2000; ++i) {
        text += i % 7 == 0 ? "Word\r\n" : "word ";
        longer += i % 7 == 0 ? "a longer word\r\n" : "a longer word ";
        shorter += i % 7 == 0 ? "w\r\n" : "w ";
    }
    harness::Run grown = harness::edit(text, replaceAll("word", "a longer word"));
    EXPECT_EQ(grown.text(), longer);
    EXPECT_EQ(grown.trimmedRow(24), "2000 replaced");
    // The text ends in "a longer word ", 14 bytes, so the last replacement starts that far before
    // the end.
    EXPECT_EQ(grown.editor->view.cursor, longer.size() - 14);
    EXPECT_EQ(grown.editor->view.row, 0);  // far below: its line becomes the top row
    EXPECT_EQ(grown.trimmedRow(0), "a longer word a longer word a longer word a longer word");
    harness::Run shrunk = harness::edit(text, replaceAll("word", "w"));
    EXPECT_EQ(shrunk.text(), shorter);
    EXPECT_EQ(shrunk.editor->view.cursor, shorter.size() - 2);
}

TEST(ReplaceAll, TheCursorGoesWhereASearchPutsAMatch) {
    TempFolder folder;
    harness::Run near = harness::edit(harness::numberedLines(20), replaceAll("line1", "x"));
    EXPECT_EQ(near.editor->view.row, 18);  // the last, line19, is on the screen: the view stays
    EXPECT_EQ(near.editor->view.top, 0);
    EXPECT_EQ(near.trimmedRow(18), "x9");
    // The last match is line59 in row 58, below the text rows, so the view has to move.
    harness::Run far = harness::edit(harness::numberedLines(60), replaceAll("line5", "x"));
    EXPECT_EQ(far.editor->view.row, 0);
    EXPECT_EQ(far.trimmedRow(0), "x9");
}

TEST(ReplaceAll, AReplacementThatWouldNotFitReplacesNone) {
    TempFolder folder;
    std::string text = "ab" + std::string(65530, 'z') + "b";  // 65,533 bytes
    // The typed "x" makes 65,534 bytes and two longer matches would make 65,536, one too many. The
    // first alone would still fit, so an unchanged text shows that the total is checked before
    // anything is replaced.
    harness::Run over = harness::edit(text, "x<C-PgUp>" + replaceAll("b", "bb"));
    EXPECT_EQ(over.text(), "x" + text);
    EXPECT_EQ(over.editor->view.cursor, 0);
    EXPECT_EQ(scripted::beeps(), 1u);
    EXPECT_EQ(over.row(24).substr(0, 7), "F1ABORT");
    // Without the "x" the result is exactly 65,535 bytes, the largest size allowed.
    harness::Run fits = harness::edit(text, replaceAll("b", "bb"));
    EXPECT_EQ(fits.text().size(), 65535u);
    EXPECT_EQ(fits.trimmedRow(24), "2 replaced");
    EXPECT_EQ(scripted::beeps(), 0u);
}

TEST(ReplaceAll, IsOneUndoStep) {
    TempFolder folder;
    // A longer, an equally long and an empty replacement: undo has to shrink the text, keep its
    // length or grow it.
    for (const char* by : {"bbb", "b", ""}) {
        SCOPED_TRACE(by);
        std::string keys = "<C-PgUp>" + replaceAll("a", by);
        // The "z" is an earlier step of its own. One undo must bring back all four "a" and the
        // cursor at the top, yet leave the "z"; a second one removes it.
        harness::Run undone = harness::edit("x|a\r\na a\r\na", "z" + keys + "<C-F10>");
        EXPECT_EQ(undone.textWithCursor(), "|xza\r\na a\r\na");
        std::string all = std::string("xz") + by + "\r\n" + by + " " + by + "\r\n" + by;
        harness::Run redone = harness::edit("x|a\r\na a\r\na", "z" + keys + "<C-F10><C-F9>");
        EXPECT_EQ(redone.text(), all);
        harness::Run typed = harness::edit("x|a\r\na a\r\na", "z" + keys + "<C-F10><C-F10>");
        EXPECT_EQ(typed.text(), "xa\r\na a\r\na");
    }
    // A step larger than the whole journal is not kept, nor is anything before it.
    scripted::Faults small;
    // The 300 replaced bytes alone exceed these 256. Had the step for "z" survived, Ctrl-F10 would
    // take the "z" out from under the replacements.
    small.journalBytes = 256;
    harness::Run big =
        harness::edit("|" + std::string(300, 'a'), "z" + replaceAll("A", "b") + "<C-F10>", small);
    EXPECT_EQ(big.text(), "z" + std::string(300, 'b'));
    EXPECT_EQ(scripted::beeps(), 1u);
    // Without memory for a journal it replaces all the same; undo beeps.
    scripted::Faults none;
    none.journalBytes = 0;
    harness::Run unjournaled = harness::edit("|a a", replaceAll("a", "bc") + "<C-F10>", none);
    EXPECT_EQ(unjournaled.text(), "bc bc");
    EXPECT_EQ(scripted::beeps(), 1u);
}

}  // namespace

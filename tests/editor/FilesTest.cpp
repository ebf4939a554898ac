// The name prompt, saving through a temporary file with a backup, opening and merging, and
// what each failure leaves on the disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "files/FileNames.h"
#include "support/Harness.h"

namespace {

using harness::fileExists;
using harness::readFile;
using harness::TempFolder;
using harness::writeFile;

// The scripts are keys played into a simulated machine, and the checks read its screen cells, its
// call log and the real files in the temporary folder. Drawing is put off while keys are waiting,
// so a script that inspects the open prompt ends in <pause>.
TEST(NamePrompt, EditsTheNameInPlace) {
    TempFolder folder;
    writeFile("A.TXT", "old");
    harness::Run shown = harness::start(harness::machineOn("A.TXT"), "<F7><pause>");
    EXPECT_EQ(shown.trimmedRow(24), "E-Save as: A.TXT");
    // The label "E-Save as: " takes columns 0 to 10 and the five characters of A.TXT take 11 to
    // 15, so the cursor waits at column 16.
    EXPECT_EQ(scripted::hardwareCursor().column, 16);
    // The name is drawn in 0x70 from its first cell. The cell just behind it keeps 0x17, so the
    // highlight ends with the name.
    EXPECT_EQ(scripted::cell(24, 11).attribute, 0x70);
    EXPECT_EQ(scripted::cell(24, 16).attribute, 0x17);

    harness::Run edited =
        harness::start(harness::machineOn("A.TXT"), "<F7><BS><BS><BS>X<F1><Up><C-BS><Tab><Esc>");
    // Three backspaces leave "A." and X makes "A.X". F1 and Up add nothing, while Ctrl-Backspace
    // and Tab are stored as the characters 0x7F and 9.
    EXPECT_STREQ(edited.editor->mainName, "A.X\x7F\t");  // Esc keeps the edit
    EXPECT_EQ(readFile("A.TXT"), "old");
    EXPECT_EQ(edited.row(24).substr(0, 7), "F1ABORT");

    // The prompt takes up to 56 characters: the 56 n's fit and the m after them is dropped.
    std::string longest(56, 'n');
    harness::Run full = harness::start(harness::machineOn(""), "<F7>" + longest + "m<Esc>");
    EXPECT_EQ(std::string(full.editor->mainName), longest);
    // A backspace on an empty name must leave it empty and not step in front of its start.
    harness::Run empty = harness::start(harness::machineOn(""), "<F7><BS><Esc>");
    EXPECT_STREQ(empty.editor->mainName, "");

    // A longer name from the command line takes no character until it is short enough.
    std::string given(60, 'g');
    harness::Run longer =
        harness::start(harness::machineOn(given), "<F7>x<BS><BS><BS><BS><BS>yz<Esc>");
    // At 60 characters the x is refused. Five backspaces bring the name to 55, y fills the 56th
    // place and z is refused again.
    EXPECT_EQ(std::string(longer.editor->mainName), std::string(55, 'g') + "y");
}

TEST(Save, ExitKeepsTheOldFileAsBackup) {
    TempFolder folder;
    writeFile("A.TXT", "old");
    harness::Run run = harness::start(harness::machineOn("A.TXT"), "new <F7><Enter>");
    EXPECT_TRUE(run.end.processEnded);
    EXPECT_EQ(run.end.exitCode, 0);
    EXPECT_EQ(readFile("A.TXT"), "new old");
    EXPECT_EQ(readFile("A.BAK"), "old");
    EXPECT_FALSE(fileExists("A.$$$"));
    // The folder is synced once the new backup has its name: the renames have reached the disk.
    const std::vector<std::string>& calls = scripted::calls();
    auto renamed = std::find(calls.begin(), calls.end(), "renameOver(A.$$B,A.BAK)");
    ASSERT_NE(renamed, calls.end());
    ASSERT_NE(renamed + 1, calls.end());
    EXPECT_EQ(*(renamed + 1), "flushFolder(A.TXT)");

    // An old backup is replaced.
    harness::Run again = harness::start(harness::machineOn("A.TXT"), "2<C-F7><Enter>");
    EXPECT_FALSE(again.end.processEnded);
    EXPECT_EQ(readFile("A.TXT"), "2new old");
    EXPECT_EQ(readFile("A.BAK"), "new old");
    EXPECT_EQ(again.row(24).substr(0, 7), "F1ABORT");
}

// A save looks at the file once and hands what it learnt on: to the check for a change by
// another program, to the choice of how to replace it and to the stamp kept afterwards (of the
// file it wrote). A second save finds no change, one by another program is still asked about.
TEST(Save, LooksAtTheFileOnce) {
    TempFolder folder;
    writeFile("A.TXT", "old");
    auto looks = [] {
        const std::vector<std::string>& calls = scripted::calls();
        return std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
            return c == "stamp(A.TXT)" || c == "attributes(A.TXT)";
        });
    };
    harness::Run loaded = harness::start(harness::machineOn("A.TXT"), "x<pause>");
    auto atStart = looks();
    harness::Run saved = harness::start(harness::machineOn("A.TXT"), "x<C-F7><Enter><pause>");
    EXPECT_EQ(readFile("A.TXT"), "xold");
    EXPECT_EQ(looks() - atStart, 1);
    writeFile("A.TXT", "old");
    harness::Run twice =
        harness::start(harness::machineOn("A.TXT"), "x<C-F7><Enter>y<C-F7><Enter><pause>");
    EXPECT_EQ(readFile("A.TXT"), "xyold");
    EXPECT_EQ(looks() - atStart, 2);
    EXPECT_EQ(twice.row(24).substr(0, 7), "F1ABORT");
}

// A folder where the save would put a file of its own is never removed: the save does not happen.
TEST(Save, AFolderAtADerivedNameStaysAndStopsTheSave) {
    for (const char* derived : {"A.$$$", "A.$$B"}) {
        SCOPED_TRACE(derived);
        TempFolder folder;
        writeFile("A.TXT", "old");
        mkdir(derived, 0755);
        writeFile(std::string(derived) + "/inside", "kept");
        harness::Run run = harness::start(harness::machineOn("A.TXT"), "new <F7><Enter><pause>");
        EXPECT_FALSE(run.end.processEnded);
        EXPECT_EQ(scripted::beeps(), 1u);
        EXPECT_EQ(readFile("A.TXT"), "old");
        EXPECT_EQ(readFile(std::string(derived) + "/inside"), "kept");
        EXPECT_FALSE(fileExists("A.BAK"));
    }
}

TEST(Save, ANewFileAndOtherNames) {
    TempFolder folder;
    harness::Run created = harness::start(harness::machineOn("NEW"), "x<F7><Enter>");
    EXPECT_EQ(readFile("NEW"), "x");
    // There was no file called NEW before, so there is nothing to keep as a backup. The text still
    // goes through NEW.$$$ first, as the log shows below.
    EXPECT_FALSE(fileExists("NEW.BAK"));
    EXPECT_FALSE(fileExists("NEW.$$$"));
    const std::vector<std::string>& calls = scripted::calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "create(NEW.$$$)"), calls.end());

    // Saving under a new name changes the name from then on.
    harness::Run renamed =
        harness::start(harness::machineOn("NEW"), "<C-F7><BS><BS><BS>B.TXT<Enter>y<C-F7><Enter>");
    // Three backspaces clear NEW before B.TXT is typed. The second Ctrl-F7 is answered with Enter
    // alone, so "yx" reaches B.TXT only if the prompt offers the name given at the first save.
    EXPECT_STREQ(renamed.editor->mainName, "B.TXT");
    EXPECT_EQ(readFile("B.TXT"), "yx");
}

// The temporary and backup names come from the file's own name, in the file's own folder: a
// dot in a folder's name or a leading dot counts for nothing.
TEST(Save, DerivedNamesComeFromTheLastPartOfTheName) {
    // The ending is cut at the first dot that follows a character other than a dot in the last
    // part, not at the last dot: a.b.c gives a.BAK, and ..x.y keeps both leading dots and gives
    // ..x.BAK. Without such a dot the new ending is added to the whole name, as with .bashrc.
    struct {
        const char* name;
        const char* temporary;
        const char* backup;
    } cases[] = {
        {"site.v2/index.html", "site.v2/index.$$$", "site.v2/index.BAK"},
        {"./notes.txt", "./notes.$$$", "./notes.BAK"},
        {"a.b.c", "a.$$$", "a.BAK"},
        {"plain", "plain.$$$", "plain.BAK"},
        {"dir.d/plain", "dir.d/plain.$$$", "dir.d/plain.BAK"},
        {".config/app.conf", ".config/app.$$$", ".config/app.BAK"},
        {".bashrc", ".bashrc.$$$", ".bashrc.BAK"},
        {"dots.d/..x.y", "dots.d/..x.$$$", "dots.d/..x.BAK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char into[kDerivedNameSize];
        ASSERT_TRUE(derivedName(c.name, ".$$$", into, sizeof into));
        EXPECT_STREQ(into, c.temporary);
        ASSERT_TRUE(derivedName(c.name, ".BAK", into, sizeof into));
        EXPECT_STREQ(into, c.backup);
    }
    // "dir/abcd.BAK" needs 13 bytes with its terminator. When the buffer is too small the result
    // is false and an empty string, since a shortened name could be that of some other file.
    char small[8];
    EXPECT_FALSE(derivedName("dir/abcd.txt", ".BAK", small, sizeof small));
    EXPECT_STREQ(small, "");

    // A save in a dotted folder leaves an unrelated backup in the folder above alone.
    TempFolder folder;
    mkdir("site.v2", 0755);
    writeFile("site.v2/index.html", "old");
    // site.BAK is the name that would result if the dot in the folder's name were taken for the
    // start of an ending.
    writeFile("site.BAK", "unrelated");
    harness::Run run = harness::start(harness::machineOn("site.v2/index.html"), "new <F7><Enter>");
    EXPECT_TRUE(run.end.processEnded);
    EXPECT_EQ(readFile("site.v2/index.html"), "new old");
    EXPECT_EQ(readFile("site.v2/index.BAK"), "old");
    EXPECT_EQ(readFile("site.BAK"), "unrelated");
    EXPECT_FALSE(fileExists("site.$$$"));
    EXPECT_FALSE(fileExists("site.v2/index.$$$"));
}

TEST(Save, FailuresBeepAndAskAgainLeavingTheOldFile) {
    TempFolder folder;
    writeFile("A.TXT", "old");
    struct {
        const char* name;
        scripted::Faults faults;
        bool temporaryLeft;
    } cases[] = {
        {"a full disk",
         [] {
             scripted::Faults f;
             f.writeLimit = 2;
             return f;
         }(),
         true},
        {"a failed write",
         [] {
             scripted::Faults f;
             f.writeFails = true;
             return f;
         }(),
         true},
        {"a failed create",
         [] {
             scripted::Faults f;
             f.createFails = {"A.$$$"};
             return f;
         }(),
         false},
        {"a failed close",
         [] {
             scripted::Faults f;
             f.closeFails = true;
             return f;
         }(),
         true},
        {"a critical error",
         [] {
             scripted::Faults f;
             f.criticalErrorOnCall = 6;  // the create of the temporary file
             return f;
         }(),
         false},
    };
    // DOS leaves the temporary file; where renames can replace a file, nothing is left.
    for (bool dosRenames : {true, false}) {
        for (auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (dosRenames ? ", DOS's renames" : ""));
            std::remove("A.$$$");
            scripted::Machine machine = harness::machineOn("A.TXT");
            machine.renamesOver = !dosRenames;
            harness::Run run = harness::start(machine, "new <F7><Enter><pause>", c.faults);
            EXPECT_FALSE(run.end.processEnded);
            EXPECT_EQ(scripted::beeps(), 1u);
            EXPECT_EQ(run.trimmedRow(24), "E-Save as: A.TXT");
            EXPECT_EQ(readFile("A.TXT"), "old");
            EXPECT_FALSE(fileExists("A.BAK"));
            EXPECT_EQ(fileExists("A.$$$"), c.temporaryLeft && dosRenames);
        }
    }
    // A folder that does not exist: beep and the prompt again, nothing touched.
    harness::Run missing =
        harness::start(harness::machineOn("nowhere/A.TXT"), "x<F7><Enter><pause>");
    EXPECT_EQ(scripted::beeps(), 1u);
    EXPECT_EQ(missing.trimmedRow(24), "E-Save as: nowhere/A.TXT");
    const std::vector<std::string>& calls = scripted::calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& s) { return s.rfind("create", 0) == 0; }),
              0);
}

// DOS's renames: the old backup is deleted first, and the new text may wait in the temporary file.
TEST(Save, ALastRenameThatFailsIsNotASave) {
    TempFolder folder;
    writeFile("A.TXT", "old");
    scripted::Faults stuck;
    stuck.deleteFails = {"A.BAK"};
    stuck.renameFails = {"A.BAK", "A.TXT"};
    scripted::Machine dos = harness::machineOn("A.TXT");
    dos.renamesOver = false;
    harness::Run run = harness::start(dos, "new <F7><Enter><pause>", stuck);
    EXPECT_FALSE(run.end.processEnded);  // the editor goes on: the text is not under its name
    EXPECT_EQ(scripted::beeps(), 1u);
    EXPECT_EQ(readFile("A.TXT"), "old");
    EXPECT_EQ(readFile("A.$$$"), "new old");  // the new text waits in the temporary file
    harness::Run esc = harness::start(dos, "new <F7><Enter><Esc><pause>", stuck);
    EXPECT_FALSE(esc.end.processEnded);
}

TEST(Save, KeepsPermissionsAndNeverFollowsALinkAtTheTemporaryName) {
    TempFolder folder;
    writeFile("A.TXT", "old");
    // Under the common umask of 022 a newly created file would not get 0640, so finding this mode
    // afterwards shows that it was carried over from the old file.
    chmod("A.TXT", 0640);
    writeFile("victim", "precious");
    // Opening A.$$$ for writing in the usual way would go through the link and overwrite victim.
    // The link has to give way to a new file of that name.
    symlink("victim", "A.$$$");
    harness::Run run = harness::start(harness::machineOn("A.TXT"), "new <F7><Enter>");
    EXPECT_TRUE(run.end.processEnded);
    EXPECT_EQ(readFile("victim"), "precious");
    EXPECT_EQ(readFile("A.TXT"), "new old");
    struct stat st {};
    stat("A.TXT", &st);
    // The mask drops the file type bits and keeps the permissions together with the set-id and
    // sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// DOS attributes, on a machine that renames as DOS does: a read-only file is refused like one
// the user may not write; hidden and system are given to the new file once it has the name.
TEST(Save, KeepsHiddenAndSystemAndRefusesReadOnly) {
    TempFolder folder;
    writeFile("H.TXT", "old");
    writeFile("R.TXT", "old");
    writeFile("P.TXT", "old");
    scripted::Faults dos;
    dos.attributes = {{"H.TXT", platform::kHidden | platform::kSystem},
                      {"R.TXT", platform::kReadOnly}};
    auto machineOn = [](const char* file) {
        scripted::Machine m = harness::machineOn(file);
        m.renamesOver = false;
        return m;
    };
    harness::Run hidden = harness::start(machineOn("H.TXT"), "new <F7><Enter>", dos);
    EXPECT_TRUE(hidden.end.processEnded);
    EXPECT_EQ(readFile("H.TXT"), "new old");
    const std::vector<std::string>& calls = scripted::calls();
    auto renamed = std::find(calls.begin(), calls.end(), "rename(H.$$$,H.TXT)");
    ASSERT_NE(renamed, calls.end());
    EXPECT_EQ(*(renamed + 1), "setAttributes(H.TXT,26)");

    harness::Run plain = harness::start(machineOn("P.TXT"), "new <F7><Enter>", dos);
    EXPECT_TRUE(plain.end.processEnded);
    EXPECT_EQ(std::count_if(scripted::calls().begin(), scripted::calls().end(),
                            [](const std::string& c) { return c.rfind("setAttributes", 0) == 0; }),
              0);

    harness::Run readOnly = harness::start(machineOn("R.TXT"), "new <F7><Enter><pause>", dos);
    EXPECT_FALSE(readOnly.end.processEnded);
    EXPECT_EQ(scripted::beeps(), 1u);
    EXPECT_EQ(readOnly.trimmedRow(24), "E-Save as: R.TXT");
    EXPECT_EQ(readFile("R.TXT"), "old");
    EXPECT_FALSE(fileExists("R.BAK"));
    EXPECT_FALSE(fileExists("R.$$$"));
}

TEST(Save, CopyToFileWritesTheBlock) {
    TempFolder folder;
    harness::Run unmarked = harness::start(harness::machineOn(""), "abc<C-F5><pause>");
    // With no block marked, the command ends at once: the menu row is shown instead of a prompt,
    // and no file's attributes are asked for.
    EXPECT_EQ(unmarked.row(24).substr(0, 7), "F1ABORT");
    const std::vector<std::string>& calls = scripted::calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& s) { return s.rfind("attributes", 0) == 0; }),
              0);

    harness::Run block =
        harness::start(harness::machineOn(""), "abc<F4><Left><Left><C-F5>B.TXT<Enter>");
    // Marking starts at offset 3 and two Lefts move the cursor to 1. The block is offsets 1 and 2,
    // the end not included, which is "bc".
    EXPECT_EQ(readFile("B.TXT"), "bc");
    EXPECT_FALSE(block.editor->block.markActive);
    // The name of the copy is kept apart from the name of the text, so a later save does not go to
    // B.TXT by mistake.
    EXPECT_STREQ(block.editor->otherName, "B.TXT");
    EXPECT_STREQ(block.editor->mainName, "");

    harness::Run empty = harness::start(harness::machineOn(""), "<F4><C-F5>B.TXT<Enter>");
    // F4 without a move marks a block of length 0, which is still written, as an empty file. The
    // earlier B.TXT becomes the backup, just as in a save of the whole text.
    EXPECT_EQ(readFile("B.TXT"), "");
    EXPECT_EQ(readFile("B.BAK"), "bc");
    EXPECT_FALSE(empty.editor->block.markActive);
}

TEST(OpenNew, ReplacesTheTextOrKeepsItUnderTheNewName) {
    TempFolder folder;
    writeFile("A.TXT", "first");
    writeFile("B.TXT", "second\r\nfile");
    harness::Run opened = harness::start(harness::machineOn("A.TXT"),
                                         "<End><F4><C-F1><BS><BS><BS><BS><BS>B.TXT<Enter>");
    EXPECT_EQ(opened.text(), "second\r\nfile");
    // End had put the cursor at offset 5, so 0 shows that opening moves it back to the start of
    // the new text.
    EXPECT_EQ(opened.editor->view.cursor, 0);
    EXPECT_TRUE(opened.editor->block.markActive);  // marking stays on
    EXPECT_TRUE(harness::invariantsHold(*opened.editor));

    harness::Run missing = harness::start(
        harness::machineOn("A.TXT"), "<End><C-F1><BS><BS><BS><BS><BS>C.TXT<Enter>z<C-F7><Enter>");
    // C.TXT does not exist, so the text stays and only its name changes. The cursor goes to the
    // start here too: z lands before "first" although End had moved behind it.
    EXPECT_EQ(readFile("C.TXT"), "zfirst");
    EXPECT_EQ(readFile("A.TXT"), "first");

    // Opening again and again swaps the text with the block the file was read into.
    harness::Run twice = harness::start(
        harness::machineOn("A.TXT"),
        "<C-F1><BS><BS><BS><BS><BS>B.TXT<Enter><C-F1><BS><BS><BS><BS><BS>A.TXT<Enter>"
        "<C-F1><BS><BS><BS><BS><BS>B.TXT<Enter>x");
    EXPECT_EQ(twice.text(), "xsecond\r\nfile");
    EXPECT_STREQ(twice.editor->mainName, "B.TXT");
}

// A file that cannot be taken in leaves everything as it was before the prompt: the text, its
// name, the cursor, the paste buffer. The editor beeps and goes on.
TEST(OpenNew, AFileThatCannotBeReadKeepsTheTextAndTheEditorGoesOn) {
    TempFolder folder;
    writeFile("A.TXT", "first\r\nline");
    writeFile("B.TXT", "second");
    writeFile("BIG", std::string(65534, 'b'));
    // Reads count from 0: read 0 is the start-up's read of A.TXT and read 1 that of B.TXT. The
    // failing read stores something first, which must not show up in the text.
    auto faultOn = [](int read) {
        scripted::Faults f;
        f.failingRead = read;
        f.failingReadStores = 3;
        return f;
    };
    scripted::Faults noSpare;
    // The number is a position in the editor's order of allocations, so a change in what is
    // allocated earlier moves this fault.
    noSpare.refuseAllocation = 3;  // the block a file is read into before it replaces the text
    struct {
        const char* what;
        const char* name;
        scripted::Faults faults;
    } cases[] = {
        {"too big", "BIG", {}},
        {"a read error", "B.TXT", faultOn(1)},
        {"no memory to read into", "B.TXT", noSpare},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Run run =
            harness::start(harness::machineOn("A.TXT"),
                           std::string("<Down><End><F4><Left><F5><C-F1><BS><BS><BS><BS><BS>") +
                               c.name + "<Enter><pause>",
                           c.faults);
        EXPECT_FALSE(run.end.processEnded);
        EXPECT_EQ(scripted::beeps(), 1u);
        EXPECT_EQ(scripted::messages(), "");
        // Down and End go behind "line", and F4 with Left marks its last letter. F5 copies that
        // one character and the cursor stays in front of it, so the text, cursor and paste length
        // all have values that a partial open would disturb.
        EXPECT_EQ(run.textWithCursor(), "first\r\nlin|e");
        EXPECT_STREQ(run.editor->mainName, "A.TXT");
        EXPECT_EQ(run.editor->paste.pasteLength, 1);
        EXPECT_EQ(run.row(24).substr(0, 7), "F1ABORT");
        EXPECT_TRUE(harness::invariantsHold(*run.editor));
    }
}

TEST(Merge, InsertsAFileAtTheCursor) {
    TempFolder folder;
    writeFile("Z", "zz\r\n");
    harness::Run merged = harness::edit("a|b", "<C-F6>Z<Enter>");
    EXPECT_EQ(merged.textWithCursor(), "azz\r\n|b");
    // The cursor is now on the second line of the text but keeps its screen row, 0. The view moves
    // down instead, so the top row shows "b" and the merged line is above the screen.
    EXPECT_EQ(merged.editor->view.row, 0);
    // The paste buffer carries the file into the text and is empty afterwards, so a merge that
    // succeeds costs the user what was copied before.
    EXPECT_EQ(merged.editor->paste.pasteLength, 0);
    EXPECT_EQ(merged.trimmedRow(0), "b");

    harness::Run missing = harness::edit("ab|", "<F4><Left><F5><C-F6>NONE<Enter><F6>");
    EXPECT_EQ(scripted::beeps(), 1u);
    // F5 had copied "b" and left the cursor at offset 1. F6 then makes "abb", which it could not
    // do if the failed merge had emptied the buffer.
    EXPECT_EQ(missing.text(), "abb");  // the paste buffer is still there

    writeFile("EMPTY", "");
    harness::Run empty = harness::edit("ab|", "<C-F6>EMPTY<Enter>");
    EXPECT_EQ(empty.text(), "ab");
    // An empty file is a merge of nothing, not a failure, so there is no beep.
    EXPECT_EQ(scripted::beeps(), 0u);

    writeFile("HUGE", std::string(65534, 'h'));
    harness::Run huge = harness::edit("ab|", "<C-F6>HUGE<Enter>");
    EXPECT_EQ(huge.text(), "ab");
    EXPECT_EQ(scripted::beeps(), 1u);
    // The merge is refused with a beep and the text is unchanged, but the paste length is now that
    // of the file.
    EXPECT_EQ(huge.editor->paste.pasteLength, 65534);

    writeFile("LARGE", std::string(65000, 'l'));
    harness::Run noRoom =
        harness::edit(std::string(1000, 'x'), "<F4><Right><F5><C-F6>LARGE<Enter>");
    // 65000 and 1000 make 66000 characters, more than the text can take. Unlike the file above,
    // this one is turned away without a beep, and the character copied by F5 is lost.
    EXPECT_EQ(noRoom.text().size(), 1000u);
    EXPECT_EQ(scripted::beeps(), 0u);
    EXPECT_EQ(noRoom.editor->paste.pasteLength, 0);

    scripted::Faults partly;
    partly.failingRead = 1;  // the merge's read, after the start-up's
    partly.failingReadStores = 1;
    harness::Run failed = harness::edit("ab|", "<F4><Left><F5><C-F6>Z<Enter>", partly);
    // The read may already have overwritten part of the buffer, so this promises the old length
    // and not the old content.
    EXPECT_EQ(failed.editor->paste.pasteLength, 1);  // the length it had before
    EXPECT_EQ(scripted::beeps(), 1u);
}

}  // namespace

namespace {

TEST(Hooks, ACriticalErrorRedrawsAndChainsToTheOldHandler) {
    harness::TempFolder folder;
    scripted::Faults fault;
    // Calls count from 0, so the three start-up calls are 0 to 2 and the merge's open is 3.
    // Another platform call at start-up would shift the number.
    fault.criticalErrorOnCall = 3;  // the merge's open, after the start-up's stamp, open, read
    harness::edit("ab", "<pause><C-F6>Z<Enter>", fault);
    const std::vector<std::string>& calls = scripted::calls();
    // The log entry shows control passing on to the handler that was installed before the editor's
    // own.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "criticalError->F0001234"), calls.end());
    EXPECT_EQ(scripted::beeps(), 1u);  // the open failed
}

}  // namespace

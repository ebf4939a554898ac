// What a save must never do: write over a text another program wrote, widen who may read the
// file or lose who may, leave part of a text in it, fail for a long name; and a changed text is
// never dropped without being kept, nor an unchanged one kept.
#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "files/FileNames.h"
#include "support/Harness.h"
#include "support/ScratchDisk.h"

namespace {

using harness::fileExists;
using harness::readFile;
using harness::TempFolder;
using harness::writeFile;

bool running(const harness::Run& run) { return !run.end.processEnded; }

// ---- Changed on disk ------------------------------------------------------------------------

constexpr const char* kQuestion = "File changed on disk. Save anyway (Y/N)?";

// Runs `keys` on a.txt ("mine"), with `meanwhile` done once, before the second key: another
// program at work while the text is edited.
harness::Run editWhile(const std::string& keys, const std::function<void()>& meanwhile,
                       const std::string& file = "a.txt") {
    bool done = false;
    return harness::start(harness::machineOn(file), keys, scripted::Faults{},
                          [&](size_t itemsTaken) {
                              if (itemsTaken == 1 && !done) {
                                  done = true;
                                  meanwhile();
                              }
                          });
}

TEST(ChangedOnDisk, AsksBeforeWritingOverWhatAnotherProgramWrote) {
    TempFolder folder;
    auto rewrite = [] { writeFile("a.txt", "theirs"); };
    writeFile("a.txt", "mine");
    harness::Run asked = editWhile("x<C-F7><Enter><pause>", rewrite);
    EXPECT_EQ(asked.trimmedRow(24), kQuestion);
    // N, or any other key: nothing written, back to the text; F7 then does not end the editor.
    for (const char* keys : {"x<C-F7><Enter>n<pause>", "x<F7><Enter><Esc><pause>"}) {
        SCOPED_TRACE(keys);
        writeFile("a.txt", "mine");
        harness::Run run = editWhile(keys, rewrite);
        EXPECT_TRUE(running(run));
        EXPECT_EQ(run.row(24).substr(0, 7), "F1ABORT");
        EXPECT_EQ(readFile("a.txt"), "theirs");
        EXPECT_FALSE(fileExists("a.BAK"));
        EXPECT_FALSE(fileExists("a.$$$"));
    }
    // Y saves, and the other text is the backup; the next save asks nothing.
    writeFile("a.txt", "mine");
    harness::Run yes = editWhile("x<C-F7><Enter>yz<C-F7><Enter><pause>", rewrite);
    EXPECT_EQ(readFile("a.txt"), "xzmine");
    EXPECT_EQ(readFile("a.BAK"), "xmine");
    EXPECT_EQ(yes.row(24).substr(0, 7), "F1ABORT");
    writeFile("a.txt", "mine");
    harness::Run exits = editWhile("x<F7><Enter>Y", rewrite);
    EXPECT_TRUE(exits.end.processEnded);
    EXPECT_EQ(exits.end.exitCode, 0);
    EXPECT_EQ(readFile("a.txt"), "xmine");
    EXPECT_EQ(readFile("a.BAK"), "theirs");
}

// The marked block written over the text's own file (Ctrl-F5) is a save of that file too: asked
// about when another program changed it, and the editor's own write afterwards.
TEST(ChangedOnDisk, ABlockOverTheTextsOwnFile) {
    TempFolder folder;
    auto rewrite = [] { writeFile("a.txt", "theirs"); };
    constexpr const char* kBlockOver = "x<F4><Right><Right><C-F5>a.txt<Enter>";
    writeFile("a.txt", "mine");
    harness::Run asked = editWhile(std::string(kBlockOver) + "<pause>", rewrite);
    EXPECT_EQ(asked.trimmedRow(24), kQuestion);
    writeFile("a.txt", "mine");
    harness::Run no = editWhile(std::string(kBlockOver) + "n<pause>", rewrite);
    EXPECT_EQ(no.row(24).substr(0, 7), "F1ABORT");
    EXPECT_EQ(readFile("a.txt"), "theirs");
    EXPECT_FALSE(fileExists("a.BAK"));
    // Y writes the block; unchanged since, the text's own save then asks nothing.
    for (bool changed : {true, false}) {
        SCOPED_TRACE(changed ? "changed by another program" : "unchanged");
        writeFile("a.txt", "mine");
        std::remove("a.BAK");
        std::string keys = std::string(kBlockOver) + (changed ? "y" : "") + "<F7><Enter>";
        harness::Run run = editWhile(
            keys, changed ? std::function<void()>(rewrite) : [] {});
        EXPECT_TRUE(run.end.processEnded);
        EXPECT_EQ(readFile("a.txt"), "xmine");
        EXPECT_EQ(readFile("a.BAK"), "mi");
    }
}

TEST(ChangedOnDisk, ATimeOrAFileThatCameOrWentIsAChange) {
    TempFolder folder;
    struct {
        const char* what;
        const char* file;
        std::function<void()> meanwhile;
    } cases[] = {
        // The same size, the same file: only the modification time tells.
        {"rewritten in place", "a.txt", [] { writeFile("a.txt", "MINE"); }},
        {"replaced by another file", "a.txt",
         [] {
             writeFile("other", "mine");
             std::rename("other", "a.txt");
         }},
        {"removed", "a.txt", [] { std::remove("a.txt"); }},
        {"made", "new.txt", [] { writeFile("new.txt", "theirs"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove("new.txt");
        writeFile("a.txt", "mine");
        harness::Run run = editWhile("x<C-F7><Enter><pause>", c.meanwhile, c.file);
        EXPECT_EQ(run.trimmedRow(24), kQuestion);
    }
    // The same file under another spelling of its name is the same file.
    writeFile("a.txt", "mine");
    harness::Run spelled =
        editWhile("x<C-F7><5xBS>./a.txt<Enter><pause>", [] { writeFile("a.txt", "theirs"); });
    EXPECT_EQ(spelled.trimmedRow(24), kQuestion);
    // Saved under another name: no question, the other file stays as it is.
    writeFile("a.txt", "mine");
    harness::Run other =
        editWhile("x<C-F7><5xBS>b.txt<Enter><pause>", [] { writeFile("a.txt", "theirs"); });
    EXPECT_EQ(readFile("b.txt"), "xmine");
    EXPECT_EQ(readFile("a.txt"), "theirs");
    EXPECT_EQ(other.row(24).substr(0, 7), "F1ABORT");
    // Nothing changed: no question.
    writeFile("a.txt", "mine");
    harness::Run plain = harness::start(harness::machineOn("a.txt"), "x<C-F7><Enter><pause>");
    EXPECT_EQ(plain.row(24).substr(0, 7), "F1ABORT");
    EXPECT_EQ(readFile("a.txt"), "xmine");
}

// What a failed save did to the file (here, with DOS's renames: moved it to the backup, then
// could not give the new text its name) is this editor's own doing: trying again asks nothing,
// and keeps that backup, which holds the only old text.
TEST(ChangedOnDisk, AFailedSavesOwnTraceIsNoChange) {
    TempFolder folder;
    scripted::Faults stuck;
    stuck.renameFails = {"a.txt"};
    scripted::Machine dos = harness::machineOn("a.txt");
    dos.renamesOver = false;
    for (const char* keys :
         {"new <F7><Enter><Enter><pause>", "new <F7><Enter><Esc><C-F7><Enter><pause>"}) {
        SCOPED_TRACE(keys);
        writeFile("a.txt", "old");
        std::remove("a.BAK");
        harness::Run run = harness::start(dos, keys, stuck);
        EXPECT_EQ(scripted::beeps(), 2u);
        EXPECT_NE(run.trimmedRow(24), kQuestion);
        EXPECT_EQ(readFile("a.BAK"), "old");
        EXPECT_EQ(readFile("a.$$$"), "new old");
    }
}

// ---- Whole or not at all ----------------------------------------------------------------------

TEST(InPlace, AFailedRewriteGivesTheOldTextBack) {
    TempFolder folder;
    writeFile("a.txt", "the old text");
    link("a.txt", "b.txt");
    scripted::Faults broken;
    broken.copyBreaks = {"a.txt"};
    harness::Run run =
        harness::start(harness::machineOn("a.txt"),
                       "a much longer new text than before: <C-F7><Enter><pause>", broken);
    EXPECT_TRUE(running(run));
    EXPECT_EQ(scripted::beeps(), 1u);
    EXPECT_EQ(run.trimmedRow(24), " Save to : a.txt");
    EXPECT_EQ(readFile("a.txt"), "the old text");
    EXPECT_EQ(readFile("b.txt"), "the old text");
    EXPECT_FALSE(fileExists("a.BAK"));  // no save, no backup
}

// A hard-linked file on a full disk: the rewrite needs more room than there is. The room is
// reserved first, so nothing is written; both names keep the old text.
TEST(InPlace, AHardLinkedSaveOnAFullDiskLeavesTheOldText) {
    TempFolder folder;
    harness::ScratchDisk disk("full", harness::ScratchDisk::Kind::Tmpfs, 88 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.whyNot();
    }
    std::string old(20480, 'o');
    writeFile("full/a.txt", old);
    link("full/a.txt", "full/b.txt");
    writeFile("more", std::string(19530, 'm'));
    harness::Run run =
        harness::start(harness::machineOn("full/a.txt"), "<C-F6>more<Enter><C-F7><Enter><pause>");
    EXPECT_TRUE(running(run));
    EXPECT_EQ(run.text().size(), 40010u);
    EXPECT_EQ(scripted::beeps(), 1u);
    EXPECT_TRUE(readFile("full/a.txt") == old) << readFile("full/a.txt").size() << " bytes";
    EXPECT_TRUE(readFile("full/b.txt") == old) << readFile("full/b.txt").size() << " bytes";
}

// ---- Long names -------------------------------------------------------------------------------

TEST(LongNames, DerivedNamesAreCutToFitTheFolder) {
    TempFolder folder;
    // 252 to 255 bytes before the first dot, 255 in all.
    const char* rests[] = {".tx", ".t", ".", ""};
    for (size_t i = 0; i < 4; ++i) {
        std::string name = std::string(252 + i, 'n') + rests[i];
        SCOPED_TRACE(name.size());
        ASSERT_EQ(name.size(), 255u);
        std::string stem(251, 'n');
        writeFile(name, "old");
        harness::Run saved = harness::start(harness::machineOn(name), "new <F7><Enter>");
        EXPECT_TRUE(saved.end.processEnded);
        EXPECT_EQ(scripted::beeps(), 0u);
        EXPECT_EQ(readFile(name), "new old");
        EXPECT_EQ(readFile(stem + ".BAK"), "old");
        EXPECT_FALSE(fileExists(stem + ".$$$"));

        harness::start(harness::machineOn(name), "kept <hangup>");
        EXPECT_EQ(scripted::endLines(), "the text was kept in " + stem + ".SAV\n");
        EXPECT_EQ(readFile(stem + ".SAV"), "kept new old");
        std::remove((stem + ".SAV").c_str());
        std::remove((stem + ".BAK").c_str());
        std::remove(name.c_str());
    }
    // A name of two-byte characters is cut before a character, never inside one.
    std::string wide;
    for (int i = 0; i < 127; ++i) {
        wide += "\xC3\xA9";
    }
    char into[kDerivedNameSize];
    ASSERT_TRUE(derivedName(("dir/" + wide).c_str(), ".BAK", into, sizeof into));
    EXPECT_EQ(std::string(into), "dir/" + wide.substr(0, 250) + ".BAK");
}

// ---- A changed text is never dropped unkept ---------------------------------------------------

TEST(ChangedText, EveryChangeCountsAndOnlyAChangedTextIsKept) {
    TempFolder folder;
    writeFile("h.txt", "kept\r\n");
    struct {
        const char* keys;
        bool changed;
    } cases[] = {
        {"", false},
        {"<Down><Right><F4><Left><F5><Up><F8>kept<Enter>", false},  // moved, copied, searched
        {"x", true},                                                // typed
        {"<Del>", true},                                            // deleted
        {"<Ins>K", true},                                           // overwritten
        {"<F4><Right><F5><F6>", true},                              // pasted
        {"x<BS>", false},              // typed and rubbed out in one run: no change is left
        {"x<Left><Right><BS>", true},  // the same bytes again by two changes: until undone
        {"x<C-F10>", false},           // undone back to the file
        {"x<C-F7><Enter>", false},     // saved
        {"x<C-F2>y", false},           // a new empty text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        std::remove("h.SAV");
        std::remove("PCPAD.SAV");
        harness::Run run =
            harness::start(harness::machineOn("h.txt"), std::string(c.keys) + "<hangup>");
        EXPECT_TRUE(run.end.processEnded);
        EXPECT_EQ(run.end.exitCode, 1);
        EXPECT_EQ(fileExists("h.SAV"), c.changed);
        EXPECT_FALSE(fileExists("PCPAD.SAV"));
        EXPECT_EQ(scripted::endLines(), c.changed ? "the text was kept in h.SAV\n" : "");
        writeFile("h.txt", "kept\r\n");
    }
}

TEST(ChangedText, OpenNewKeepsAChangedTextFirst) {
    TempFolder folder;
    writeFile("a.txt", "one");
    writeFile("b.txt", "two");
    harness::Run changed =
        harness::start(harness::machineOn("a.txt"), "x<C-F1><5xBS>b.txt<Enter><pause>");
    EXPECT_EQ(changed.text(), "two");
    EXPECT_EQ(readFile("a.SAV"), "xone");
    EXPECT_EQ(readFile("a.txt"), "one");
    EXPECT_EQ(changed.trimmedRow(24), "Text kept in a.SAV");
    // Until the next key, which does what it always does.
    harness::Run next =
        harness::start(harness::machineOn("a.txt"), "x<C-F1><5xBS>b.txt<Enter><pause>y<pause>");
    EXPECT_EQ(next.text(), "ytwo");
    EXPECT_EQ(next.row(24).substr(0, 7), "F1ABORT");
    EXPECT_EQ(readFile("a.SA1"), "xone");

    // An unchanged text, or a saved one, is simply replaced.
    for (const char* keys :
         {"<C-F1><5xBS>b.txt<Enter><pause>", "x<C-F7><Enter><C-F1><5xBS>b.txt<Enter><pause>"}) {
        SCOPED_TRACE(keys);
        std::remove("a.SAV");
        std::remove("a.SA1");
        writeFile("a.txt", "one");
        harness::Run plain = harness::start(harness::machineOn("a.txt"), keys);
        EXPECT_EQ(plain.text(), "two");
        EXPECT_FALSE(fileExists("a.SAV"));
        EXPECT_EQ(plain.row(24).substr(0, 7), "F1ABORT");
    }

    // Where it cannot be kept, Ctrl-F1 beeps and the text stays.
    writeFile("a.txt", "one");
    scripted::Faults nowhere;
    nowhere.createFails = {"a.SAV"};
    harness::Run stays =
        harness::start(harness::machineOn("a.txt"), "x<C-F1><5xBS>b.txt<Enter><pause>", nowhere);
    EXPECT_EQ(stays.text(), "xone");
    EXPECT_STREQ(stays.editor->mainName, "a.txt");
    EXPECT_EQ(scripted::beeps(), 1u);
    EXPECT_EQ(stays.row(24).substr(0, 7), "F1ABORT");
    // The text it stays is still the changed one of a.txt.
    harness::start(harness::machineOn("a.txt"), "x<C-F1><5xBS>b.txt<Enter><hangup>", nowhere);
    EXPECT_EQ(scripted::endLines(), "the text could not be kept\n");
}

// ---- Who may read the file --------------------------------------------------------------------

// Saves f.txt with F7 as the user; what went wrong, or nothing.
std::string saveAsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, std::string& skip) {
    return harness::asUser(
        uid, gid, groups,
        [] {
            harness::Run run = harness::start(harness::machineOn("f.txt"), "new <F7><Enter>");
            return run.end.processEnded && scripted::beeps() == 0 ? std::string()
                                                                  : std::string("not saved");
        },
        skip);
}

struct Access {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    ino_t inode;
};

Access accessOf(const char* name) {
    struct stat st {};
    stat(name, &st);
    return {st.st_uid, st.st_gid, st.st_mode & 07777, st.st_ino};
}

constexpr uid_t kOwner = 1001;
constexpr uid_t kTeammate = 1002;
constexpr gid_t kUsers = 100;
constexpr gid_t kTeam = 5000;

// The owner's file in her team's group, saved by her: the new file stays in the team's group,
// not her primary one.
TEST(AccessKept, TheOwnersFileKeepsItsGroup) {
    TempFolder folder;
    writeFile("f.txt", "old");
    chown(folder.path().c_str(), kOwner, kTeam);
    chown("f.txt", kOwner, kTeam);
    chmod("f.txt", 0640);
    std::string skip;
    std::string failed = saveAsUser(kOwner, kUsers, {kUsers, kTeam}, skip);
    if (!skip.empty()) {
        GTEST_SKIP() << skip;
    }
    EXPECT_EQ(failed, "");
    EXPECT_EQ(readFile("f.txt"), "new old");
    Access a = accessOf("f.txt");
    EXPECT_EQ(a.uid, kOwner);
    EXPECT_EQ(a.gid, kTeam);
    EXPECT_EQ(a.mode, 0640u);
}

// A teammate's file saved by another member: no new file could belong to its owner, so it is
// rewritten in place and keeps owner, group and mode; the backup is the saver's own alone.
TEST(AccessKept, ATeammatesFileIsRewrittenInPlace) {
    TempFolder folder;
    writeFile("f.txt", "old");
    chown(folder.path().c_str(), kOwner, kTeam);
    chmod(folder.path().c_str(), 0770);
    chown("f.txt", kOwner, kTeam);
    chmod("f.txt", 0660);
    Access before = accessOf("f.txt");
    std::string skip;
    std::string failed = saveAsUser(kTeammate, kTeammate, {kTeammate, kTeam}, skip);
    if (!skip.empty()) {
        GTEST_SKIP() << skip;
    }
    EXPECT_EQ(failed, "");
    EXPECT_EQ(readFile("f.txt"), "new old");
    Access after = accessOf("f.txt");
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_EQ(after.uid, kOwner);
    EXPECT_EQ(after.gid, kTeam);
    EXPECT_EQ(after.mode, 0660u);
    EXPECT_EQ(readFile("f.BAK"), "old");
    EXPECT_EQ(accessOf("f.BAK").mode & 077, 0u);
    EXPECT_FALSE(fileExists("f.$$$"));
}

// The new file gets the old one's mode whole: its permission bits come with its access, the
// set-user-ID, set-group-ID and sticky bits once it is written; a new name gets 0666 less the
// umask.
TEST(AccessKept, EveryModeBitStays) {
    TempFolder folder;
    for (mode_t mode : {0600u, 0644u, 0640u, 0604u, 04755u, 02750u, 01644u, 06711u}) {
        SCOPED_TRACE(mode);
        writeFile("f.txt", "old");
        chmod("f.txt", mode);
        harness::Run run = harness::start(harness::machineOn("f.txt"), "new <F7><Enter>");
        EXPECT_TRUE(run.end.processEnded);
        EXPECT_EQ(readFile("f.txt"), "new old");
        EXPECT_EQ(accessOf("f.txt").mode, mode);
        std::remove("f.txt");
        std::remove("f.BAK");
    }
    mode_t mask = umask(027);
    harness::Run fresh = harness::start(harness::machineOn("n.txt"), "new<F7><Enter>");
    umask(mask);
    EXPECT_TRUE(fresh.end.processEnded);
    EXPECT_EQ(readFile("n.txt"), "new");
    EXPECT_EQ(accessOf("n.txt").mode, 0640u);
}

std::string aclOf(const char* name) {
    acl_t acl = acl_get_file(name, ACL_TYPE_ACCESS);
    if (acl == nullptr) {
        return "";
    }
    char* text = acl_to_any_text(acl, nullptr, ',', 0);
    std::string result = text != nullptr ? text : "";
    acl_free(text);
    acl_free(acl);
    return result;
}

// An ACL gives one more user access and the owning group none; the mask is rw-. Dropped, the
// group would get rw- from the mode.
TEST(AccessKept, TheAclAndTheExtendedAttributesGoWithTheText) {
    TempFolder folder;
    writeFile("f.txt", "old");
    const char* given = "user::rw-,user:1234:rw-,group::---,mask::rw-,other::---";
    acl_t acl = acl_from_text(given);
    ASSERT_NE(acl, nullptr);
    int set = acl_set_file("f.txt", ACL_TYPE_ACCESS, acl);
    acl_free(acl);
    if (set != 0) {
        GTEST_SKIP() << "the file system keeps no ACLs";
    }
    if (setxattr("f.txt", "user.comment", "draft", 5, 0) != 0) {
        GTEST_SKIP() << "the file system keeps no user attributes";
    }
    std::string expected = aclOf("f.txt");
    harness::Run run = harness::start(harness::machineOn("f.txt"), "new <F7><Enter>");
    EXPECT_TRUE(run.end.processEnded);
    EXPECT_EQ(readFile("f.txt"), "new old");
    EXPECT_EQ(aclOf("f.txt"), expected);
    EXPECT_EQ(accessOf("f.txt").mode, 0660u);  // the group bits are the mask
    char comment[16] = {};
    EXPECT_EQ(getxattr("f.txt", "user.comment", comment, sizeof comment), 5);
    EXPECT_STREQ(comment, "draft");
}

// A folder whose default ACL gives one more user access: a file saved there that had no ACL
// gets none from the folder either.
TEST(AccessKept, NoAclComesFromTheFolder) {
    TempFolder folder;
    writeFile("f.txt", "old");
    chmod("f.txt", 0640);
    std::string plain = aclOf("f.txt");
    acl_t inherited = acl_from_text("user::rwx,user:1234:rwx,group::r-x,mask::rwx,other::---");
    ASSERT_NE(inherited, nullptr);
    int set = acl_set_file(".", ACL_TYPE_DEFAULT, inherited);
    acl_free(inherited);
    if (set != 0) {
        GTEST_SKIP() << "the file system keeps no ACLs";
    }
    harness::Run run = harness::start(harness::machineOn("f.txt"), "new <F7><Enter>");
    EXPECT_TRUE(run.end.processEnded);
    EXPECT_EQ(readFile("f.txt"), "new old");
    EXPECT_EQ(aclOf("f.txt"), plain);
    EXPECT_EQ(accessOf("f.txt").mode, 0640u);
}

// ---- Unreadable at start ----------------------------------------------------------------------

TEST(Unreadable, AFileThatCannotBeReadEndsTheStartWithWhy) {
    TempFolder folder;
    chmod(folder.path().c_str(), 0777);
    writeFile("secret.txt", "secret");
    chmod("secret.txt", 0600);
    chown("secret.txt", kOwner, kTeam);
    std::string skip;
    std::string failed = harness::asUser(
        kTeammate, kTeammate, {kTeammate},
        [] {
            harness::Run run = harness::start(harness::machineOn("secret.txt"), "x<F7><Enter>");
            std::string wrong;
            if (!run.end.processEnded || run.end.exitCode != 1) {
                wrong += "did not end with status 1; ";
            }
            if (scripted::messages() != "Read error") {
                wrong += "no Read error; ";
            }
            if (scripted::endLines() != "secret.txt: Permission denied\n") {
                wrong += "said \"" + scripted::endLines() + "\"; ";
            }
            return wrong;
        },
        skip);
    if (!skip.empty()) {
        GTEST_SKIP() << skip;
    }
    EXPECT_EQ(failed, "");
    EXPECT_EQ(readFile("secret.txt"), "secret");
    // A name that does not exist still starts an empty text.
    harness::Run missing = harness::start(harness::machineOn("new.txt"), "<pause>");
    EXPECT_TRUE(running(missing));
    EXPECT_EQ(scripted::endLines(), "");
}

}  // namespace

// A save that does not happen leaves every file as it was, the backup included: each step of a
// save made to fail on the scripted platform, and on real file systems that refuse one (a disk
// that fills up, an append-only file). Where renames can replace a file, the old backup goes
// only once the new one is whole; DOS's renames cannot, and delete it first.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/Harness.h"
#include "support/ScratchDisk.h"

namespace {

using harness::readFile;
using harness::ScratchDisk;
using harness::TempFolder;
using harness::writeFile;

// Every name in `folder` with its bytes: what "as it was" compares.
std::map<std::string, std::string> contents(const std::string& folder) {
    std::map<std::string, std::string> all;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name != "lost+found") {
            all[name] = readFile(entry.path().string());
        }
    }
    return all;
}

ino_t inodeOf(const std::string& name) {
    struct stat st {};
    stat(name.c_str(), &st);
    return st.st_ino;
}

// The file services a save called that change the folder, in order.
std::vector<std::string> folderCalls() {
    std::vector<std::string> picked;
    for (const std::string& c : scripted::calls()) {
        for (const char* kind : {"create", "delete", "link", "copy", "rename", "flushFolder"}) {
            if (c.rfind(kind, 0) == 0) {
                picked.push_back(c);
                break;
            }
        }
    }
    return picked;
}

struct FailedStep {
    const char* step;
    scripted::Faults faults;
};

scripted::Faults faults(const std::function<void(scripted::Faults&)>& set) {
    scripted::Faults f;
    set(f);
    return f;
}

// Saves `dir`/a.txt (its backup a.BAK there already) with each step made to fail in turn: the
// beep and the prompt again, and the folder as it was, a.txt the same file.
void expectEveryStepTakenBack(const std::vector<FailedStep>& steps, const std::string& dir) {
    for (const FailedStep& s : steps) {
        SCOPED_TRACE(s.step);
        std::map<std::string, std::string> before = contents(dir);
        ino_t file = inodeOf(dir + "/a.txt");
        harness::Run run = harness::start(harness::machineOn(dir + "/a.txt"),
                                          "new <C-F7><Enter><pause>", s.faults);
        EXPECT_FALSE(run.end.processEnded);
        EXPECT_EQ(scripted::beeps(), 1u);
        EXPECT_EQ(run.trimmedRow(24), " Save to : " + dir + "/a.txt");
        EXPECT_EQ(contents(dir), before);
        EXPECT_EQ(inodeOf(dir + "/a.txt"), file);
    }
}

TEST(FailedSave, TheRenamesTakeBackEveryStep) {
    TempFolder folder;
    mkdir("d", 0755);
    writeFile("d/a.txt", "old");
    writeFile("d/a.BAK", "older");
    expectEveryStepTakenBack(
        {
            {"the temporary file is not written whole",
             faults([](scripted::Faults& f) { f.writeLimit = 2; })},
            {"its close fails", faults([](scripted::Faults& f) { f.closeFails = true; })},
            {"the new backup gets no name of its own", faults([](scripted::Faults& f) {
                 f.linkFails = {"d/a.$$B"};
                 f.copyFails = {"d/a.$$B", "d/a.BAK"};
             })},
            {"the new text does not take the file's name",
             faults([](scripted::Faults& f) { f.renameFails = {"d/a.txt"}; })},
            {"the new backup does not take the backup's name",
             faults([](scripted::Faults& f) { f.renameFails = {"d/a.BAK"}; })},
        },
        "d");
}

// A file with a second name is rewritten in place; the copy of its old text that becomes the
// backup, the rewrite and the backup's rename each fail in turn.
TEST(FailedSave, InPlaceEveryStepIsTakenBack) {
    TempFolder folder;
    mkdir("d", 0755);
    writeFile("d/a.txt", "old");
    link("d/a.txt", "d/b.txt");
    writeFile("d/a.BAK", "older");
    expectEveryStepTakenBack(
        {
            {"the temporary file is not written whole",
             faults([](scripted::Faults& f) { f.writeLimit = 2; })},
            {"the backup copy fails", faults([](scripted::Faults& f) {
                 f.copyFails = {"d/a.$$B", "d/a.BAK"};
             })},
            {"the rewrite stops half-way",
             faults([](scripted::Faults& f) { f.copyBreaks = {"d/a.txt"}; })},
            {"the new backup does not take the backup's name",
             faults([](scripted::Faults& f) { f.renameFails = {"d/a.BAK"}; })},
        },
        "d");
}

// A rewrite in place that stops half-way, and whose copy back of the old text stops half-way too:
// the file is left cut, and the old text waits whole under the pending name.
TEST(FailedSave, ACutRewriteThatCannotBeTakenBackKeepsTheOldText) {
    TempFolder folder;
    mkdir("d", 0755);
    writeFile("d/a.txt", "old text");
    link("d/a.txt", "d/b.txt");
    writeFile("d/a.BAK", "older");
    scripted::Faults f;
    f.copyBreaks = {"d/a.txt"};
    f.copyBreaksStay = true;
    harness::Run run = harness::start(harness::machineOn("d/a.txt"), "new <C-F7><Enter><pause>", f);
    EXPECT_FALSE(run.end.processEnded);
    EXPECT_EQ(scripted::beeps(), 1u);
    EXPECT_EQ(readFile("d/a.$$B"), "old text");
    EXPECT_EQ(readFile("d/a.BAK"), "older");
}

// The order of the steps, and what a save that happens leaves: the old file as the backup, under
// its own inode where it was renamed, nothing else.
TEST(SaveOrder, TheOldBackupGoesOnlyOnceTheNewOneIsWhole) {
    TempFolder folder;
    struct {
        const char* what;
        bool renamesOver;
        bool secondName;
        bool backupIsTheOldFile;  // not a copy of it
        scripted::Faults faults;
        std::vector<std::string> calls;
        std::vector<const char*> leftovers = {};  // of a save that never ended
    } cases[] = {
        {"by renames",
         true,
         false,
         true,
         {},
         {"create(a.$$$)", "link(a.txt,a.$$B)", "renameOver(a.$$$,a.txt)",
          "renameOver(a.$$B,a.BAK)", "flushFolder(a.txt)"}},
        {"by renames, the names of a save that never ended in the way",
         true,
         false,
         true,
         {},
         {"create(a.$$$)", "link(a.txt,a.$$B)", "delete(a.$$B)", "link(a.txt,a.$$B)",
          "renameOver(a.$$$,a.txt)", "renameOver(a.$$B,a.BAK)", "flushFolder(a.txt)"},
         {"a.$$$", "a.$$B"}},
        {"by renames, a file that takes no second name",
         true,
         false,
         false,
         faults([](scripted::Faults& f) { f.linkFails = {"a.$$B"}; }),
         {"create(a.$$$)", "link(a.txt,a.$$B)", "delete(a.$$B)", "copy(a.txt,a.$$B)",
          "renameOver(a.$$$,a.txt)", "renameOver(a.$$B,a.BAK)", "flushFolder(a.txt)"}},
        {"in place",
         true,
         true,
         true,
         {},
         {"delete(a.$$$)", "createNew(a.$$$)", "delete(a.$$B)", "copy(a.txt,a.$$B)",
          "copy(a.$$$,a.txt)", "renameOver(a.$$B,a.BAK)", "delete(a.$$$)", "flushFolder(a.txt)"}},
        {"by DOS's renames",
         false,
         false,
         true,
         {},
         {"create(a.$$$)", "delete(a.BAK)", "rename(a.txt,a.BAK)", "rename(a.$$$,a.txt)",
          "flushFolder(a.txt)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("b.txt");
        writeFile("a.txt", "old");
        writeFile("a.BAK", "older");
        if (c.secondName) {
            link("a.txt", "b.txt");
        }
        for (const char* name : c.leftovers) {
            writeFile(name, "stale");
        }
        ino_t old = inodeOf("a.txt");
        scripted::Machine machine = harness::machineOn("a.txt");
        machine.renamesOver = c.renamesOver;
        harness::Run run = harness::start(machine, "new <C-F7><Enter><pause>", c.faults);
        EXPECT_EQ(scripted::beeps(), 0u);
        EXPECT_EQ(folderCalls(), c.calls);
        std::map<std::string, std::string> after = {{"a.txt", "new old"}, {"a.BAK", "old"}};
        if (c.secondName) {
            after["b.txt"] = "new old";
        }
        EXPECT_EQ(contents("."), after);
        EXPECT_EQ(inodeOf(c.secondName ? "a.txt" : "a.BAK") == old, c.backupIsTheOldFile);
    }
}

// The Ctrl-F7 of a 17 KiB text with a second name, on a disk with some 28 KiB free: the new text
// fits, the copy of the old one that would be the backup does not.
TEST(FailedSave, AFullDiskInPlaceKeepsTheOldBackup) {
    TempFolder folder;
    ScratchDisk disk("full", ScratchDisk::Kind::Tmpfs, 13 * 4096);
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.whyNot();
    }
    std::string old(17 * 1024, 'o');
    writeFile("full/a.txt", old);
    link("full/a.txt", "full/b.txt");
    writeFile("full/a.BAK", "the version before");
    std::map<std::string, std::string> before = contents("full");
    harness::Run run = harness::start(harness::machineOn("full/a.txt"), "new <C-F7><Enter><pause>");
    EXPECT_FALSE(run.end.processEnded);
    EXPECT_EQ(scripted::beeps(), 1u);
    EXPECT_EQ(run.trimmedRow(24), " Save to : full/a.txt");
    EXPECT_TRUE(contents("full") == before) << "the folder holds something else";
}

// An append-only file can be neither renamed nor replaced, nor take a second name: a save by
// renames and one in place both fail, and leave everything as it was.
TEST(FailedSave, AnAppendOnlyFileKeepsTheOldBackup) {
    TempFolder folder;
    ScratchDisk disk("ext4", ScratchDisk::Kind::Ext4, 4 << 20);
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.whyNot();
    }
    for (bool secondName : {false, true}) {
        SCOPED_TRACE(secondName ? "in place" : "by renames");
        std::string dir = secondName ? "ext4/linked" : "ext4/single";
        mkdir(dir.c_str(), 0755);
        writeFile(dir + "/a.txt", "old");
        if (secondName) {
            link((dir + "/a.txt").c_str(), (dir + "/b.txt").c_str());
        }
        writeFile(dir + "/a.BAK", "older");
        int fd = open((dir + "/a.txt").c_str(), O_RDONLY);
        int flags = 0;
        bool appendOnly = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                          (flags |= FS_APPEND_FL, ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        close(fd);
        if (!appendOnly) {
            GTEST_SKIP() << "the file system takes no append-only flag";
        }
        expectEveryStepTakenBack({{"no fault but the file's", {}}}, dir);
    }
}

// What the file services of a save answer where a name is missing or taken: the steps above
// decide by these answers.
TEST(SaveSteps, TheServicesTellWhatIsInTheWay) {
    TempFolder folder;
    const struct {
        const char* what;
        std::function<platform::DosError()> call;
        platform::DosError answer;
    } cases[] = {
        {"a rename of a missing file", [] { return platform::renameFile("gone", "b"); },
         platform::kFileNotFound},
        {"a rename into a missing folder", [] { return platform::renameFile("a", "no/b"); },
         platform::kPathNotFound},
        {"a rename onto a taken name", [] { return platform::renameFile("a", "taken"); },
         platform::kAccessDenied},
        {"a second name that is taken", [] { return platform::linkFile("a", "taken"); },
         platform::kFileExists},
        {"a second name of a missing file", [] { return platform::linkFile("gone", "c"); },
         platform::kFileNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("a", "a");
        writeFile("taken", "taken");
        EXPECT_EQ(c.call(), c.answer);
        EXPECT_EQ(contents("."),
                  (std::map<std::string, std::string>{{"a", "a"}, {"taken", "taken"}}));
    }
    // The temporary file of a save that never ended is made anew, never written through.
    writeFile("t.$$$", "stale");
    symlink("a", "u.$$$");
    for (const char* name : {"t.$$$", "u.$$$"}) {
        SCOPED_TRACE(name);
        platform::FileHandle file = 0;
        ASSERT_EQ(platform::createFile(name, "a", file), platform::kOk);
        EXPECT_EQ(platform::closeFile(file), platform::kOk);
        EXPECT_EQ(readFile(name), "");
        EXPECT_EQ(readFile("a"), "a");
    }
}

}  // namespace

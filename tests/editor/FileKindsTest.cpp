// Saving and opening on real POSIX files: links (symbolic and hard), what is not a regular file
// (folders, FIFOs, sockets, devices), and files the user may not read or write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "support/Harness.h"

namespace {

using harness::fileExists;
using harness::readFile;
using harness::TempFolder;
using harness::writeFile;

constexpr const char* kSaveAndStay = "new <F7><Enter><pause>";

bool isLink(const char* name) {
    struct stat st {};
    return lstat(name, &st) == 0 && S_ISLNK(st.st_mode);
}

bool saved(const harness::Run& run) { return run.end.processEnded && scripted::beeps() == 0; }

// Refused: the beep, the prompt again, the editor still running.
bool refused(const harness::Run& run, const std::string& prompt) {
    return !run.end.processEnded && scripted::beeps() == 1 && run.trimmedRow(24) == prompt;
}

TEST(SaveThroughLinks, TheTargetGetsTheTextAndTheLinkStays) {
    TempFolder folder;
    mkdir("dotfiles", 0755);
    mkdir("sub", 0755);
    writeFile("dotfiles/bashrc", "old");
    symlink("dotfiles/bashrc", ".bashrc");
    writeFile("sub/t.txt", "old");
    symlink("t.txt", "sub/rel");      // relative to the link's own folder
    symlink("sub/rel", "chain");      // a chain of two links
    symlink("made.txt", "dangling");  // a link to a file that does not exist yet
    symlink("loop2", "loop1");
    symlink("loop1", "loop2");
    struct {
        const char* name;
        const char* target;
        const char* backup;
        const char* oldText;
    } cases[] = {
        {".bashrc", "dotfiles/bashrc", "dotfiles/bashrc.BAK", "old"},
        {"chain", "sub/t.txt", "sub/t.BAK", "old"},
        {"dangling", "made.txt", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness::Run run = harness::start(harness::machineOn(c.name), "new <F7><Enter>");
        EXPECT_TRUE(saved(run));
        EXPECT_TRUE(isLink(c.name));
        EXPECT_EQ(readFile(c.target), std::string("new ") + c.oldText);
        if (c.backup != nullptr) {
            EXPECT_EQ(readFile(c.backup), c.oldText);
        }
        EXPECT_EQ(readFile(c.name), readFile(c.target));
    }
    EXPECT_TRUE(isLink("sub/rel"));
    EXPECT_FALSE(fileExists(".BAK"));
    EXPECT_FALSE(fileExists("chain.BAK"));

    // A loop of links names no file: refused like a folder that does not exist.
    harness::Run loop = harness::start(harness::machineOn("loop1"), kSaveAndStay);
    EXPECT_TRUE(refused(loop, "E-Save as: loop1"));
    EXPECT_TRUE(isLink("loop1"));
    EXPECT_TRUE(isLink("loop2"));
}

TEST(SaveWithHardLinks, EveryNameGetsTheNewText) {
    TempFolder folder;
    writeFile("A.TXT", "old");
    link("A.TXT", "B.TXT");
    struct stat before {};
    stat("A.TXT", &before);
    harness::Run run = harness::start(harness::machineOn("A.TXT"), "new <F7><Enter>");
    EXPECT_TRUE(saved(run));
    EXPECT_EQ(readFile("A.TXT"), "new old");
    EXPECT_EQ(readFile("B.TXT"), "new old");
    EXPECT_EQ(readFile("A.BAK"), "old");
    EXPECT_FALSE(fileExists("A.$$$"));
    struct stat after {};
    stat("A.TXT", &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);

    // A copy that fails (the old text's to the new backup, or the new text's into the file)
    // leaves both names, the old backup and the folder as they were, and is no save.
    for (const char* failing : {"A.$$B", "A.TXT"}) {
        SCOPED_TRACE(failing);
        writeFile("A.BAK", "older");
        scripted::Faults fault;
        fault.copyFails = {failing};
        harness::Run failed =
            harness::start(harness::machineOn("A.TXT"), "2<F7><Enter><pause>", fault);
        EXPECT_TRUE(refused(failed, "E-Save as: A.TXT"));
        EXPECT_EQ(readFile("A.TXT"), "new old");
        EXPECT_EQ(readFile("B.TXT"), "new old");
        EXPECT_EQ(readFile("A.BAK"), "older");
        EXPECT_FALSE(fileExists("A.$$$"));
        EXPECT_FALSE(fileExists("A.$$B"));
    }
}

// Makes a Unix socket named `name` in the current folder.
void makeSocket(const char* name) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, name, sizeof address.sun_path - 1);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(fd);
}

mode_t typeOf(const char* name) {
    struct stat st {};
    stat(name, &st);
    return st.st_mode & S_IFMT;
}

TEST(SaveRefuses, WhatIsNotARegularFile) {
    TempFolder folder;
    mkdir("D", 0755);
    writeFile("D/inside", "kept");
    mkfifo("P", 0644);
    makeSocket("S");
    symlink("/dev/null", "N");
    for (const char* name : {"D", "P", "S", "N"}) {
        SCOPED_TRACE(name);
        mode_t type = typeOf(name);
        harness::Run run = harness::start(harness::machineOn(""),
                                          std::string("new <F7>") + name + "<Enter><pause>");
        EXPECT_TRUE(refused(run, std::string("E-Save as: ") + name));
        EXPECT_EQ(typeOf(name), type);
        EXPECT_FALSE(fileExists(std::string(name) + ".BAK"));
        EXPECT_FALSE(fileExists(std::string(name) + ".$$$"));
    }
    EXPECT_EQ(readFile("D/inside"), "kept");
    EXPECT_TRUE(isLink("N"));
    EXPECT_EQ(typeOf("/dev/null"), static_cast<mode_t>(S_IFCHR));
}

// Runs `body` as an ordinary user: as it is when the tests do not run as root, otherwise in a
// child process that has given up root for the user nobody. The body tells what failed, or
// nothing. Empty `skip` when it ran.
std::string asOrdinaryUser(const std::function<std::string()>& body, std::string& skip) {
    if (geteuid() != 0) {
        return body();
    }
    constexpr uid_t kNobody = 65534;
    return harness::asUser(kNobody, kNobody, {}, body, skip);
}

// A file the user could not read in, or may not write, is never moved, deleted or overwritten:
// two saves of the empty text used to move it to the backup and then delete it.
TEST(SaveRefuses, AFileTheUserMayNotReadOrWrite) {
    TempFolder folder;
    chmod(folder.path().c_str(), 0777);  // the user may make and rename files here
    writeFile("other", "secret");
    chmod("other", geteuid() == 0 ? 0600 : 0000);  // another user's, or one nobody may open
    std::string skip;
    std::string failed = asOrdinaryUser(
        [] {
            std::string failures;
            writeFile("readonly", "kept");
            chmod("readonly", 0444);
            writeFile("writeonly", "kept");
            chmod("writeonly", 0200);
            for (const char* name : {"other", "readonly", "writeonly"}) {
                harness::Run run =
                    harness::start(harness::machineOn(""),
                                   std::string("<F7>") + name + "<Enter><Esc><F7><Enter><pause>");
                if (run.end.processEnded || scripted::beeps() != 2) {
                    failures += std::string(name) + ": saved; ";
                }
                if (fileExists(std::string(name) + ".BAK") ||
                    fileExists(std::string(name) + ".$$$")) {
                    failures += std::string(name) + ": a backup or temporary file was made; ";
                }
            }
            return failures;
        },
        skip);
    if (!skip.empty()) {
        GTEST_SKIP() << skip;
    }
    EXPECT_EQ(failed, "");
    for (const char* name : {"other", "readonly", "writeonly"}) {
        SCOPED_TRACE(name);
        chmod(name, 0600);
        EXPECT_EQ(readFile(name), name == std::string("other") ? "secret" : "kept");
    }
}

// Only regular files are read: a FIFO with a writer that sends nothing, a device without end or
// a folder is a file that cannot be read. At start-up that ends the editor with the reason, so
// that it never looks like an empty file; Ctrl-F1 and Ctrl-F6 beep and leave the text alone.
// /proc files, regular with a size of 0, load.
TEST(OpenOnly, RegularFilesAndNeverWaits) {
    TempFolder folder;
    mkfifo("fifo", 0644);
    int idleWriter = open("fifo", O_RDWR | O_NONBLOCK);
    ASSERT_GE(idleWriter, 0);
    mkdir("dir", 0755);
    writeFile("A.TXT", "first");
    struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"fifo", "fifo: Not a regular file\n"},
        {"/dev/zero", "/dev/zero: Not a regular file\n"},
        {"dir", "dir: Is a directory\n"},
        {"/proc/self/mem", "/proc/self/mem: Input/output error\n"},  // opens, never reads
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness::Run started = harness::start(harness::machineOn(c.name), "<pause>");
        EXPECT_TRUE(started.end.processEnded);
        EXPECT_EQ(started.end.exitCode, 1);
        EXPECT_EQ(scripted::messages(), "Read error");
        EXPECT_EQ(scripted::endLines(), c.why);

        harness::Run opened = harness::start(
            harness::machineOn("A.TXT"), std::string("<C-F1><5xBS>") + c.name + "<Enter><pause>");
        EXPECT_FALSE(opened.end.processEnded);
        EXPECT_EQ(opened.text(), "first");
        EXPECT_STREQ(opened.editor->mainName, "A.TXT");
        EXPECT_EQ(scripted::beeps(), 1u);

        harness::Run merged = harness::start(harness::machineOn("A.TXT"),
                                             std::string("<C-F6>") + c.name + "<Enter><pause>");
        EXPECT_EQ(merged.text(), "first");
        EXPECT_EQ(scripted::beeps(), 1u);
    }
    close(idleWriter);

    harness::Run proc = harness::start(harness::machineOn("/proc/self/status"), "<pause>");
    EXPECT_NE(proc.text().find("Name:"), std::string::npos);
}

}  // namespace

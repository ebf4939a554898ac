// Saving as a user meets it in a terminal: a second pcpad on the same file, and files that
// cannot be read at start-up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PtyTerminal.h"

namespace {

using e2e::Folder;
using e2e::in;
using e2e::PtyTerminal;

constexpr const char* kCtrlF7 = "\x1b[18;5~";
constexpr const char* kF7 = "\x1b[18~";

bool statusShown(PtyTerminal& t) { return t.waitForText(24, "F10UDEL L"); }

// Two pcpads on one file: the second saves first; the first is asked before it writes over that
// text, and N leaves it alone.
TEST(TerminalSaving, ASecondPcpadsTextIsNotWrittenOverUnasked) {
    Folder folder;
    folder.write("a.txt", "first\r\n");
    PtyTerminal one({"a.txt"}, in(folder));
    PtyTerminal two({"a.txt"}, in(folder));
    ASSERT_TRUE(statusShown(one));
    ASSERT_TRUE(statusShown(two));
    two.send("two ");
    ASSERT_TRUE(two.waitForText(0, "two first"));
    two.send(std::string(kF7) + "\r");
    int status = -1;
    ASSERT_TRUE(two.waitExit(status));
    EXPECT_EQ(status, 0);
    ASSERT_EQ(folder.read("a.txt"), "two first\r\n");

    one.send("one ");
    ASSERT_TRUE(one.waitForText(0, "one first"));
    one.send(std::string(kCtrlF7) + "\r");
    ASSERT_TRUE(one.waitForText(24, "File changed on disk. Save anyway (Y/N)?"));
    one.send("n");
    ASSERT_TRUE(one.waitForText(24, "F1ABORT"));
    EXPECT_EQ(folder.read("a.txt"), "two first\r\n");
    EXPECT_EQ(folder.read("a.BAK"), "first\r\n");  // from the second one's save

    // F7 and Y: the text is saved, the other one is the backup, and the editor ends.
    one.send(std::string(kF7) + "\r");
    ASSERT_TRUE(one.waitForText(24, "File changed on disk. Save anyway (Y/N)?"));
    one.send("y");
    ASSERT_TRUE(one.waitExit(status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(folder.read("a.txt"), "one first\r\n");
    EXPECT_EQ(folder.read("a.BAK"), "two first\r\n");
}

// A file that is there but cannot be read is not an empty text: "Read error" as on the PC, then,
// once the terminal is restored, the reason on standard error, and status 1.
TEST(TerminalSaving, AFileThatCannotBeReadEndsTheStart) {
    Folder folder;
    mkdir(folder.file("somefolder").c_str(), 0755);
    folder.write("secret.txt", "secret");
    chmod(folder.file("secret.txt").c_str(), 0);
    folder.write("a.txt", "plain");
    enum class Run : uint8_t { AsIs, AsAnother, WithFiveFiles };
    struct {
        const char* name;
        const char* said;
        Run run;  // root reads every file: another user is needed for permissions
    } cases[] = {
        {"somefolder", "pcpad: somefolder: Is a directory\r\n", Run::AsIs},
        {"secret.txt", "pcpad: secret.txt: Permission denied\r\n", Run::AsAnother},
        // The file is there and readable: the open ran out of descriptors.
        {"a.txt", "pcpad: a.txt: Too many open files\r\n", Run::WithFiveFiles},
        // Opened, but every read of it fails.
        {"/proc/self/mem", "pcpad: /proc/self/mem: Input/output error\r\n", Run::AsIs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Options o = in(folder);
        if (c.run == Run::AsAnother && geteuid() == 0) {
            chmod(folder.path().c_str(), 0755);
            o.wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        }
        if (c.run == Run::WithFiveFiles) {
            o.wrapper = {"/usr/bin/prlimit", "--nofile=5"};
        }
        PtyTerminal t({c.name}, o);
        int status = -1;
        ASSERT_TRUE(t.waitExit(status));
        EXPECT_EQ(status, 1);
        // Said on the shell's screen, once the editor's is gone: the PC's message, then why.
        EXPECT_EQ(t.trimmedRow(0), "pcpad: Read error");
        EXPECT_EQ(t.trimmedRow(1) + "\r\n", c.said);
        // After the terminal's modes are given back (bracketed paste off among them).
        size_t restored = t.output().rfind("\x1b[?2004l");
        size_t said = t.output().find(c.said);
        ASSERT_NE(said, std::string::npos) << t.output();
        ASSERT_NE(restored, std::string::npos);
        EXPECT_GT(said, restored);
    }
    EXPECT_EQ((chmod(folder.file("secret.txt").c_str(), 0600), folder.read("secret.txt")),
              "secret");
}

}  // namespace

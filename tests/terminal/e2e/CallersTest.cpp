// pcpad run by the programs that run $VISUAL or $EDITOR: less's v (which names the line),
// git commit, crontab -e and visudo, each in a pseudo-terminal where the program is installed,
// with what each leaves behind beside the file it had edited.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PtyTerminal.h"

namespace {

using e2e::Folder;
using e2e::in;
using e2e::Options;

bool installed(const std::string& program) {
    std::string command = "command -v " + program + " >/dev/null 2>&1";
    return system(command.c_str()) == 0;
}

bool editorReady(pty::Terminal& t) { return t.waitForText(t.rows() - 1, "F10UDEL L"); }

// The number of the line "line N" that a row shows, 0 when it shows none.
int lineShown(const std::string& row) {
    return row.rfind("line ", 0) == 0 ? atoi(row.c_str() + 5) : 0;
}

// less runs `$VISUAL +N FILE` for v, N the line in the middle of its screen: pcpad starts on
// that line, and less takes the screen back when it ends.
TEST(Callers, LessViewsThenEditsOnItsLine) {
    if (!installed("less")) {
        GTEST_SKIP() << "less is not installed";
    }
    Folder folder;
    std::string text;
    for (int n = 1; n <= 200; ++n) {
        text += "line " + std::to_string(n) + "\n";
    }
    folder.write("notes.txt", text);
    Options o = in(folder);
    o.environment = {std::string("VISUAL=") + PCPAD_BINARY,
                     "EDITOR",
                     "LESSEDIT",
                     "LESS",
                     "LESSOPEN",
                     "LESSCLOSE"};
    pty::Terminal t({"less", "notes.txt"}, o);
    ASSERT_TRUE(t.waitForText(0, "line 1"));
    t.send("100g");  // line 100 at the top of less's screen
    ASSERT_TRUE(t.waitForText(0, "line 100"));
    t.settle();
    t.send("v");
    ASSERT_TRUE(editorReady(t)) << t.row(24);
    t.settle();
    // less names the line in the middle of its 24 rows of text, which pcpad shows at the cursor
    // at the start of its line: off pcpad's first screen, so on the top row.
    int line = lineShown(t.trimmedRow(t.cursorRow()));
    EXPECT_GT(line, 100);
    EXPECT_LT(line, 124);
    EXPECT_EQ(t.cursorRow(), 0);
    EXPECT_EQ(t.cursorColumn(), 0);
    t.send("x\x1b[18~");  // typed at the line's start, then F7
    ASSERT_TRUE(t.waitForText(24, "E-Save as: "));
    t.send("\r");
    ASSERT_TRUE(t.waitFor([&] { return t.row(0).find("line 100") != std::string::npos; }));
    t.send("q");
    int status = -1;
    ASSERT_TRUE(t.waitExit(status));
    EXPECT_EQ(status, 0);
    std::string saved = folder.read("notes.txt");
    std::string typed = "\nxline " + std::to_string(line) + "\n";
    EXPECT_NE(saved.find(typed), std::string::npos);
    // The previous version is kept beside the file, as every save keeps it.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"notes.BAK", "notes.txt"}));
    EXPECT_EQ(folder.read("notes.BAK"), text);
}

// git runs `$GIT_EDITOR .git/COMMIT_EDITMSG` and takes the message once the editor ends.
TEST(Callers, GitCommitTakesTheMessageSaved) {
    if (!installed("git")) {
        GTEST_SKIP() << "git is not installed";
    }
    Folder folder;
    folder.write("a.txt", "a\n");
    std::string setUp = "cd '" + folder.path() +
                        "' && git init -q . && git add a.txt && git config user.name Tester && "
                        "git config user.email tester@example.org";
    ASSERT_EQ(system(setUp.c_str()), 0);
    Options o = in(folder);
    o.environment = {std::string("GIT_EDITOR=") + PCPAD_BINARY, "GIT_DIR", "GIT_WORK_TREE"};
    pty::Terminal t({"git", "commit", "-q"}, o);
    ASSERT_TRUE(editorReady(t)) << t.row(0);
    t.settle();
    t.send("Say hello\x1b[18~");  // on the message's empty first line, then F7
    ASSERT_TRUE(t.waitForText(24, "E-Save as: "));
    t.send("\r");
    int status = -1;
    ASSERT_TRUE(t.waitExit(status));
    EXPECT_EQ(status, 0);
    FILE* log = popen(("cd '" + folder.path() + "' && git log -1 --format=%s").c_str(), "r");
    ASSERT_NE(log, nullptr);
    char subject[128] = {};
    ASSERT_NE(fgets(subject, sizeof subject, log), nullptr);
    pclose(log);
    EXPECT_STREQ(subject, "Say hello\n");
    // What the save left in .git beside the message: its backup (git never reads it).
    EXPECT_TRUE(folder.exists(".git/COMMIT_EDITMSG.BAK"));
    EXPECT_FALSE(folder.exists(".git/COMMIT_EDITMSG.$$$"));
}

// What a caller left in `folder` besides `kept`, said in the test's output.
void sayLeftBehind(const Folder& folder, const std::vector<std::string>& kept) {
    for (const std::string& name : folder.names()) {
        if (std::find(kept.begin(), kept.end(), name) == kept.end()) {
            std::printf("left behind: %s\n", name.c_str());
        }
    }
}

// crontab -e runs the editor on a copy in a temporary folder of its own, and installs the copy
// saved. Run on the table of the user nobody, when it has none, and removed afterwards.
TEST(Callers, CrontabInstallsTheTableSaved) {
    if (!installed("crontab")) {
        GTEST_SKIP() << "crontab is not installed (Debian's cron package)";
    }
    if (getuid() != 0 || system("crontab -u nobody -l >/dev/null 2>&1") == 0) {
        GTEST_SKIP() << "needs root, and the user nobody without a table of its own";
    }
    Folder folder;
    Options o = in(folder);
    o.environment = {std::string("EDITOR=") + PCPAD_BINARY, "VISUAL", "TMPDIR=" + folder.path()};
    pty::Terminal t({"crontab", "-u", "nobody", "-e"}, o);
    ASSERT_TRUE(editorReady(t)) << t.row(0);
    t.send("\x1b[6;5~\x1b[F\r# pcpad was here\x1b[18~");  // Ctrl-PgDn, End, a line, F7
    ASSERT_TRUE(t.waitForText(24, "E-Save as: "));
    t.send("\r");
    int status = -1;
    ASSERT_TRUE(t.waitExit(status));
    FILE* list = popen("crontab -u nobody -l 2>/dev/null", "r");
    ASSERT_NE(list, nullptr);
    std::string table;
    for (char line[256]; fgets(line, sizeof line, list) != nullptr;) {
        table += line;
    }
    pclose(list);
    EXPECT_EQ(system("crontab -u nobody -r 2>/dev/null"), 0);
    EXPECT_EQ(status, 0);
    EXPECT_NE(table.find("# pcpad was here"), std::string::npos);
    sayLeftBehind(folder, {});
}

// visudo -f runs the editor on a copy, FILE.tmp, and checks it before it takes its place.
TEST(Callers, VisudoInstallsTheFileSaved) {
    if (!installed("visudo")) {
        GTEST_SKIP() << "visudo is not installed (Debian's sudo package)";
    }
    if (getuid() != 0) {
        GTEST_SKIP() << "visudo gives the file it installs to root: needs root";
    }
    Folder folder;
    folder.write("sudoers", "Defaults env_reset\n");
    Options o = in(folder);
    o.environment = {std::string("EDITOR=") + PCPAD_BINARY, "VISUAL", "SUDO_EDITOR"};
    pty::Terminal t({"visudo", "-f", folder.path() + "/sudoers"}, o);
    ASSERT_TRUE(editorReady(t)) << t.row(0);
    t.send("\x1b[6;5~\x1b[F\rDefaults !lecture\x1b[18~");  // Ctrl-PgDn, End, a line, F7
    ASSERT_TRUE(t.waitForText(24, "E-Save as: "));
    t.send("\r");
    int status = -1;
    ASSERT_TRUE(t.waitExit(status));
    EXPECT_EQ(status, 0);
    EXPECT_NE(folder.read("sudoers").find("Defaults !lecture"), std::string::npos);
    sayLeftBehind(folder, {"sudoers"});
}

}  // namespace

// The real program and the world around it: the terminal resized, signals (break, hang-up,
// termination, stop), the terminal's modes after every way out, and the printer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "PtyTerminal.h"

namespace {

using e2e::Folder;
using e2e::in;
using e2e::Options;
using e2e::PtyTerminal;

bool cooked(const struct termios& t) {
    return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0 && (t.c_lflag & ISIG) != 0 &&
           (t.c_oflag & OPOST) != 0 && (t.c_iflag & ICRNL) != 0;
}

// What the shell showed before the editor started, and must show again once it has ended.
const char kShellScreen[] = "$ ls\r\nnotes.txt\r\n$ pcpad\r\n";
const char* const kShellRows[] = {"$ ls", "notes.txt", "$ pcpad"};

Options underShellScreen(const Folder& folder, const std::string& term = "xterm-256color") {
    Options o = in(folder, term);
    o.shellScreen = kShellScreen;
    return o;
}

// The shell's rows are back, and nothing of the editor's screen is left: no colours, no
// blinking, every row below them empty but `below` on the first.
void expectShellScreen(const PtyTerminal& t, const std::string& below = "") {
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(t.trimmedRow(r), kShellRows[r]);
    }
    EXPECT_EQ(t.trimmedRow(3), below);
    for (int r = 4; r < t.rows(); ++r) {
        EXPECT_EQ(t.trimmedRow(r), "") << "row " << r;
    }
    for (int r = 0; r < t.rows(); ++r) {
        for (int c = 0; c < t.columns(); ++c) {
            e2e::CellView cell = t.cell(r, c);
            ASSERT_TRUE(cell.background == -1 && cell.foreground == -1 && !cell.blink)
                << "row " << r << " column " << c;
        }
    }
}

// The bytes that restore the terminal, in the order they are sent after `from`.
bool restoredAfter(const std::string& out, size_t from) {
    size_t at = from;
    for (const char* part : {"\x1b[?2004l", "\x1b>", "\x1b[0m\x1b[?25h\x1b[?7h", "\x1b[?1049l"}) {
        at = out.find(part, at);
        if (at == std::string::npos) {
            return false;
        }
    }
    return true;
}

TEST(TerminalSignals, ResizeRedrawsAtTheNewSize) {
    Folder folder;
    folder.write("r.txt", "first\r\nsecond\r\nthird\r\n");
    PtyTerminal t({"r.txt"}, in(folder));
    ASSERT_TRUE(t.ready());
    t.send("\x1b[B\x1b[B");  // the cursor to "third", row 2
    t.settle();

    t.resize(30, 100);
    ASSERT_TRUE(t.waitFor([&] {
        return t.row(29).find("F10UDEL L") != std::string::npos &&
               t.cell(29, 99).character == static_cast<uint32_t>('I');
    }));
    t.settle();
    EXPECT_EQ(t.trimmedRow(2), "third");
    EXPECT_EQ(t.cell(28, 99).background, 4);  // the text area reaches the new corner
    EXPECT_EQ(t.trimmedRow(24), "");          // the old status row is text area now

    t.resize(2, 40);  // one text row: the cursor's row is kept inside it
    // (The emulator scrolls its old rows up on a shrink: wait for the new picture itself.)
    ASSERT_TRUE(t.waitFor([&] {
        return t.trimmedRow(0) == "third" && t.row(1).find("F1ABORT") == 0 &&
               t.cell(1, 39).character == static_cast<uint32_t>('I');
    })) << t.row(0)
        << "|" << t.row(1);

    t.resize(1, 1);  // too small for the editor: it must only survive
    t.settle();
    EXPECT_TRUE(t.running());
    t.resize(25, 80);
    ASSERT_TRUE(t.ready());
    t.settle();
    EXPECT_EQ(t.trimmedRow(0), "third");
    t.send("!");
    ASSERT_TRUE(t.waitForText(0, "!third"));
}

// The keys screen takes the new size at once: its pages, and back to the text after.
TEST(TerminalSignals, ResizeWhileTheKeysAreShownRedrawsThem) {
    Folder folder;
    folder.write("r.txt", "text\r\n");
    PtyTerminal t({"r.txt"}, in(folder));
    ASSERT_TRUE(t.ready());
    t.send("\x1b[1;2P");  // Shift-F1
    ASSERT_TRUE(t.waitForText(0, " Moving"));
    t.resize(10, 40);
    ASSERT_TRUE(t.waitFor([&] {
        return t.trimmedRow(9) == "Keys 1/6 PgDn PgUp" && t.trimmedRow(0) == " Moving" &&
               t.trimmedRow(1) == " Left, Right  a character";
    })) << t.row(0)
        << "|" << t.row(9);
    t.send("\x1b[6~");  // PgDn
    ASSERT_TRUE(t.waitForText(9, "Keys 2/6 PgDn PgUp"));
    t.send("\x1b");  // only taken
    ASSERT_TRUE(t.waitForText(9, "F1ABORT"));
    t.send("!");
    ASSERT_TRUE(t.waitForText(0, "!text"));
}

TEST(TerminalSignals, ResizeDuringAPromptWaitsForItsEnd) {
    Folder folder;
    folder.write("r.txt", "text\r\n");
    PtyTerminal t({"r.txt"}, in(folder));
    ASSERT_TRUE(t.ready());
    t.send("\x1b[18~");  // F7: the name prompt reads keys itself
    ASSERT_TRUE(t.waitForText(24, "E-Save as: r.txt"));
    t.resize(20, 60);
    // The prompt stays in sight on the new bottom row, the text above as far as it reaches...
    ASSERT_TRUE(t.waitFor(
        [&] { return t.trimmedRow(0) == "text" && t.row(19).find("E-Save as: r.txt") == 0; }));
    t.settle();
    EXPECT_EQ(t.cursorRow(), 19);
    t.send("\x1b");
    // ...and once it is over, the editor takes the new size.
    ASSERT_TRUE(t.waitForText(19, "F1ABORT"));
    t.settle();
    EXPECT_EQ(t.cell(19, 59).character, static_cast<uint32_t>('I'));
    EXPECT_EQ(t.trimmedRow(0), "text");
    EXPECT_FALSE(folder.exists("r.BAK"));
}

TEST(TerminalSignals, BreakOnlyRedraws) {
    Folder folder;
    folder.write("b.txt", "text\r\n");
    PtyTerminal t({"b.txt"}, in(folder));
    ASSERT_TRUE(t.ready());
    t.signal(SIGINT);
    t.send("\x03");  // Ctrl-C in raw mode is an ordinary key: it types 03h
    ASSERT_TRUE(t.waitForText(0, "\u2665text"));
    EXPECT_TRUE(t.running());
}

// Signals that come among typed keys, while the editor waits for one or just before it does:
// every key arrives, in order, the editor goes on, and the terminal's input, which the shell
// after the editor reads too, is left blocking.
TEST(TerminalSignals, SignalsAmongKeysLoseNoKey) {
    Folder folder;
    folder.write("s.txt", "end\r\n");
    PtyTerminal t({"s.txt"}, in(folder));
    ASSERT_TRUE(t.ready());
    std::string typed;
    for (int i = 0; i < 60; ++i) {
        typed += static_cast<char>('0' + i % 10);
        t.send(typed.substr(typed.size() - 1));
        for (int number : {SIGWINCH, SIGCONT, SIGINT}) {
            t.signal(number);
            t.pump(i % 2);
        }
    }
    ASSERT_TRUE(t.waitForText(0, typed + "end")) << t.row(0);
    EXPECT_EQ(t.inputFlags() & O_NONBLOCK, 0);
    EXPECT_EQ(t.endBy(SIGTERM), 1);
    EXPECT_EQ(folder.read("s.SAV"), typed + "end\r\n");
    EXPECT_EQ(t.inputFlags() & O_NONBLOCK, 0);
}

TEST(TerminalSignals, HangUpAndTerminationKeepTheText) {
    const struct {
        const char* name;
        int signal;  // 0: the terminal itself goes away
    } cases[] = {{"SIGHUP", SIGHUP}, {"SIGTERM", SIGTERM}, {"terminal closed", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        folder.write("h.txt", "kept\r\n");
        PtyTerminal t({"h.txt"}, in(folder));
        ASSERT_TRUE(t.readyAndTyped("un", "unkept"));
        EXPECT_EQ(t.endBy(c.signal), 1);
        EXPECT_EQ(folder.read("h.SAV"), "unkept\r\n");
        EXPECT_EQ(folder.read("h.txt"), "kept\r\n");
        EXPECT_FALSE(folder.exists("h.$$$"));
        if (c.signal != 0) {  // a terminal that went away has no modes left to restore
            EXPECT_TRUE(cooked(t.modes()));
        }
    }
}

// While the keys screen waits for a key of its own too.
TEST(TerminalSignals, HangUpWhileTheKeysAreShownKeepsTheText) {
    for (int signal : {SIGHUP, 0}) {
        SCOPED_TRACE(signal);
        Folder folder;
        folder.write("h.txt", "kept\r\n");
        PtyTerminal t({"h.txt"}, in(folder));
        ASSERT_TRUE(t.readyAndTyped("un", "unkept"));
        t.send("\x1b[1;2P");  // Shift-F1
        ASSERT_TRUE(t.waitForText(0, " Moving"));
        EXPECT_EQ(t.endBy(signal), 1);
        EXPECT_EQ(folder.read("h.SAV"), "unkept\r\n");
    }
}

TEST(TerminalSignals, HangUpGivesTheShellItsScreenAndSaysWhereTheTextWent) {
    for (int signal : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        Folder folder;
        folder.write("h.txt", "kept\r\n");
        PtyTerminal t({"h.txt"}, underShellScreen(folder));
        ASSERT_TRUE(t.readyAndTyped("un", "unkept"));
        EXPECT_EQ(t.endBy(signal), 1);
        t.settle();
        expectShellScreen(t, "pcpad: the text was kept in h.SAV");
        EXPECT_EQ(folder.read("h.SAV"), "unkept\r\n");
    }
}

// Every signal whose usual action would end the process ends the editor its own way: the text
// kept, the terminal restored, status 1. The signals that do not end a process leave it
// running, SIGPIPE and SIGXFSZ included, which it ignores. Faults, break (SIGINT) and stops
// have tests of their own; SIGKILL cannot be caught.
TEST(TerminalSignals, EveryEndingSignalKeepsTheText) {
    const std::set<int> own = {SIGKILL, SIGSTOP, SIGINT, SIGTSTP, SIGCONT, SIGILL,  SIGTRAP,
                               SIGABRT, SIGBUS,  SIGFPE, SIGSEGV, SIGSYS,  SIGTTIN, SIGTTOU};
    const std::set<int> notEnding = {SIGCHLD, SIGURG, SIGWINCH, SIGPIPE, SIGXFSZ};
    int walked = 0;
    for (int number = 1; number <= SIGRTMAX; ++number) {
        struct sigaction current;
        if (own.count(number) != 0 || sigaction(number, nullptr, &current) != 0) {
            continue;  // (the C library keeps a few real-time signals for itself)
        }
        SCOPED_TRACE(std::to_string(number) + " " + strsignal(number));
        ++walked;
        Folder folder;
        folder.write("s.txt", "kept\r\n");
        PtyTerminal t({"s.txt"}, in(folder));
        ASSERT_TRUE(t.readyAndTyped("un", "unkept"));
        t.signal(number);
        int status = -1;
        if (notEnding.count(number) != 0) {
            t.settle(200);
            EXPECT_TRUE(t.running());
            t.send("!");
            ASSERT_TRUE(t.waitForText(0, "un!kept"));
            continue;
        }
        ASSERT_TRUE(t.waitExit(status));
        EXPECT_EQ(status, 1);
        EXPECT_EQ(folder.read("s.SAV"), "unkept\r\n");
        EXPECT_TRUE(cooked(t.modes()));
        EXPECT_TRUE(restoredAfter(t.output(), 0));
    }
    EXPECT_GE(walked, 40);  // SIGRTMIN..SIGRTMAX among them
}

TEST(TerminalSignals, HangUpsNeverReplaceAnEarlierRescue) {
    Folder folder;
    folder.write("h.txt", "kept\r\n");
    const char* rescues[] = {"h.SAV", "h.SA1"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        PtyTerminal t({"h.txt"}, in(folder));
        ASSERT_TRUE(t.ready());
        std::string typed(1, static_cast<char>('1' + i));
        t.send(typed);
        ASSERT_TRUE(t.waitForText(0, typed + "kept"));
        EXPECT_EQ(t.endBy(SIGHUP), 1);
        EXPECT_EQ(folder.read(rescues[i]), typed + "kept\r\n");
        // Said once the terminal is itself again, after its modes are restored.
        std::string said = std::string("pcpad: the text was kept in ") + rescues[i];
        size_t at = t.output().find(said);
        EXPECT_NE(at, std::string::npos);
        EXPECT_LT(t.output().rfind("\x1b[?7h"), at);
    }
    EXPECT_EQ(folder.read("h.SAV"), "1kept\r\n");
    EXPECT_EQ(folder.read("h.txt"), "kept\r\n");
}

TEST(TerminalSignals, HangUpAtAnExitPromptKeepsTheTextUnderItsOwnName) {
    Folder folder;
    folder.write("n.txt", "kept");
    PtyTerminal t({"n.txt"}, in(folder));
    ASSERT_TRUE(t.ready());
    t.send("un\x1b[18~\x7f\x7f\x7f\x7f\x7f/nonexistent/new.txt");
    ASSERT_TRUE(t.waitForText(24, "E-Save as: /nonexistent/new.txt"));
    ASSERT_NE(t.endBy(SIGTERM), -2);
    EXPECT_EQ(folder.read("n.SAV"), "unkept");
}

// With HOME and TMPDIR in the test's folder: where the rescue goes when its own folder fails.
TEST(TerminalSignals, RescueGoesToHomeThenTmpWhenItsFolderFails) {
    Folder folder;
    mkdir(folder.file("home").c_str(), 0700);
    mkdir(folder.file("tmp").c_str(), 0700);
    struct Case {
        const char* name;
        std::string home;
        std::string tmp;
        const char* kept;  // "" when nowhere
    };
    const Case cases[] = {
        {"missing folder: HOME", folder.file("home"), folder.file("tmp"), "home/m.SAV"},
        {"HOME missing too: TMPDIR", "/nonexistent", folder.file("tmp"), "tmp/m.SAV"},
        {"everything missing", "/nonexistent", "/nonexistent", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o = in(folder);
        o.environment = {"HOME=" + c.home, "TMPDIR=" + c.tmp};
        PtyTerminal t({"gone/m.txt"}, o);
        ASSERT_TRUE(t.readyAndTyped("lost?", "lost?"));
        EXPECT_EQ(t.endBy(0), 1);
        if (*c.kept != '\0') {
            EXPECT_EQ(folder.read(c.kept), "lost?");
            std::remove(folder.file(c.kept).c_str());
        }
    }
    // The message names the file, or says that the text went nowhere.
    for (bool anywhere : {true, false}) {
        Options o = in(folder);
        o.environment = {"HOME=" + (anywhere ? folder.file("home") : std::string("/nonexistent")),
                         "TMPDIR=/nonexistent"};
        PtyTerminal t({"gone/m.txt"}, o);
        ASSERT_TRUE(t.readyAndTyped("x", "x"));
        ASSERT_NE(t.endBy(SIGTERM), -2);
        EXPECT_NE(t.output().find(anywhere ? "pcpad: the text was kept in " + folder.file("home") +
                                                 "/m.SAV\r\n"
                                           : std::string("pcpad: the text could not be kept")),
                  std::string::npos)
            << t.output();
    }
}

// A name, or a $HOME, that holds escape sequences is shown escaped in the last message: it
// neither sets the window title nor clears the screen.
TEST(TerminalSignals, OutsideTextInTheMessageIsEscaped) {
    const std::string evil = "\x1b]0;PWNED\x07\x1b[2J";
    const std::string shown = "\\033]0;PWNED\\007\\033[2J";
    const struct {
        const char* name;
        bool inHome;  // the file's own folder is missing: the text goes to $HOME
    } cases[] = {{"in the file's name", false}, {"in $HOME", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        Options o = underShellScreen(folder);
        std::string file = "e" + evil + ".txt";
        if (c.inHome) {
            mkdir(folder.file(evil).c_str(), 0700);
            o.environment = {"HOME=" + folder.file(evil), "TMPDIR=/nonexistent"};
            file = "gone/m.txt";
        }
        PtyTerminal t({file}, o);
        ASSERT_TRUE(t.readyAndTyped("typed", "typed"));
        EXPECT_EQ(t.endBy(SIGHUP), 1);
        t.settle();
        std::string kept = c.inHome ? folder.file(shown) + "/m.SAV" : "e" + shown + ".SAV";
        EXPECT_EQ(folder.read(c.inHome ? evil + "/m.SAV" : "e" + evil + ".SAV"), "typed");
        const std::string& out = t.output();
        EXPECT_NE(out.find("pcpad: the text was kept in " + kept + "\r\n"), std::string::npos)
            << out.substr(out.size() > 300 ? out.size() - 300 : 0);
        EXPECT_EQ(out.find("PWNED\x07"), std::string::npos);
        EXPECT_EQ(t.trimmedRow(0), kShellRows[0]);  // not cleared
        EXPECT_EQ(t.trimmedRow(3).rfind("pcpad: the text was kept in ", 0), 0u);
    }
}

// A folder that is full: a small tmpfs, which only root can mount.
TEST(TerminalSignals, RescueLeavesAFullFolderForHome) {
    Folder folder;
    mkdir(folder.file("home").c_str(), 0700);
    mkdir(folder.file("full").c_str(), 0700);
    std::string full = folder.file("full");
    if (geteuid() != 0 || mount("pcpad-test", full.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "a full folder needs a tmpfs mount, which needs root";
    }
    std::string text(20000, 'x');
    folder.write("full/f.txt", text);
    // Fill what is left of it.
    {
        std::ofstream filler(folder.file("full/filler"), std::ios::binary);
        std::string block(4096, 'f');
        for (int i = 0; i < 64 && filler; ++i) {
            filler << block << std::flush;
        }
    }
    Options o = in(folder);
    o.environment = {"HOME=" + folder.file("home")};
    {
        PtyTerminal t({"full/f.txt"}, o);
        ASSERT_TRUE(t.readyAndTyped("y", "yxxx"));
        EXPECT_EQ(t.endBy(SIGHUP), 1);
    }
    EXPECT_EQ(folder.read("home/f.SAV"), "y" + text);
    EXPECT_FALSE(folder.exists("full/f.SAV"));  // what was begun there was removed
    EXPECT_EQ(folder.read("full/f.txt"), text);
    umount2(full.c_str(), MNT_DETACH);
}

// A folder that cannot be written: read-only by its permissions, or for root (whom they do not
// stop) a read-only tmpfs.
TEST(TerminalSignals, RescueLeavesAReadOnlyFolderForHome) {
    Folder folder;
    mkdir(folder.file("home").c_str(), 0700);
    mkdir(folder.file("ro").c_str(), 0700);
    std::string ro = folder.file("ro");
    bool mounted = false;
    if (geteuid() != 0) {
        chmod(ro.c_str(), 0555);
    } else if (mount("pcpad-test", ro.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0) {
        mounted = true;
    } else {
        GTEST_SKIP() << "root is not stopped by permissions, and cannot mount a read-only tmpfs";
    }
    Options o = in(folder);
    o.environment = {"HOME=" + folder.file("home")};
    {
        PtyTerminal t({"ro/r.txt"}, o);
        ASSERT_TRUE(t.readyAndTyped("typed", "typed"));
        EXPECT_EQ(t.endBy(SIGHUP), 1);
    }
    EXPECT_EQ(folder.read("home/r.SAV"), "typed");
    EXPECT_FALSE(folder.exists("ro/r.SAV"));
    if (mounted) {
        umount2(ro.c_str(), MNT_DETACH);
    } else {
        chmod(ro.c_str(), 0700);
    }
}

// A terminal that stops reading (a hung window): output blocks, and a termination must still
// keep the text and end the editor.
TEST(TerminalSignals, TerminationWhileTheTerminalDoesNotRead) {
    Folder folder;
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += std::string(70, static_cast<char>('a' + i % 26)) + "\r\n";
    }
    folder.write("z.txt", text);
    PtyTerminal t({"z.txt"}, in(folder));
    ASSERT_TRUE(t.readyAndTyped("!", "!aaa"));
    // From here nothing is read: each new size is drawn whole and fills the terminal's buffer.
    for (int i = 0; i < 150; ++i) {
        t.claimSize(i % 2 == 0 ? 24 : 25, 80);  // each a new size, drawn whole
        usleep(5000);
    }
    t.signal(SIGTERM);
    int status = -1;
    ASSERT_TRUE(t.waitExitUnread(status, 5000)) << "the editor is still writing to the terminal";
    EXPECT_EQ(status, 1);
    EXPECT_EQ(folder.read("z.SAV"), "!" + text);
    EXPECT_TRUE(cooked(t.modes()));
    // Once the terminal reads again, it gets what was not discarded, then the restoring bytes
    // (CAN first, to end a sequence cut in two) and where the text went.
    t.settle(300);
    const std::string& out = t.output();
    size_t cancel = out.rfind('\x18');
    ASSERT_NE(cancel, std::string::npos);
    EXPECT_TRUE(restoredAfter(out, cancel));
    EXPECT_NE(out.find("pcpad: the text was kept in z.SAV", cancel), std::string::npos);
    bool said = false;
    for (int r = 0; r < t.rows(); ++r) {
        said = said || t.trimmedRow(r) == "pcpad: the text was kept in z.SAV";
    }
    EXPECT_TRUE(said);
    EXPECT_EQ(t.cell(0, 0).background, -1);  // the editor's screen is gone
}

TEST(TerminalSignals, HangUpDuringAPromptStillKeepsTheText) {
    Folder folder;
    PtyTerminal t({"p.txt"}, in(folder));
    ASSERT_TRUE(t.ready());
    t.send("abc\x1b[19~");  // F8: the find prompt reads a line
    ASSERT_TRUE(t.waitForText(24, "SEARCH STRING>"));
    ASSERT_NE(t.endBy(SIGHUP), -2);
    EXPECT_EQ(folder.read("p.SAV"), "abc");
}

// Every way the editor ends by a key gives the shell its screen back, also after a find left
// a blinking match on the editor's screen.
TEST(TerminalSignals, ExitRestoresTheTerminalAndGivesTheShellItsScreen) {
    const struct {
        const char* name;
        const char* keys;
        const char* answer;
        int status;
    } cases[] = {
        {"F1, Y", "\x1bOP", "Y", 0},
        {"F7, Enter", "un\x1b[18~", "\r", 0},
        {"a match found, then F1, Y", "\x1b[19~screen\r\x1bOP", "y", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        folder.write("x.txt", "stays on screen\r\n");
        PtyTerminal t({"x.txt"}, underShellScreen(folder));
        struct termios before = t.modesAtStart();
        ASSERT_TRUE(t.ready());
        t.send(c.keys);
        t.settle(200);
        t.send(c.answer);
        int status = -1;
        ASSERT_TRUE(t.waitExit(status));
        t.settle();
        EXPECT_EQ(status, c.status);
        struct termios after = t.modes();
        EXPECT_TRUE(cooked(after));
        EXPECT_EQ(before.c_lflag, after.c_lflag);
        EXPECT_EQ(before.c_iflag, after.c_iflag);
        EXPECT_EQ(before.c_oflag, after.c_oflag);
        expectShellScreen(t);
        EXPECT_EQ(t.cursorRow(), 3);  // where the shell left it: its prompt comes there
        EXPECT_EQ(t.cursorColumn(), 0);
        EXPECT_EQ(t.output().find("\x1b[?1049h"), 0u);  // the first thing sent
        EXPECT_TRUE(restoredAfter(t.output(), 0));
    }
}

// A terminal without an alternate screen (the Linux console): the rows the editor used are
// cleared in the terminal's own colours, the cursor at the top for the shell's prompt.
TEST(TerminalSignals, ExitWithoutAnAlternateScreenClearsTheRows) {
    for (bool hangUp : {false, true}) {
        SCOPED_TRACE(hangUp ? "hang-up" : "F1, Y");
        Folder folder;
        folder.write("x.txt", "gone from the screen\r\n");
        PtyTerminal t({"x.txt"}, underShellScreen(folder, "linux"));
        ASSERT_TRUE(t.ready());
        if (hangUp) {
            t.send("un");
            ASSERT_TRUE(t.waitForText(0, "ungone"));
            t.signal(SIGHUP);
        } else {
            t.send("\x1b[[A");  // the console's F1
            ASSERT_TRUE(t.waitForText(24, "Lose Changes"));
            t.send("y");
        }
        int status = -1;
        ASSERT_TRUE(t.waitExit(status));
        t.settle();
        EXPECT_EQ(t.output().find("\x1b[?1049"), std::string::npos);
        EXPECT_EQ(t.trimmedRow(0), hangUp ? "pcpad: the text was kept in x.SAV" : "");
        for (int r = 1; r < t.rows(); ++r) {
            EXPECT_EQ(t.trimmedRow(r), "") << "row " << r;
            EXPECT_EQ(t.cell(r, 0).background, -1);
        }
        EXPECT_EQ(t.cursorRow(), hangUp ? 1 : 0);
        EXPECT_EQ(t.cursorColumn(), 0);
    }
}

TEST(TerminalSignals, FatalSignalRestoresTheTerminal) {
    Folder folder;
    PtyTerminal t({"f.txt"}, underShellScreen(folder));
    ASSERT_TRUE(t.ready());
    EXPECT_FALSE(cooked(t.modes()));
    t.signal(SIGTRAP);
    int status = 0;
    ASSERT_TRUE(t.waitExit(status));
    t.settle();
    EXPECT_EQ(status, -1);  // ended by the signal itself
    EXPECT_TRUE(cooked(t.modes()));
    EXPECT_EQ(t.trimmedRow(0), kShellRows[0]);
    EXPECT_EQ(t.cell(10, 10).background, -1);
}

TEST(TerminalSignals, StopAndContinueRepaint) {
    Folder folder;
    folder.write("s.txt", "before\r\n");
    PtyTerminal t({"s.txt"}, in(folder));
    ASSERT_TRUE(t.ready());
    size_t seen = t.output().size();
    t.signal(SIGTSTP);
    // The shell's screen comes back for the stop, the editor's once it goes on. (Here the
    // process group has no shell to stop it for, so the kernel lets it go on at once.)
    ASSERT_TRUE(t.waitFor([&] {
        size_t left = t.output().find("\x1b[?1049l", seen);
        return left != std::string::npos && restoredAfter(t.output(), seen) &&
               t.output().find("\x1b[?1049h", left) != std::string::npos;
    }));
    t.signal(SIGCONT);
    // The screen is painted afresh: cleared, then the text again.
    ASSERT_TRUE(t.waitFor([&] {
        return t.output().find("\x1b[2J", seen) != std::string::npos &&
               t.row(0).find("before") != std::string::npos;
    }));
    EXPECT_FALSE(cooked(t.modes()));
    t.send("x");
    ASSERT_TRUE(t.waitForText(0, "xbefore"));
}

TEST(TerminalSignals, Printing) {
    const struct {
        const char* name;
        const char* printer;  // "" for a file in the test's folder
    } cases[] = {
        {"to a file: the block's bytes and a CR", ""},
        {"to a port that cannot be opened: not ready, nothing happens", "/nonexistent/lp"},
        {"to a device whose writes fail: a time-out", "/dev/full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        folder.write("p.txt", "one\r\ntwo\r\n");
        Options o = in(folder);
        std::string printer = *c.printer == '\0' ? folder.file("printer.out") : c.printer;
        o.environment = {"PCPAD_PRINTER=" + printer};
        PtyTerminal t({"p.txt"}, o);
        ASSERT_TRUE(t.ready());
        t.send("\x1bOS");  // F4: mark
        t.settle();
        t.send("\x1b[B");                                                      // Down
        ASSERT_TRUE(t.waitFor([&] { return t.cell(0, 0).background == 7; }));  // marked
        t.send("\x1bOR");  // F3: print; marking ends
        ASSERT_TRUE(t.waitFor([&] { return t.cell(0, 0).background == 4; }));
        if (*c.printer == '\0') {
            EXPECT_EQ(folder.read("printer.out"), "one\r\n\r");
        }
        t.send("x");
        ASSERT_TRUE(t.waitForText(1, "xtwo"));
    }
}

}  // namespace

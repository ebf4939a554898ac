// The real program under the limits of a busy system (file size, address space, a terminal
// that claims any size) and input that the user did not type as keys (pastes).
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "PtyTerminal.h"

namespace {

using e2e::Folder;
using e2e::in;
using e2e::Options;
using e2e::PtyTerminal;

bool havePrlimit() { return access("/usr/bin/prlimit", X_OK) == 0; }

// A write past the file-size limit fails: the save beeps and asks again, the text stays.
TEST(TerminalLimits, FileSizeLimitFailsTheSaveNotTheEditor) {
    if (!havePrlimit()) {
        GTEST_SKIP() << "needs prlimit (util-linux)";
    }
    Folder folder;
    folder.write("f.txt", "short\r\n");
    Options o = in(folder);
    o.wrapper = {"/usr/bin/prlimit", "--fsize=100"};
    PtyTerminal t({"f.txt"}, o);
    ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
    t.send(std::string(200, 'x'));
    ASSERT_TRUE(t.waitFor([&] { return t.row(0).find("xxxxx") == 0; }));
    t.send("\x1b[18;5~");  // Ctrl-F7: Save
    ASSERT_TRUE(t.waitForText(24, " Save to : f.txt"));
    int bells = t.bells();
    t.send("\r");
    ASSERT_TRUE(t.waitFor([&] { return t.bells() > bells; }));
    t.settle();
    EXPECT_TRUE(t.running());
    EXPECT_EQ(t.row(24).find(" Save to : f.txt"), 0u);  // asked again
    EXPECT_EQ(folder.read("f.txt"), "short\r\n");
    t.send("\x1b");
    ASSERT_TRUE(t.waitForText(24, "F1ABORT"));
    t.send("\x1b[Hy");  // Home, then a key: the editor goes on
    ASSERT_TRUE(t.waitForText(0, "yxxx"));
}

// The least address space in which the program gets as far as its own first words: what the
// binary itself needs, which depends on the build. 0 when not found.
long leastAddressSpaceToRun() {
    for (long limit = 1000000; limit <= 8000000; limit += 50000) {
        std::string command = "/usr/bin/prlimit --as=" + std::to_string(limit) + " " +
                              PCPAD_BINARY + " --version 2>/dev/null";
        FILE* p = popen(command.c_str(), "r");
        if (p == nullptr) {
            return 0;
        }
        char line[64] = {};
        bool said = fgets(line, sizeof line, p) != nullptr;
        if (pclose(p) == 0 && said) {
            return limit;
        }
    }
    return 0;
}

// Too little address space for the blocks or the terminal's buffers: a message, status 1. The
// limits go up from what the binary needs to run at all, until the editor starts.
TEST(TerminalLimits, NotEnoughMemoryIsSaidNotThrown) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limits leave";
#endif
    if (!havePrlimit()) {
        GTEST_SKIP() << "needs prlimit (util-linux)";
    }
    long least = leastAddressSpaceToRun();
    ASSERT_NE(least, 0) << "the program never ran under any limit tried";
    int refused = 0;
    for (long limit = least; limit <= least + 2000000; limit += 50000) {
        SCOPED_TRACE(limit);
        Folder folder;
        Options o = in(folder);
        o.wrapper = {"/usr/bin/prlimit", "--as=" + std::to_string(limit)};
        PtyTerminal t({"m.txt"}, o);
        bool started = t.waitFor(
            [&] { return t.row(24).find("F10UDEL L") != std::string::npos || !t.running(); });
        if (started && t.running()) {
            break;  // enough for the editor: every limit below it was tried
        }
        int status = -1;
        ASSERT_TRUE(t.waitExit(status));
        EXPECT_EQ(status, 1);
        EXPECT_NE(t.output().find("Not enough memory"), std::string::npos) << t.output();
        EXPECT_EQ(t.output().find("bad_alloc"), std::string::npos);
        ++refused;
    }
    EXPECT_GT(refused, 0) << "no limit left the program running but short of memory";
}

// Memory that runs out while editing (here: the buffers for a larger terminal) keeps the text.
TEST(TerminalLimits, MemoryRunningOutWhileEditingKeepsTheText) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limits leave";
#endif
    if (!havePrlimit()) {
        GTEST_SKIP() << "needs prlimit (util-linux)";
    }
    // Upwards from what the binary needs to run at all (which depends on the build), until the
    // editor starts and a larger screen is more than its memory holds.
    long least = leastAddressSpaceToRun();
    ASSERT_NE(least, 0) << "the program never ran under any limit tried";
    for (long limit = least; limit <= least + 2400000; limit += 100000) {
        SCOPED_TRACE(limit);
        Folder folder;
        folder.write("o.txt", "kept");
        Options o = in(folder);
        o.wrapper = {"/usr/bin/prlimit", "--as=" + std::to_string(limit)};
        PtyTerminal t({"o.txt"}, o);
        bool started = t.waitFor(
            [&] { return t.row(24).find("F10UDEL L") != std::string::npos || !t.running(); });
        if (!started || !t.running()) {
            continue;  // too little to start at all
        }
        t.send("Z");
        ASSERT_TRUE(t.waitForText(0, "Zkept"));
        t.claimSize(255, 255);
        int status = -1;
        if (!t.waitExit(status, 2000)) {
            break;  // enough memory for that size too: no larger limit will fail
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(folder.read("o.SAV"), "Zkept");
        EXPECT_NE(t.output().find("pcpad: Not enough memory"), std::string::npos);
        EXPECT_NE(t.output().find("pcpad: the text was kept in o.SAV"), std::string::npos);
        return;
    }
    GTEST_SKIP() << "no address-space limit both starts the editor and fails a larger screen";
}

// A terminal may claim any size: what the editor shows is clamped to 255 x 255.
TEST(TerminalLimits, AHugeWindowSizeIsClamped) {
    Folder folder;
    folder.write("w.txt", "wide\r\n");
    PtyTerminal t({"w.txt"}, in(folder));
    ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
    t.claimSize(65535, 65535);
    t.settle(300);
    EXPECT_TRUE(t.running());
    t.claimSize(25, 80);
    t.settle(300);
    t.send("!");
    ASSERT_TRUE(t.waitForText(0, "!wide"));
    EXPECT_TRUE(t.running());
}

// A paste comes marked by the terminal: its bytes are text, never keys, and go in whole.
TEST(TerminalPaste, APasteIsTypedNeverActedOn) {
    Folder folder;
    folder.write("p.txt", "end\r\n");
    PtyTerminal t({"p.txt"}, in(folder));
    ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
    EXPECT_NE(t.output().find("\x1b[?2004h"), std::string::npos);  // the mode asked for
    // F7 (would save and end), F1 y (would lose the text and end), a shell command after them;
    // CR LF and a lone LF are each one line end, a TAB is typed, other controls are dropped.
    t.send(
        "\x1b[200~"
        "a\x1b[18~b\x1bOPyc\r\n"
        "\x01\x7f\x1b[201;5~d\te\n"
        "\xc3\xa9"  // e with an acute accent: its PC byte
        "\x1b[201~");
    ASSERT_TRUE(t.waitForText(2, "\u00e9end"));
    t.settle();
    EXPECT_EQ(t.trimmedRow(0), "abyc");
    EXPECT_EQ(t.row(1).find("d"), 0u);
    EXPECT_NE(t.row(1).find("e"), std::string::npos);
    EXPECT_TRUE(t.running());
    EXPECT_FALSE(folder.exists("p.$$$"));
    EXPECT_EQ(folder.read("p.txt"), "end\r\n");
    // After the paste, keys are keys again.
    t.send("\x1bOP");
    ASSERT_TRUE(t.waitForText(24, "Lose Changes"));
    t.send("n");
    ASSERT_TRUE(t.waitForText(24, "F1ABORT"));

    // Every way out turns the mode off again.
    t.send("\x1b[18~");
    ASSERT_TRUE(t.waitForText(24, "E-Save as: p.txt"));
    t.send("\r");
    int status = -1;
    ASSERT_TRUE(t.waitExit(status));
    EXPECT_EQ(status, 0);
    EXPECT_NE(t.output().rfind("\x1b[?2004l"), std::string::npos);
}

// Enter in a paste at an open prompt may end the editor; the rest of the paste must not reach
// the shell after it as commands.
TEST(TerminalPaste, TheRestOfAPasteThatEndsTheEditorIsDropped) {
    Folder folder;
    PtyTerminal t({"q.txt"}, in(folder));
    ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
    t.send("\x1b[18~");  // F7, pressed by the user
    ASSERT_TRUE(t.waitForText(24, "E-Save as: q.txt"));
    t.send("\x1b[200~x\r");
    usleep(200000);
    t.send("echo LEAKED\r\x1b[201~");
    int status = -1;
    ASSERT_TRUE(t.waitExit(status));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(folder.exists("q.txtx"));  // the name as typed, then the paste
    EXPECT_EQ(t.unreadInput(), 0);
}

// A slow link splits the paste's end mark: its rest, 1.3 s later, ends the paste, which then
// goes in, and keys are keys again at once.
TEST(TerminalPaste, AnEndMarkSplitOnASlowLinkEndsThePaste) {
    Folder folder;
    folder.write("s.txt", "end\r\n");
    PtyTerminal t({"s.txt"}, in(folder));
    ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
    t.send("\x1b[200~abc\x1b[20");
    usleep(1300000);
    t.send("1~");
    ASSERT_TRUE(t.waitForText(0, "abcend"));
    t.settle();
    t.send("\x1b[18~");  // F7 straight after: saved
    ASSERT_TRUE(t.waitForText(24, "E-Save as: s.txt"));
    t.send("\r");
    int status = -1;
    ASSERT_TRUE(t.waitExit(status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(folder.read("s.txt"), "abcend\r\n");
}

// A paste that does not fit goes in not at all: one beep, the text as it was.
TEST(TerminalPaste, APasteThatDoesNotFitGoesInNotAtAll) {
    Folder folder;
    std::string text(65530, 'f');
    folder.write("big.txt", text);
    PtyTerminal t({"big.txt"}, in(folder));
    ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
    std::string pasted;
    for (int i = 0; i < 30; ++i) {
        pasted += "0123456789";
    }
    int bells = t.bells();
    t.send("\x1b[200~" + pasted + "\x1b[201~");
    ASSERT_TRUE(t.waitFor([&] { return t.bells() == bells + 1; }));
    t.settle(300);
    EXPECT_EQ(t.bells(), bells + 1);
    t.send("\x1b[18~");  // F7
    ASSERT_TRUE(t.waitForText(24, "E-Save as: big.txt"));
    t.send("\r");
    int status = -1;
    ASSERT_TRUE(t.waitExit(status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(folder.read("big.txt"), text);
}

}  // namespace

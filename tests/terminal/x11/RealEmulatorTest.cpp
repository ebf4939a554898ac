// Every key of the editor's table pressed in real terminal emulators (xterm, st, rxvt-unicode)
// on a private X server: the editing flows that between them use every key, and the keys they
// leave out, each checked by its effect on the saved files against the scripted platform; and
// in mlterm the keys it keeps for itself unless told otherwise.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "XSession.h"
#include "platform/scripted/Scripted.h"
#include "support/Harness.h"
#include "terminal/e2e/Flows.h"
#include "terminal/e2e/PtyTerminal.h"

namespace {

using x11::Emulator;

struct Case {
    Emulator emulator;
    bool keypadEnterIsEnter;  // st sends CR for keypad Enter even with the keypad applied
};

const Case kCases[] = {
    {{"xterm", "xterm", {"-geometry", "80x25", "-e"}}, false},
    {{"st", "st", {"-g", "80x25", "-e"}}, true},
    {{"rxvt", "urxvt", {"-geometry", "80x25", "-e"}}, false},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.emulator.name; }

// The keys the flows leave out or use without an effect on the files: PgDn, F1 answered with N
// (an F1 that did not arrive would type the n), keypad Enter, F3 printing a block, Ctrl-Right
// and Ctrl-Left moving the column that Up aims at, and at the end F1 with Y, which ends
// without saving.
std::string otherKeys(bool keypadEnterIsEnter) {
    return std::string("<PgDn>z<PgUp><F1>n") + (keypadEnterIsEnter ? "<Enter>" : "<KpEnter>") +
           "<Down><F4><Down><F3><F4>x<End>abcdefghijklmnop<Down><Home><C-Right><C-Right><C-Left>"
           "<Up>y<C-F7><Enter>";
}

struct Expected {
    std::string text;
    std::string printed;
};

Expected scripted(const std::string& keys) {
    harness::TempFolder folder;
    harness::writeFile("T.TXT", e2e::kFlowStart);
    scripted::Machine machine;
    machine.commandTail = "T.TXT";
    harness::Run run = harness::start(machine, keys);
    return {harness::readFile("T.TXT"), scripted::printed()};
}

bool waitForFile(const e2e::Folder& folder, const std::string& name, const std::string& want) {
    for (int i = 0; i < 750; ++i) {
        if (folder.exists(name) && folder.read(name) == want) {
            return true;
        }
        usleep(20000);
    }
    return false;
}

class RealEmulator : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        std::string missing;
        if (!x11::available(GetParam().emulator.program, missing)) {
            GTEST_SKIP() << "not installed: " << missing
                         << " (scripts/packages/x11.txt lists the Debian packages)";
        }
        server_ = std::make_unique<x11::XServer>();
        ASSERT_TRUE(server_->running()) << "Xvfb did not start";
    }
    std::unique_ptr<x11::XServer> server_;
};

TEST_P(RealEmulator, EveryFlowSavesWhatTheScriptedPlatformSaves) {
    for (const e2e::Flow& flow : e2e::kFlows) {
        SCOPED_TRACE(flow.name);
        e2e::Outcome want = e2e::scriptedOutcome(flow);
        e2e::Folder folder;
        folder.write("T.TXT", e2e::kFlowStart);
        x11::XTerminal t(*server_, GetParam().emulator, folder.path(), {"T.TXT"});
        ASSERT_TRUE(t.ready()) << "pcpad did not come up in the emulator";
        t.type(x11::xKeys(flow.keys));
        EXPECT_TRUE(waitForFile(folder, "T.TXT", want.text)) << folder.read("T.TXT");
        EXPECT_EQ(folder.read("T.BAK"), want.backup);
        EXPECT_EQ(folder.read("PART.TXT"), want.part);
        t.type({"F7", "Return"});  // save and leave
        EXPECT_TRUE(t.waitExit()) << "pcpad did not end with F7";
    }
}

TEST_P(RealEmulator, KeysTheFlowsLeaveOut) {
    std::string keys = otherKeys(GetParam().keypadEnterIsEnter);
    Expected want = scripted(keys);
    e2e::Folder folder;
    folder.write("T.TXT", e2e::kFlowStart);
    x11::XTerminal t(*server_, GetParam().emulator, folder.path(), {"T.TXT"},
                     {"PCPAD_PRINTER=" + folder.file("P.OUT")});
    ASSERT_TRUE(t.ready()) << "pcpad did not come up in the emulator";
    t.type(x11::xKeys(keys));
    EXPECT_TRUE(waitForFile(folder, "T.TXT", want.text)) << folder.read("T.TXT");
    EXPECT_EQ(folder.read("P.OUT"), want.printed);
    t.type({"y", "F1", "y"});  // the y must not reach the text: F1 asks, the next y ends
    EXPECT_TRUE(t.waitExit()) << "F1, Y did not end pcpad";
    EXPECT_EQ(folder.read("T.TXT"), want.text);
}

// Each emulator's own screen dump: the options that send it to `file`, and the key that makes
// it. st writes everything the program writes to its file too: only what follows the key counts.
struct ScreenDump {
    std::vector<std::string> options;
    std::string key;
};

ScreenDump screenDump(const std::string& emulator, const std::string& file) {
    if (emulator == "xterm") {
        return {{"-xrm", "XTerm*printerCommand: cat > '" + file + "'", "-xrm",
                 "XTerm*printAttributes: 0", "-xrm",
                 "XTerm*VT100.translations: #override <Key>Print: print()"},
                "Print"};
    }
    if (emulator == "st") {
        return {{"-o", file}, "shift+Print"};
    }
    return {{"-xrm", "URxvt.print-pipe: cat > '" + file + "'"}, "Print"};
}

// The emulator's screen as text, once a dump of it begins with `begins`; "" when none does.
// (A dump is asked for again when st's file got more of the program's output first.)
std::string dumpedScreen(x11::XTerminal& t, const e2e::Folder& folder, const ScreenDump& dump,
                         const std::string& begins) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        truncate(folder.file("screen.txt").c_str(), 0);
        t.type({dump.key});
        for (int i = 0; i < 25; ++i) {
            usleep(20000);
            std::string shown = folder.read("screen.txt");
            shown.erase(std::remove(shown.begin(), shown.end(), '\0'), shown.end());
            if (shown.rfind(begins, 0) == 0) {
                return shown;
            }
        }
    }
    return "";
}

// Whatever way pcpad ends, the emulator shows the shell's screen again: the line the shell
// printed before it, then what follows it, and nothing of the editor's.
TEST_P(RealEmulator, TheShellHasItsScreenBack) {
    const struct {
        const char* name;
        std::vector<std::string> keys;  // none: a hang-up
        const char* said;               // what pcpad says as it ends
    } cases[] = {
        {"F7", {"x", "F7", "Return"}, ""},
        {"a match found, F1 Y", {"F8", "t", "e", "x", "t", "Return", "F1", "y"}, ""},
        {"hang-up", {"x"}, "pcpad: the text was kept in T.SAV\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Folder folder;
        folder.write("T.TXT", "some text on the editor's screen\r\n");
        ScreenDump dump = screenDump(GetParam().emulator.name, folder.file("screen.txt"));
        x11::XTerminal t(*server_, GetParam().emulator, folder.path(), {"T.TXT"}, {}, dump.options,
                         "shell line before pcpad");
        ASSERT_TRUE(t.ready()) << "pcpad did not come up in the emulator";
        ASSERT_NE(dumpedScreen(t, folder, dump, "some text"), "") << "no screen dump";
        t.type(c.keys);
        if (*c.said != '\0') {
            ASSERT_TRUE(waitForFile(folder, "T.TXT", "some text on the editor's screen\r\n"));
            usleep(200000);
            kill(t.pcpad(), SIGHUP);
        }
        ASSERT_TRUE(t.waitPcpadExit()) << "pcpad did not end";
        std::string shown = dumpedScreen(t, folder, dump, "shell line before pcpad\n");
        EXPECT_EQ(
            shown.rfind(std::string("shell line before pcpad\n") + c.said + "pcpad ended\n", 0), 0u)
            << shown;
        EXPECT_EQ(shown.find("some text"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("F1ABORT"), std::string::npos) << shown;
    }
}

// mlterm keeps Shift-F1 and Ctrl-F1 to Ctrl-F4 for itself, and Debian's sends Alt-Backspace as
// a plain Backspace; with the settings docs/terminals.md gives for it, each reaches pcpad.
TEST(MlTerm, KeysItKeepsReachPcpadWithTheSettingsGiven) {
    std::string missing;
    if (!x11::available("mlterm", missing)) {
        GTEST_SKIP() << "not installed: " << missing;
    }
    x11::XServer server;
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    // Typed and undone by Alt-Backspace; the key screen and the key it takes; a line by its
    // number; the position and the key after it; a new text, asked about and refused; the
    // file opened again, and saved.
    const std::string keys =
        "ab<A-BS><S-F1>q<C-F4>3<Enter>X<C-F3>Y<C-F2>n<C-F7><Enter><C-F1><Enter>Z<C-F7><Enter>";
    Expected want = scripted(keys);
    e2e::Folder folder;
    folder.write("T.TXT", e2e::kFlowStart);
    mkdir(folder.file(".mlterm").c_str(), 0700);
    folder.write(".mlterm/key",
                 "UNUSED=OPEN_SCREEN\nUNUSED=OPEN_PTY\nUNUSED=NEXT_PTY\nUNUSED=PREV_PTY\n"
                 "UNUSED=HSPLIT_SCREEN\n");
    folder.write(".mlterm/main", "mod_meta_mode=esc\n");
    x11::XTerminal t(server, {"mlterm", "mlterm", {"-g", "80x25", "-e"}}, folder.path(), {"T.TXT"},
                     {"HOME=" + folder.path()});
    ASSERT_TRUE(t.ready()) << "pcpad did not come up in mlterm";
    t.type(x11::xKeys(keys));
    EXPECT_TRUE(waitForFile(folder, "T.TXT", want.text)) << folder.read("T.TXT");
    t.type({"F1", "y"});
    EXPECT_TRUE(t.waitExit()) << "F1, Y did not end pcpad";
}

INSTANTIATE_TEST_SUITE_P(X11, RealEmulator, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             return std::string(param.param.emulator.name);
                         });

}  // namespace

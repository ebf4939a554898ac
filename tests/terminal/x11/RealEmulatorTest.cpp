// Every key of the editor's table pressed in real terminal emulators (xterm, st, rxvt-unicode)
// on a private X server: the editing flows that between them use every key, and the keys they
// leave out, each checked by its effect on the saved files against the scripted platform.
#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(X11, RealEmulator, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             return std::string(param.param.emulator.name);
                         });

}  // namespace

// The real program inside tmux, keys typed by tmux's names: what a user of tmux gets.
#include <gtest/gtest.h>

#include "Flows.h"
#include "PtyTerminal.h"
#include "TmuxSession.h"

namespace {

using e2e::Folder;
using e2e::TmuxSession;

std::string program(const std::string& arguments) {
    return std::string("TERM=tmux-256color ") + PCPAD_BINARY + " " + arguments +
           "; echo $? > status";
}

// tmux drops the trailing blanks of a row; the reference rows keep theirs.
std::string trimmed(std::string row) {
    while (!row.empty() && row.back() == ' ') {
        row.pop_back();
    }
    return row;
}

void type(TmuxSession& tmux, const std::string& script) {
    for (const auto& key : e2e::tmuxKeys(script)) {
        tmux.key(key.first, key.second);
    }
}

// The scripted notation, repeats included, as tmux's key names: one entry per key typed.
TEST(Tmux, KeyNamesFollowTheScriptedNotation) {
    using Keys = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(e2e::tmuxKeys("a<3xDown><pause><C-F7><C-X><lt><2xPgDn>"), (Keys{{"a", true},
                                                                              {"Down", false},
                                                                              {"Down", false},
                                                                              {"Down", false},
                                                                              {"C-F7", false},
                                                                              {"C-x", false},
                                                                              {"<", false},
                                                                              {"NPage", false},
                                                                              {"NPage", false}}));
}

TEST(Tmux, FirstScreenInColour) {
    Folder folder;
    folder.write("a.txt", "hello\r\n");
    TmuxSession tmux(program("a.txt"), folder.path());
    ASSERT_TRUE(tmux.waitForText(24, "F10UDEL L"));
    std::vector<std::string> rows = tmux.capture(true);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0].rfind("\x1b[37m\x1b[44mhello", 0), 0u) << rows[0];
    EXPECT_NE(rows[24].find("F1\x1b[30m\x1b[47mABORT\x1b[37m\x1b[44m F2"), std::string::npos)
        << rows[24];
    // The blanks of the blue area are painted cells, not erased space: no attribute changes
    // from the end of the first row to the status row.
    for (size_t r = 1; r < 24; ++r) {
        EXPECT_EQ(rows[r], std::string(80, ' ')) << "row " << r;
    }
}

TEST(Tmux, FlowsAgreeWithTheScriptedPlatform) {
    for (const e2e::Flow& flow : e2e::kFlows) {
        SCOPED_TRACE(flow.name);
        e2e::Outcome want = e2e::scriptedOutcome(flow);
        Folder folder;
        folder.write("T.TXT", e2e::kFlowStart);
        TmuxSession tmux(program("T.TXT"), folder.path());
        ASSERT_TRUE(tmux.waitForText(24, "F10UDEL L"));
        type(tmux, flow.keys);
        auto same = [&](const std::vector<std::string>& rows) {
            if (rows.size() != 25 || folder.read("T.TXT") != want.text) {
                return false;
            }
            for (size_t r = 0; r < 25; ++r) {
                if (rows[r] != trimmed(want.rows[r])) {
                    return false;
                }
            }
            return true;
        };
        tmux.waitFor(same);
        EXPECT_EQ(folder.read("T.TXT"), want.text);
        EXPECT_EQ(folder.read("T.BAK"), want.backup);
        std::vector<std::string> rows = tmux.capture();
        ASSERT_EQ(rows.size(), 25u);
        for (size_t r = 0; r < 25; ++r) {
            EXPECT_EQ(rows[r], trimmed(want.rows[r])) << "row " << r;
        }
        tmux.key("F7");
        tmux.key("Enter");
        ASSERT_TRUE(tmux.waitFor(
            [&](const std::vector<std::string>&) { return folder.read("status") == "0\n"; }));
    }
}

// With the keypad in application mode tmux hands keypad Enter on as \EOM, which types a lone
// CR as the PC's keypad Enter does (without it, tmux sends LF, which splits the line).
TEST(Tmux, KeypadEnterTypesALoneCr) {
    Folder folder;
    folder.write("k.txt", "ab\r\n");
    TmuxSession tmux(program("k.txt"), folder.path());
    ASSERT_TRUE(tmux.waitForText(24, "F10UDEL L"));
    tmux.key("Right");
    tmux.key("KPEnter");
    ASSERT_TRUE(tmux.waitForText(0, "a\u266ab"));
    tmux.key("C-F7");
    tmux.key("Enter");
    ASSERT_TRUE(tmux.waitFor(
        [&](const std::vector<std::string>&) { return folder.read("k.txt") == "a\rb\r\n"; }));
}

TEST(Tmux, EscapeWithARealisticEscapeTime) {
    Folder folder;
    TmuxSession tmux(program("e.txt"), folder.path(), 80, 25, 10);
    ASSERT_TRUE(tmux.waitForText(24, "F10UDEL L"));
    tmux.key("F7");
    ASSERT_TRUE(tmux.waitForText(24, "E-Save as:"));
    tmux.key("Escape");
    ASSERT_TRUE(tmux.waitForText(24, "F1ABORT"));
    tmux.key("Up");  // a sequence right after a lone Esc is still one key
    tmux.key("x", true);
    ASSERT_TRUE(tmux.waitForText(0, "x"));
}

TEST(Tmux, ResizeWindow) {
    Folder folder;
    folder.write("r.txt", "text\r\n");
    TmuxSession tmux(program("r.txt"), folder.path());
    ASSERT_TRUE(tmux.waitForText(24, "F10UDEL L"));
    tmux.resize(100, 30);
    ASSERT_TRUE(tmux.waitFor([](const std::vector<std::string>& rows) {
        return rows.size() == 30 && rows[29].find("F10UDEL L") != std::string::npos &&
               rows[29].size() == 100 && rows[29].back() == 'I';
    }));
    EXPECT_EQ(tmux.capture()[0], "text");
}

}  // namespace

// Every key of the editor's table, typed as real terminals send it: the same key scripts run
// on the scripted platform and in the real program, whose screens and files must agree; and
// the keys only the terminal platform has (kitty's protocol, typed Unicode, a lone Esc).
#include <gtest/gtest.h>
#include <signal.h>

#include "Flows.h"
#include "PtyTerminal.h"
#include "TerminalKeys.h"

namespace {

using e2e::Encoding;
using e2e::Folder;
using e2e::Options;
using e2e::PtyTerminal;

// The colours of every cell as the scripted platform has them: the background everywhere
// (erased and scrolled-in blanks included), the foreground where there is a glyph. The Linux
// console shows a bright foreground as bold.
void expectColours(const PtyTerminal& t, const e2e::Outcome& want, bool eightColours) {
    constexpr int kAnsiOfCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) {
            uint8_t a = want.attributes[static_cast<size_t>(r * 80 + c)];
            e2e::CellView k = t.cell(r, c);
            bool plain = a == 0x07;
            EXPECT_EQ(k.background, plain ? -1 : kAnsiOfCga[(a >> 4) & 7]) << r << "," << c;
            if (k.character != 0 && k.character != ' ') {
                int bright = (a & 8) != 0 && !eightColours ? 8 : 0;
                EXPECT_EQ(k.foreground, plain ? -1 : kAnsiOfCga[a & 7] + bright) << r << "," << c;
            }
        }
    }
}

// One case per flow and family, so that ctest -j runs them side by side.
struct FamilyCase {
    size_t flow;
    Encoding encoding;
};

void PrintTo(const FamilyCase& c, std::ostream* out) {
    *out << e2e::kFlows[c.flow].name << " as " << e2e::termFor(c.encoding)
         << (c.encoding == Encoding::XtermApplication ? " (application keys)" : "");
}

class EveryFamily : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(EveryFamily, AgreesWithTheScriptedPlatform) {
    const e2e::Flow& flow = e2e::kFlows[GetParam().flow];
    const Encoding encoding = GetParam().encoding;
    e2e::Outcome want = e2e::scriptedOutcome(flow);
    Folder folder;
    folder.write("T.TXT", e2e::kFlowStart);
    Options o;
    o.folder = folder.path();
    o.term = e2e::termFor(encoding);
    PtyTerminal t({"T.TXT"}, o);
    ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
    t.typeKeys(e2e::keyBytes(flow.keys, encoding));
    auto sameRows = [&] {
        for (int r = 0; r < 25; ++r) {
            if (t.row(r) != want.rows[static_cast<size_t>(r)]) {
                return false;
            }
        }
        return true;
    };
    t.waitFor([&] { return folder.read("T.TXT") == want.text && sameRows(); });
    EXPECT_EQ(folder.read("T.TXT"), want.text);
    for (int r = 0; r < 25; ++r) {
        EXPECT_EQ(t.row(r), want.rows[static_cast<size_t>(r)]) << "row " << r;
    }
    expectColours(t, want, encoding == Encoding::Linux);
    EXPECT_EQ(folder.read("T.BAK"), want.backup);
    EXPECT_EQ(folder.read("PART.TXT"), want.part);
    t.send("\x1b[18~\r");  // F7, Enter: save and leave
    int status = -1;
    ASSERT_TRUE(t.waitExit(status));
    EXPECT_EQ(status, 0);
}

std::vector<FamilyCase> everyFlowInEveryFamily() {
    std::vector<FamilyCase> cases;
    for (size_t f = 0; f < e2e::kFlows.size(); ++f) {
        for (Encoding encoding :
             {Encoding::Xterm, Encoding::XtermApplication, Encoding::Linux, Encoding::Rxvt}) {
            cases.push_back({f, encoding});
        }
    }
    return cases;
}

// "blocks_and_lines_as_rxvt", "files_as_xterm_application".
std::string caseName(const ::testing::TestParamInfo<FamilyCase>& info) {
    std::string name = e2e::kFlows[info.param.flow].name;
    for (char& c : name) {
        c = c == ' ' ? '_' : c;
    }
    switch (info.param.encoding) {
        case Encoding::Xterm: return name + "_as_xterm";
        case Encoding::XtermApplication: return name + "_as_xterm_application";
        case Encoding::Linux: return name + "_as_linux";
        case Encoding::Rxvt: return name + "_as_rxvt";
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(TerminalKeys, EveryFamily, ::testing::ValuesIn(everyFlowInEveryFamily()),
                         caseName);

// What the flows leave on the way: the keys screen and the position as the scripted platform
// shows them, cell by cell, and Alt-Backspace, which terminals send as Esc and DEL.
TEST(TerminalKeys, TheKeysScreenThePositionAndAltBackspace) {
    const e2e::Flow shown[] = {
        {"keys screen", "<Down>ab<S-F1>"},
        {"position", "<Down><Tab>ab<C-F3>"},
        {"Alt-Backspace", "<Down>ab<Right>cd<A-BS>"},
    };
    for (const e2e::Flow& flow : shown) {
        SCOPED_TRACE(flow.name);
        e2e::Outcome want = e2e::scriptedOutcome(flow);
        Folder folder;
        folder.write("T.TXT", e2e::kFlowStart);
        Options o;
        o.folder = folder.path();
        PtyTerminal t({"T.TXT"}, o);
        ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
        t.typeKeys(e2e::keyBytes(flow.keys, Encoding::Xterm));
        t.waitFor([&] {
            for (int r = 0; r < 25; ++r) {
                if (t.row(r) != want.rows[static_cast<size_t>(r)]) {
                    return false;
                }
            }
            return true;
        });
        for (int r = 0; r < 25; ++r) {
            EXPECT_EQ(t.row(r), want.rows[static_cast<size_t>(r)]) << "row " << r;
        }
        expectColours(t, want, false);
    }
}

TEST(TerminalKeys, SaveKeepsTheOldTextAsBackup) {
    Folder folder;
    folder.write("notes.txt", "old\r\n");
    Options o;
    o.folder = folder.path();
    PtyTerminal t({"notes.txt"}, o);
    ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
    t.typeKeys({"n", "e", "w", " ", "\x1b[18~"});
    ASSERT_TRUE(t.waitForText(24, "E-Save as: notes.txt"));
    t.send("\r");
    int status = -1;
    ASSERT_TRUE(t.waitExit(status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(folder.read("notes.txt"), "new old\r\n");
    EXPECT_EQ(folder.read("notes.BAK"), "old\r\n");
    EXPECT_FALSE(folder.exists("notes.$$$"));
}

TEST(TerminalKeys, KittyProtocolTellsCtrlHFromCtrlBackspace) {
    Folder folder;
    folder.write("k.txt", "ab\r\n");
    Options o;
    o.folder = folder.path();
    o.term = "xterm-kitty";
    o.answerKittyQuery = true;
    PtyTerminal t({"k.txt"}, o);
    ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
    ASSERT_TRUE(t.waitFor([&] { return t.output().find("\x1b[>1u") != std::string::npos; }));
    // kitty's F1..F4 are CSI, not SS3, once the flag is pushed.
    t.typeKeys({"\x1b[C", "\x1b[104;5u", "\x1b[127;5u", "\x1b[127;5u", "\x1b[104;5u", "\x1b[57414u",
                "\x1b[27u", "\x1b[18;5~", "\r"});
    ASSERT_TRUE(t.waitFor([&] { return folder.exists("k.BAK"); }));
    // Ctrl-H typed 08h; Ctrl-Backspace erased it and the "a"; keypad Enter typed a bare CR,
    // as the PC's keypad Enter (0Dh with scan E0h) does; Esc typed 1Bh.
    EXPECT_EQ(folder.read("k.txt"), std::string("\x08\r\x1b"
                                                "b\r\n"));
    t.send("\x1b[P");  // F1
    ASSERT_TRUE(t.waitForText(24, "Lose Changes"));
    t.send("y");
    int status = -1;
    ASSERT_TRUE(t.waitExit(status));
    EXPECT_NE(t.output().find("\x1b[<u"), std::string::npos);  // popped on the way out
}

// How often `part` stands in `out`.
size_t occurrences(const std::string& out, const char* part) {
    size_t n = 0;
    for (size_t at = out.find(part); at != std::string::npos; at = out.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// The keyboard protocol's flag is an entry on a stack of the terminal's: a stop pops it and
// the continue after it pushes it again, a continue with no stop before it leaves it alone,
// and the end pops every push.
TEST(TerminalKeys, KittyFlagsArePoppedAsOftenAsPushed) {
    Folder folder;
    folder.write("k.txt", "ab\r\n");
    Options o;
    o.folder = folder.path();
    o.term = "xterm-kitty";
    o.answerKittyQuery = true;
    PtyTerminal t({"k.txt"}, o);
    ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
    ASSERT_TRUE(t.waitFor([&] { return occurrences(t.output(), "\x1b[>1u") == 1; }));
    size_t seen = t.output().size();
    t.signal(SIGCONT);
    ASSERT_TRUE(t.waitFor([&] { return t.output().find("\x1b[2J", seen) != std::string::npos; }));
    seen = t.output().size();
    t.signal(SIGTSTP);
    ASSERT_TRUE(t.waitFor([&] { return t.output().find("\x1b[2J", seen) != std::string::npos; }));
    t.send("\x1b[P");  // F1
    ASSERT_TRUE(t.waitForText(24, "Lose Changes"));
    t.send("y");
    int status = -1;
    ASSERT_TRUE(t.waitExit(status));
    EXPECT_EQ(occurrences(t.output(), "\x1b[>1u"), 2u);
    EXPECT_EQ(occurrences(t.output(), "\x1b[<u"), 2u);
}

TEST(TerminalKeys, TypedUnicodeBecomesThePcsByteOrABeep) {
    // A text of PC bytes takes the PC's byte of every glyph and refuses the euro sign; a new
    // text is UTF-8 and takes every character as itself, the smiling face too.
    const struct {
        const char* name;
        const char* file;  // null: a new file
        int bells;
        const char* shown;
        std::string saved;
    } cases[] = {
        {"dos.txt", "\xb1\r\n", 1, "\u00e9\u2591\u263a", "\x82\xb0\x01\xb1\r\n"},
        {"new.txt", nullptr, 0, "\u00e9", "\xc3\xa9\xe2\x82\xac\xe2\x96\x91\xe2\x98\xba"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        if (c.file != nullptr) {
            folder.write(c.name, c.file);
        }
        Options o;
        o.folder = folder.path();
        PtyTerminal t({c.name}, o);
        ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
        t.typeKeys({"\xc3\xa9", "\xe2\x82\xac", "\xe2\x96\x91", "\xe2\x98\xba"});
        ASSERT_TRUE(t.waitFor([&] { return t.bells() == c.bells; }));
        ASSERT_TRUE(t.waitForText(0, c.shown));
        t.typeKeys({"\x1b[18~", "\r"});
        int status = -1;
        ASSERT_TRUE(t.waitExit(status));
        EXPECT_EQ(folder.read(c.name), c.saved);
    }
}

TEST(TerminalKeys, LoneEscCancelsAPrompt) {
    Folder folder;
    folder.write("e.txt", "text\r\n");
    for (const char* delay : {"50", "300"}) {
        SCOPED_TRACE(delay);
        Options o;
        o.folder = folder.path();
        o.environment = {std::string("ESCDELAY=") + delay};
        PtyTerminal t({"e.txt"}, o);
        ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
        t.send("\x1b[18~");
        ASSERT_TRUE(t.waitForText(24, "E-Save as:"));
        t.send("\x1b");
        ASSERT_TRUE(t.waitForText(24, "F1ABORT"));
        EXPECT_FALSE(folder.exists("e.BAK"));
        EXPECT_TRUE(t.running());
    }
}

TEST(TerminalKeys, LineInputNeverWrapsTheStatusRow) {
    Folder folder;
    folder.write("l.txt", "x\r\n");
    Options o;
    o.folder = folder.path();
    PtyTerminal t({"l.txt"}, o);
    ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
    t.send("\x1b[19~");  // F8
    ASSERT_TRUE(t.waitForText(24, "SEARCH STRING>"));
    // 15 columns of prompt and 65 characters: the last one lands in column 79, and one more
    // would have nowhere to go.
    const std::string typed = std::string(64, 'a') + "Z";
    t.send(typed);
    ASSERT_TRUE(t.waitForText(24, "SEARCH STRING> " + typed));
    EXPECT_EQ(t.cursorColumn(), 79);
    t.send("\x7f\x7f");  // two Backspaces take off Z and one a
    ASSERT_TRUE(
        t.waitFor([&] { return t.trimmedRow(24) == "SEARCH STRING> " + std::string(63, 'a'); }));
    EXPECT_EQ(t.cursorColumn(), 78);
    t.send("\x1b");
    t.settle(150);
    EXPECT_EQ(t.trimmedRow(24), "SEARCH STRING>");
    EXPECT_EQ(t.cursorColumn(), 15);
    EXPECT_EQ(t.trimmedRow(0), "x");
}

}  // namespace

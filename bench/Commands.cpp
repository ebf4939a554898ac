// The command scenarios C1..C11: each editor gets the same text, is brought to the same place
// by keys that are not measured, and then presses the command a number of times; between two
// presses keys that are not measured either bring it back to where it started (the character
// undo takes back typed again, the cursor back to the top). Measured are the command's keys
// alone: CPU from schedstat, or under callgrind (its instrumentation on only while they run,
// a dump after each press) or strace, and the bytes they make the editor write.
#include "Commands.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "Tools.h"
#include "shared/TempFolder.h"

namespace bench {

namespace {

constexpr int kCpuPresses = 20;
constexpr int kToolPresses = 5;
constexpr int kCpuQuietMs = 5;
constexpr int kToolQuietMs = 150;
constexpr int kScreenPresses = 3;  // presses of each command in the same-screens check

// ---- The texts --------------------------------------------------------------------------

std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find("\r\n", at);
        end = end == std::string::npos ? text.size() : end;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines, const char* end) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + end;
    }
    return text;
}

std::string sized(size_t size) {
    int lines = 0;
    return benchText(size, lines);
}

// The mark the searches look for: no line of the benchmark text holds a '#'.
const std::string kMark = "#mark#";

// The mark after the tag of `which` lines (0-based) of a text of `size` bytes.
std::string marked(size_t size, const std::function<bool(size_t line, size_t count)>& which) {
    std::vector<std::string> lines = crlfLines(sized(size));
    for (size_t i = 0; i < lines.size(); ++i) {
        if (which(i, lines.size())) {
            lines[i].insert(6, kMark + " ");
        }
    }
    return joined(lines, "\r\n");
}

// Line 2 and the third line from the end: a repeated search from line 2 goes over the whole
// text to a match whose line becomes the top row, the two lines after it below.
std::string searchText() {
    return marked(60000, [](size_t i, size_t n) { return i == 1 || i + 3 == n; });
}

// A mark on each of the lines 3..24: one replacement after another within the screen.
std::string replaceText() {
    return marked(64000, [](size_t i, size_t) { return i >= 2 && i < 24; });
}

// The benchmark text of 60,000 bytes as a Linux system holds it: LF line ends, every
// twentieth letter an accented one in UTF-8.
std::string utf8Text() {
    std::string text;
    int letters = 0;
    for (char c : joined(crlfLines(sized(60000)), "\n")) {
        if (c >= 'a' && c <= 'z' && ++letters % 20 == 0) {
            text += "\xc3\xa9";  // é
        } else {
            text += c;
        }
    }
    return text;
}

// ---- The keys ---------------------------------------------------------------------------

struct Step {
    std::function<void(Session&)> send;
    bool silent = false;  // may leave the screen as it was
};

using Steps = std::vector<Step>;

Step keyStep(VTermKey k, VTermModifier mod = VTERM_MOD_NONE, bool silent = false) {
    return {[=](Session& s) { pty::key(s, k, mod); }, silent};
}
Step fkey(int n, VTermModifier mod = VTERM_MOD_NONE) {
    return keyStep(static_cast<VTermKey>(VTERM_KEY_FUNCTION(n)), mod);
}
Step bytes(const std::string& b) {
    return {[b](Session& s) { s.send(b); }, false};
}
Step typed(const std::string& t) {
    return {[t](Session& s) { pty::text(s, t); }, false};
}
Step enter() { return keyStep(VTERM_KEY_ENTER); }

// How one editor does the command: keys once, keys before each press, the press, keys after
// it (none of them measured but the press).
struct Recipe {
    Steps setup;
    Steps prepare;
    Steps press;
    Steps after = {};
};

Steps plus(Steps a, const Steps& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Steps repeated(VTermKey k, int times) { return Steps(static_cast<size_t>(times), keyStep(k)); }

struct CommandScenario {
    const char* id;
    const char* title;
    std::function<std::string()> text;
    std::map<std::string, Recipe> recipes;  // by editor
    // Checked after each press (the i-th, from 0): the command did what it should.
    std::function<bool(Session&, const std::string& file, int i)> done;
};

// Line 6, column 5, as K1 types.
Steps toLine6Column5() { return plus(repeated(VTERM_KEY_DOWN, 5), repeated(VTERM_KEY_RIGHT, 5)); }

// The file on disk starts with as many x as presses were made: each save wrote the x typed
// before it.
bool savedPresses(const std::string& file, int i) {
    std::string wanted(static_cast<size_t>(i + 1), 'x');
    std::string now = readWhole(file);
    return now.size() > wanted.size() && now.compare(0, wanted.size(), wanted) == 0 &&
           now[wanted.size()] != 'x';
}

std::vector<CommandScenario> commandScenarios() {
    const Step ctrlF10 = fkey(10, VTERM_MOD_CTRL);
    const Step ctrlF3 = fkey(3, VTERM_MOD_CTRL);
    const Step ctrlF8 = fkey(8, VTERM_MOD_CTRL);
    const Step ctrlF7 = fkey(7, VTERM_MOD_CTRL);
    const Step top = keyStep(VTERM_KEY_PAGEUP, VTERM_MOD_CTRL, true);
    // Back to the status row and to the same place: a key right and back left.
    const Steps rightLeft = {keyStep(VTERM_KEY_RIGHT), keyStep(VTERM_KEY_LEFT)};
    const Recipe undo = {toLine6Column5(), {typed("x")}, {ctrlF10}};
    const Recipe mgUndo = {toLine6Column5(), {typed("x")}, {bytes("\x1f")}};
    const Recipe nanoUndo = {toLine6Column5(), {typed("x")}, {bytes("\x1bu")}};
    const Recipe microUndo = {toLine6Column5(), {typed("x")}, {bytes("\x1a")}};
    const Recipe where = {toLine6Column5(), rightLeft, {ctrlF3}};
    const Recipe mgWhere = {toLine6Column5(), rightLeft, {bytes("\x18=")}};
    const Recipe nanoWhere = {toLine6Column5(), rightLeft, {bytes("\x03")}};
    // The search text set by a first search, which finds the mark on line 2; each press goes
    // from there to the one near the end.
    const Recipe search = {{fkey(8), typed(kMark), enter()}, {top, ctrlF8}, {ctrlF8}};
    const Recipe mgSearch = {{bytes("\x1bs"), typed(kMark), enter()},
                             {bytes("\x1b<"), bytes("\x1bs"), enter()},
                             {bytes("\x1bs"), enter()}};
    const Recipe nanoSearch = {{bytes("\x17"), typed(kMark), enter()},
                               {bytes("\x1b\\"), bytes("\x1bw")},
                               {bytes("\x1bw")}};
    // Search and replacement texts set, the first occurrence declined; each press replaces the
    // next one.
    const Recipe replace = {
        {fkey(8, VTERM_MOD_SHIFT), typed(kMark), enter(), typed("#done#"), enter(), typed("n")},
        {},
        {ctrlF8, typed("y")}};
    // An x typed at the start of the text before each save, so that there is a change to save.
    const Recipe save = {{}, {typed("x")}, {ctrlF7, enter()}};
    const Recipe mgSave = {{}, {typed("x")}, {bytes("\x18\x13")}};
    const Recipe nanoSave = {{}, {typed("x")}, {bytes("\x13")}};
    const Recipe microSave = {{}, {typed("x")}, {bytes("\x13")}};
    const Recipe keysShown = {{}, {}, {fkey(1, VTERM_MOD_SHIFT)}, {keyStep(VTERM_KEY_ESCAPE)}};
    const Recipe keysLeft = {{}, {fkey(1, VTERM_MOD_SHIFT)}, {keyStep(VTERM_KEY_ESCAPE)}};
    const Recipe mgHelpShown = {{}, {}, {bytes("\x08\x62")}, {bytes("\x18\x31")}};
    const Recipe mgHelpLeft = {{}, {bytes("\x08\x62")}, {bytes("\x18\x31")}};
    const Recipe nanoHelpShown = {{}, {}, {bytes("\x07")}, {bytes("\x18")}};
    const Recipe nanoHelpLeft = {{}, {bytes("\x07")}, {bytes("\x18")}};
    auto saved = [](Session&, const std::string& file, int i) { return savedPresses(file, i); };
    // The match near the end on the screen, and with it the text's last line.
    auto searched = [last = tagOf(static_cast<int>(crlfLines(searchText()).size()))](
                        Session& s, const std::string&, int) {
        return pty::screenHas(s, kMark) && pty::screenHas(s, last);
    };
    // One more row replaced with each press.
    auto replaced = [](Session& s, const std::string&, int i) {
        int rows = 0;
        for (int r = 0; r < kRows; ++r) {
            rows += s.row(r).find("#done#") != std::string::npos ? 1 : 0;
        }
        return rows == i + 1;
    };
    return {
        {"C1",
         "undo of a typed character, 2,000-byte text",
         [] { return sized(2000); },
         {{"pcpad", undo}, {"mg", mgUndo}, {"nano", nanoUndo}, {"micro", microUndo}},
         [](Session& s, const std::string&, int) { return !pty::screenHas(s, "L0006x"); }},
        {"C2",
         "undo of a typed character, 64,000-byte text",
         [] { return sized(64000); },
         {{"pcpad", undo}, {"mg", mgUndo}, {"nano", nanoUndo}, {"micro", microUndo}},
         [](Session& s, const std::string&, int) { return !pty::screenHas(s, "L0006x"); }},
        {"C3",
         "where am I (Ctrl-F3), 1,000-byte text",
         [] { return sized(1000); },
         {{"pcpad", where}, {"mg", mgWhere}, {"nano", nanoWhere}},
         nullptr},
        {"C4",
         "where am I (Ctrl-F3), 64,000-byte text",
         [] { return sized(64000); },
         {{"pcpad", where}, {"mg", mgWhere}, {"nano", nanoWhere}},
         nullptr},
        {"C5",
         "search again (Ctrl-F8), 60 KB, match near the end",
         searchText,
         {{"pcpad", search}, {"mg", mgSearch}, {"nano", nanoSearch}},
         searched},
        {"C6", "one replacement (Ctrl-F8, Y)", replaceText, {{"pcpad", replace}}, replaced},
        {"C7",
         "save (Ctrl-F7), 1,000 bytes CR LF",
         [] { return sized(1000); },
         {{"pcpad", save}, {"mg", mgSave}, {"nano", nanoSave}, {"micro", microSave}},
         saved},
        {"C8",
         "save (Ctrl-F7), 60,000 bytes CR LF",
         [] { return sized(60000); },
         {{"pcpad", save}, {"mg", mgSave}, {"nano", nanoSave}, {"micro", microSave}},
         saved},
        {"C9",
         "save (Ctrl-F7), 60 KB UTF-8 with LF",
         utf8Text,
         {{"pcpad", save}, {"mg", mgSave}, {"nano", nanoSave}, {"micro", microSave}},
         saved},
        {"C10",
         "the keys shown (Shift-F1)",
         [] { return sized(64000); },
         {{"pcpad", keysShown}, {"mg", mgHelpShown}, {"nano", nanoHelpShown}},
         nullptr},
        {"C11",
         "the keys left (Esc after Shift-F1)",
         [] { return sized(64000); },
         {{"pcpad", keysLeft}, {"mg", mgHelpLeft}, {"nano", nanoHelpLeft}},
         [](Session& s, const std::string&, int) { return pty::screenHas(s, tagOf(18)); }},
    };
}

// ---- Under a tool -----------------------------------------------------------------------

bool callgrind(const std::string& what, pid_t pid) {
    std::string command = "callgrind_control " + what + " " + std::to_string(pid);
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The instructions of the `n`-th dump (from 1): those since the dump before.
double dumped(const std::string& home, int n) {
    for (int tries = 0; tries < 50; ++tries) {
        std::string name = home + "/callgrind.out." + std::to_string(n);
        // The totals at the end: the summary at the top of a dump made after the
        // instrumentation was turned off and on again can read 0.
        for (const std::string& line : linesOf(readWhole(name))) {
            if (line.rfind("totals:", 0) == 0) {
                return std::atof(line.c_str() + line.find(':') + 1);
            }
        }
        usleep(100 * 1000);
    }
    return NAN;
}

// One step sent and its effect settled: all input read, output since it (unless it may leave
// the screen alone), then quiet.
bool run(Session& s, const Step& step, int quietMs) {
    long sentAt = s.bytesOut();
    step.send(s);
    double readyAt = 0;
    return pty::settle(
        s, [&] { return step.silent || s.bytesOut() > sentAt; }, now(), readyAt,
        step.silent ? std::max(quietMs, kQuietMs) : quietMs);
}

bool runAll(Session& s, const Steps& steps, int quietMs) {
    bool ok = true;
    for (size_t i = 0; i < steps.size() && ok; ++i) {
        ok = run(s, steps[i], quietMs);
    }
    return ok;
}

bool upAndSettled(Session& s) {
    double readyAt = 0;
    return s.started() &&
           pty::settle(
               s, [&] { return s.bytesOut() > 0 && pty::screenHas(s, "L0001"); }, now(), readyAt);
}

std::string fileOf(const CommandScenario& c) {
    return std::string(c.id) == "C9" ? "text-lf.txt" : "text.txt";
}

CommandResult runCommand(const CommandScenario& c, const Recipe& r, const EditorUnderTest& ed,
                         const std::string& term, const std::string& scratch) {
    CommandResult result;
    shared::TempFolder folder("run-", scratch);
    const std::string& home = folder.path();
    std::string file = fileOf(c);
    writeWhole(home + "/" + file, c.text());
    pty::Options options = pty::benchOptions(term, home);
    if (const char* base = std::getenv("TMPDIR")) {
        // Where valgrind makes the pipes callgrind_control looks for.
        options.environment.push_back(std::string("TMPDIR=") + base);
    }
    Session s(underTool({ed.program, file}, home), options);
    bool tool = measure != Measure::Cpu;
    int quietMs = tool ? kToolQuietMs : kCpuQuietMs;
    int presses = tool ? kToolPresses : kCpuPresses;
    bool ok = upAndSettled(s) && runAll(s, r.setup, quietMs);
    std::vector<double> cpu;
    std::vector<double> instructions;
    std::vector<double> calls;
    std::vector<double> written;
    for (int i = 0; i < presses && ok; ++i) {
        ok = runAll(s, r.prepare, quietMs);
        if (ok && measure == Measure::Instructions) {
            ok = callgrind("-i on", s.pid());
        }
        size_t callsBefore = measure == Measure::SystemCalls ? tracedCalls(home).size() : 0;
        Snapshot before = pty::snapshot(s.pid());
        long bytesBefore = s.bytesOut();
        ok = ok && runAll(s, r.press, quietMs);
        if (!ok) {
            break;
        }
        Snapshot after = pty::snapshot(s.pid());
        cpu.push_back((after.cpuMs - before.cpuMs) * 1000);
        written.push_back(static_cast<double>(s.bytesOut() - bytesBefore));
        if (measure == Measure::Instructions) {
            ok = callgrind("-d", s.pid()) && callgrind("-i off", s.pid());
            instructions.push_back(dumped(home, i + 1));
            ok = ok && !std::isnan(instructions.back());
        } else if (measure == Measure::SystemCalls) {
            std::vector<std::string> now = tracedCalls(home);
            calls.push_back(static_cast<double>(now.size() - callsBefore));
            result.lastCalls.clear();
            for (size_t k = callsBefore; k < now.size(); ++k) {
                result.lastCalls += (result.lastCalls.empty() ? "" : ", ") + now[k];
            }
        }
        if (ok && c.done && !c.done(s, home + "/" + file, i)) {
            std::fprintf(stderr, "%s %s %s: press %d did not do its work\n", term.c_str(), c.id,
                         ed.name.c_str(), i + 1);
            ok = false;
        }
        ok = ok && runAll(s, r.after, quietMs);
    }
    if (ok) {
        result.ok = true;
        result.cpuUs = median(cpu);
        result.bytes = median(written);
        result.instructions = instructions.empty() ? 0 : median(instructions);
        result.calls = calls.empty() ? 0 : median(calls);
    } else {
        std::fprintf(stderr, "%s %s %s: failed; the screen:\n%s", term.c_str(), c.id,
                     ed.name.c_str(), pty::screenDump(s).c_str());
    }
    if (!dumpFolder.empty()) {
        std::string base = dumpFolder + "/" + term + "-" + c.id + "-" + ed.name;
        writeWhole(base + ".out", s.output());
        if (measure == Measure::Instructions) {  // the last press, for callgrind_annotate
            writeWhole(base + ".callgrind",
                       readWhole(home + "/callgrind.out." + std::to_string(presses)));
        }
    }
    s.finish();
    return result;
}

std::vector<double> values(const std::vector<CommandResult>& rounds, double CommandResult::*field) {
    std::vector<double> out;
    for (const CommandResult& r : rounds) {
        out.push_back(r.ok ? r.*field : NAN);
    }
    return out;
}

bool wanted(const std::vector<std::string>& ids, const char* id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

std::vector<std::string> commandIds() {
    std::vector<std::string> ids;
    for (const CommandScenario& c : commandScenarios()) {
        ids.push_back(c.id);
    }
    return ids;
}

CommandResults runCommands(const std::vector<std::string>& ids,
                           const std::vector<EditorUnderTest>& editors,
                           const std::vector<std::string>& terms, int rounds,
                           const std::string& scratch, FILE* csv) {
    CommandResults results;
    std::vector<CommandScenario> all = commandScenarios();
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& term : terms) {
            for (const CommandScenario& c : all) {
                if (!wanted(ids, c.id)) {
                    continue;
                }
                for (size_t k = 0; k < editors.size(); ++k) {
                    const EditorUnderTest& ed =
                        editors[(k + static_cast<size_t>(round)) % editors.size()];
                    auto recipe = c.recipes.find(ed.name);
                    if (recipe == c.recipes.end()) {
                        continue;
                    }
                    CommandResult r = runCommand(c, recipe->second, ed, term, scratch);
                    results[term][c.id][ed.name].push_back(r);
                    if (csv != nullptr) {
                        std::fprintf(csv, "%d,%s,%s,%s,%d,,%.3f,,%.1f,,\n", round, term.c_str(),
                                     c.id, ed.name.c_str(), r.ok ? 1 : 0, r.cpuUs / 1000, r.bytes);
                    }
                }
            }
        }
    }
    return results;
}

// The tables: the measurement's figure and the bytes of a press, per editor; the targets under
// callgrind: pcpad at or below every peer that has the command, and where am I as cheap on
// 64,000 bytes as on 1,000 (within 10 %).
int printCommands(CommandResults& results, const std::vector<std::string>& ids,
                  const std::vector<EditorUnderTest>& editors,
                  const std::vector<std::string>& terms) {
    std::vector<CommandScenario> all = commandScenarios();
    bool any = std::any_of(all.begin(), all.end(),
                           [&](const CommandScenario& c) { return wanted(ids, c.id); });
    if (!any) {
        return 0;
    }
    int missed = 0;
    const char* what = measure == Measure::Instructions  ? "user-space instructions (callgrind)"
                       : measure == Measure::SystemCalls ? "system calls (strace)"
                                                         : "cpu us (schedstat)";
    double CommandResult::*field = measure == Measure::Instructions  ? &CommandResult::instructions
                                   : measure == Measure::SystemCalls ? &CommandResult::calls
                                                                     : &CommandResult::cpuUs;
    for (const std::string& term : terms) {
        for (int table = 0; table < 2; ++table) {
            std::printf(
                "\n== TERM=%s commands, %s per press (median of the presses), median "
                "(min..max) of the rounds\n%-56s",
                term.c_str(), table == 0 ? what : "bytes out", "");
            for (const EditorUnderTest& ed : editors) {
                std::printf(" | %-20s", ed.name.c_str());
            }
            std::printf("\n");
            for (const CommandScenario& c : all) {
                if (!wanted(ids, c.id)) {
                    continue;
                }
                std::printf("%-4s %-51s", c.id, c.title);
                for (const EditorUnderTest& ed : editors) {
                    auto& rounds = results[term][c.id][ed.name];
                    std::printf(
                        " | %-20s",
                        rounds.empty()
                            ? "-"
                            : spread(values(rounds, table == 0 ? field : &CommandResult::bytes),
                                     table == 0 && measure == Measure::Cpu ? 1 : 0)
                                  .c_str());
                }
                std::printf("\n");
            }
        }
        if (measure == Measure::SystemCalls) {
            for (const CommandScenario& c : all) {
                auto& by = results[term][c.id];
                if (wanted(ids, c.id) && !by["pcpad"].empty()) {
                    std::printf("  %s pcpad's last press: %s\n", c.id,
                                by["pcpad"].back().lastCalls.c_str());
                }
            }
        }
        if (measure != Measure::Instructions) {
            continue;
        }
        std::printf("\n== TERM=%s command targets (instructions, medians)\n", term.c_str());
        for (const CommandScenario& c : all) {
            auto& by = results[term][c.id];
            if (!wanted(ids, c.id) || by["pcpad"].empty()) {
                continue;
            }
            double pcpad = median(valid(values(by["pcpad"], field)));
            for (const EditorUnderTest& ed : editors) {
                if (ed.name == "pcpad" || by.count(ed.name) == 0 || by[ed.name].empty()) {
                    continue;
                }
                double peer = median(valid(values(by[ed.name], field)));
                if (std::isnan(peer)) {
                    std::printf("  %-4s %s: no figure (every run failed)\n", c.id, ed.name.c_str());
                    continue;
                }
                bool met = pcpad <= peer;
                missed += met ? 0 : 1;
                std::printf("  %-4s pcpad %10.0f  %-6s %10.0f  pcpad/%s %.2f  %s\n", c.id, pcpad,
                            ed.name.c_str(), peer, ed.name.c_str(), pcpad / peer,
                            met ? "met" : "MISSED");
            }
        }
        auto& small = results[term]["C3"]["pcpad"];
        auto& large = results[term]["C4"]["pcpad"];
        if (!small.empty() && !large.empty()) {
            double a = median(valid(values(small, field)));
            double b = median(valid(values(large, field)));
            bool met = b <= 1.1 * a;
            missed += met ? 0 : 1;
            std::printf(
                "  C3/C4 where am I: %.0f at 1,000 bytes, %.0f at 64,000 (%.2f x)  target "
                "flat (<= 1.1 x)  %s\n",
                a, b, b / a, met ? "met" : "MISSED");
        }
    }
    return missed;
}

// ---- The same screens -------------------------------------------------------------------

int compareCommandScreens(const std::string& ours, const std::string& theirs,
                          const std::string& scratch) {
    int differing = 0;
    size_t compared = 0;
    std::printf(
        "\n== The commands' screens as %s's after every key (libvterm, "
        "TERM=xterm-256color)\n",
        theirs.c_str());
    std::vector<CommandScenario> all = commandScenarios();
    // The join of the bytes table (B), which no command scenario makes.
    Recipe join = {{},
                   plus(repeated(VTERM_KEY_RIGHT, 5), {enter()}),
                   {keyStep(VTERM_KEY_BACKSPACE)},
                   {keyStep(VTERM_KEY_HOME)}};
    all.push_back({"B",
                   "Backspace joining at column 5",
                   [] { return sized(64000); },
                   {{"pcpad", join}},
                   nullptr});
    for (const CommandScenario& c : all) {
        const Recipe& r = c.recipes.at("pcpad");
        Steps steps = r.setup;
        for (int i = 0; i < kScreenPresses; ++i) {
            steps = plus(plus(plus(steps, r.prepare), r.press), r.after);
        }
        shared::TempFolder homeA("run-", scratch);
        shared::TempFolder homeB("run-", scratch);
        std::string text = c.text();
        homeA.write(fileOf(c), text);
        homeB.write(fileOf(c), text);
        Session a({ours, fileOf(c)}, pty::benchOptions("xterm-256color", homeA.path()));
        Session b({theirs, fileOf(c)}, pty::benchOptions("xterm-256color", homeB.path()));
        bool ok = upAndSettled(a) && upAndSettled(b);
        std::string why;
        bool same = ok && pty::sameScreens(a.emulator(), b.emulator(), why);
        size_t step = 0;
        for (; ok && same && step < steps.size(); ++step) {
            ok = run(a, steps[step], 30) && run(b, steps[step], 30);
            same = ok && pty::sameScreens(a.emulator(), b.emulator(), why);
            ++compared;
        }
        differing += same ? 0 : 1;
        std::string line = std::string(c.id) + " " + c.title;
        std::printf("  %-56s %4zu keys  %s\n", line.c_str(), step,
                    !ok    ? "no settled screen"
                    : same ? "the same after every key"
                           : ("DIFFER after key " + std::to_string(step) + ": " + why).c_str());
        if (!same && ok) {
            std::printf("this build:\n%sthe other:\n%s", pty::screenDump(a).c_str(),
                        pty::screenDump(b).c_str());
        }
        a.finish();
        b.finish();
    }
    std::printf("  %zu screens compared, %d scenario(s) differ\n", compared, differing);
    return differing;
}

// ---- Bytes ------------------------------------------------------------------------------

namespace {

// One action in a settled session; the minimum is built from what pcpad wrote for it and the
// screen after it, and checked through libvterm in place of pcpad's bytes.
ActionFigure measureAction(Session& s, const std::string& name, const Step& press,
                           const std::function<std::string(const std::string& wrote)>& minimum) {
    ActionFigure f;
    f.name = name;
    size_t start = s.output().size();
    run(s, press, kQuietMs);
    std::string wrote = s.output().substr(start);
    f.pcpad = static_cast<long>(wrote.size());
    f.pcpadText = visible(wrote);
    std::string hand = minimum(wrote);
    f.minimum = static_cast<long>(hand.size());
    f.minimumText = visible(hand);
    f.checked = pty::sameScreenWith(s, wrote.size(), hand, f.why);
    return f;
}

}  // namespace

std::vector<ActionFigure> runCommandByteActions(const std::string& pcpad,
                                                const std::string& scratch) {
    std::vector<ActionFigure> out;
    constexpr int kBottom = kRows - 2;  // the last text row; the status row is below
    {
        shared::TempFolder home("run-", scratch);
        home.write("text.txt", sized(64000));
        Session s({pcpad, "text.txt"}, pty::benchOptions("xterm-256color", home.path()));
        Steps split = plus(repeated(VTERM_KEY_RIGHT, 5), {enter()});
        if (upAndSettled(s) && runAll(s, split, kQuietMs)) {
            out.push_back(measureAction(
                s, "Backspace joining at column 5", keyStep(VTERM_KEY_BACKSPACE),
                [&](const std::string&) {
                    // The rows below up by one and the rest of the line written after its first
                    // five characters; or all the rows up by one and those five inserted.
                    int row = 0;
                    int column = 0;
                    pty::cursorAt(s, row, column);
                    std::string line = pty::rowText(s, 0);
                    std::string bottom =
                        cup(kBottom, 0) + pty::rowText(s, kBottom) + cup(row, column);
                    std::string below = region(1, kBottom) + "\x1b[S\x1b[r" + cup(0, column) +
                                        line.substr(static_cast<size_t>(column)) + bottom;
                    std::string all = region(0, kBottom) + "\x1b[S\x1b[r" + cup(0, 0) + "\x1b[" +
                                      std::to_string(column) + "@" +
                                      line.substr(0, static_cast<size_t>(column)) + bottom;
                    return below.size() < all.size() ? below : all;
                }));
        }
        s.finish();
    }
    {
        shared::TempFolder home("run-", scratch);
        home.write("text.txt", searchText());
        Session s({pcpad, "text.txt"}, pty::benchOptions("xterm-256color", home.path()));
        if (upAndSettled(s) && runAll(s, {fkey(8), typed(kMark), enter()}, kQuietMs)) {
            out.push_back(measureAction(
                s, "Ctrl-F8 to a match near the end", fkey(8, VTERM_MOD_CTRL),
                [&](const std::string& wrote) {
                    // What pcpad wrote, with its rows blanked one by one (erase the line, line
                    // feed) below the text's end given as one delete-lines in a scroll region.
                    int first = kBottom + 1;
                    while (first > 0 && pty::rowText(s, first - 1).empty()) {
                        --first;
                    }
                    const std::string blank = "\x1b[K\n";
                    size_t to = wrote.find(blank + blank);
                    if (first > kBottom || to == std::string::npos) {
                        return wrote;
                    }
                    size_t from = to;
                    if (from >= 2 && wrote.compare(from - 2, 2, "\r\n") == 0) {
                        from -= 2;  // the scroll region's set-up takes the cursor home
                    }
                    while (wrote.compare(to, blank.size(), blank) == 0) {
                        to += blank.size();
                    }
                    to += wrote.compare(to, 3, "\x1b[K") == 0 ? size_t{3} : size_t{0};
                    std::string lines = "\x1b[" + std::to_string(kBottom - first + 1) + "M";
                    return wrote.substr(0, from) + region(first, kBottom) + cup(first, 0) + lines +
                           "\x1b[r" + wrote.substr(to);
                }));
        }
        s.finish();
    }
    return out;
}

}  // namespace bench

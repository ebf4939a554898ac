// Measures pcpad against the editors a user would pick instead: each one runs in an 80x25
// pseudo-terminal read back through libvterm, gets a key script, and is timed and weighed.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Figures.h"
#include "Measure.h"
#include "shared/TempFolder.h"

namespace {

using figures::median;
using figures::ratioText;
using figures::roundRatios;
using figures::spread;
using figures::valid;
using pty::kColumns;
using pty::kQuietMs;
using pty::kRows;
using pty::now;
using pty::Session;
using pty::Snapshot;

// ---- The text the scenarios open ---------------------------------------------------------

// 64,000 bytes of CR LF lines of 10..79 ASCII characters. Each line starts with its own tag
// ("L0001 "), so that a line can be found on any editor's screen whatever the editor adds.
std::string benchText(size_t size, int& lines) {
    std::string text;
    unsigned x = 12345;
    auto rnd = [&x](unsigned n) {
        x = x * 1103515245u + 12345u;
        return (x >> 16) % n;
    };
    lines = 0;
    while (text.size() < size) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "L%04d ", lines + 1);
        std::string line = tag;
        size_t length = 10 + rnd(70);
        while (line.size() < length) {
            line += rnd(6) == 0 ? ' ' : static_cast<char>('a' + rnd(26));
        }
        line += "\r\n";
        if (text.size() + line.size() > size) {
            // The last line takes what is left (at least 12 bytes stay for it).
            size_t room = size - text.size();
            if (room < 14) {
                text.replace(text.size() - 2, 2, std::string(room, 'z') + "\r\n");
                break;
            }
            line = line.substr(0, room - 2) + "\r\n";
        }
        text += line;
        ++lines;
    }
    return text;
}

std::string tagOf(int line) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "L%04d ", line);
    return tag;
}

// ---- The editors -----------------------------------------------------------------------

struct EditorUnderTest {
    std::string name;
    std::string program;
    bool modal = false;                  // vim: 'i' before typing, Esc after
    std::function<void(Session&)> save;  // its own save key
};

std::vector<EditorUnderTest> allEditors(const std::string& pcpad) {
    return {
        {"pcpad", pcpad, false,
         [](Session& s) {
             pty::key(s, static_cast<VTermKey>(VTERM_KEY_FUNCTION(7)), VTERM_MOD_CTRL);
             pty::key(s, VTERM_KEY_ENTER);
         }},
        {"nano", "nano", false, [](Session& s) { pty::ctrl(s, 's'); }},
        {"vim", "vim", true,
         [](Session& s) {
             pty::text(s, ":w");
             pty::key(s, VTERM_KEY_ENTER);
         }},
        {"mg", "mg", false,
         [](Session& s) {
             pty::ctrl(s, 'x');
             pty::ctrl(s, 's');
         }},
        {"micro", "micro", false, [](Session& s) { pty::ctrl(s, 's'); }},
        {"ne", "ne", false, [](Session& s) { pty::ctrl(s, 's'); }},
    };
}

// ---- Scenarios ---------------------------------------------------------------------------

struct Result {
    bool ok = false;
    double wallMs = 0;
    double cpuMs = 0;
    long peakRssKb = 0;
    long bytes = 0;
    long writeCalls = 0;
    long masterReads = 0;
    std::string why;  // what went wrong
};

struct Workload {
    std::string text;
    int lines = 0;
    std::string folder;
};

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void writeWhole(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string dumpFolder;  // --dump: the terminal output of every run goes there

// How the one-key scenarios are measured: CPU from schedstat; or, with the editor started under
// a tool, its exact user-space instructions over the measured keys (callgrind, collecting only
// while they run) or its system calls (strace). The tools slow the editor down: each key then
// waits for a longer quiet, so that none is typed ahead of the previous one's screen.
enum class Measure { Cpu, Instructions, SystemCalls };
Measure measure = Measure::Cpu;
constexpr int kToolKeys = 40;
constexpr int kToolQuietMs = 150;

Result runScenario(const std::string& scenario, const EditorUnderTest& ed, const std::string& term,
                   const Workload& w, const std::string& scratch) {
    Result r;
    shared::TempFolder folder("run-", scratch);
    const std::string& home = folder.path();
    bool empty = scenario == "S4";
    std::string file = empty ? "empty.txt" : "text.txt";
    writeWhole(home + "/" + file, empty ? std::string() : w.text);

    double t0 = now();
    Session s({ed.program, file}, pty::benchOptions(term, home));
    if (!s.started()) {
        r.why = "no pty";
        return r;
    }
    auto firstScreen = [&] {
        return empty ? s.bytesOut() > 0
                     : pty::screenHas(s, tagOf(1)) && pty::screenHas(s, tagOf(18));
    };
    // S1 is the start-up itself; the others start measuring once the first screen is up.
    double readyAt = 0;
    bool up = pty::settle(s, firstScreen, t0, readyAt);
    Snapshot before{};
    long bytesBefore = 0;
    long readsBefore = 0;
    double phaseStart = t0;
    if (up && scenario != "S1") {
        before = pty::snapshot(s.pid());
        s.forgetOutput();
        bytesBefore = s.bytesOut();
        readsBefore = s.readsOut();
        phaseStart = now();
    }
    bool done = up;
    if (up && scenario == "S2") {
        pty::key(s, VTERM_KEY_PAGEDOWN, VTERM_MOD_NONE, w.lines / 18 + 3);
        std::string last = tagOf(w.lines);
        done = pty::settle(
            s, [&] { return pty::screenHas(s, last); }, phaseStart, readyAt);
    } else if (up && scenario == "S3") {
        pty::key(s, VTERM_KEY_DOWN, VTERM_MOD_NONE, 1000);
        std::string target = tagOf(1001);
        done = pty::settle(
            s, [&] { return pty::cursorRowHas(s, target); }, phaseStart, readyAt);
    } else if (up && scenario == "S4") {
        if (ed.modal) {
            pty::text(s, "i");
        }
        // 100 bursts of 50 printable characters; each burst ends with Enter, so that the
        // lines stay within the width on every editor.
        for (int b = 0; b < 100 && done; ++b) {
            char burst[64];
            std::snprintf(burst, sizeof burst, "w%03d ", b);
            std::string t = burst;
            while (t.size() < 50) {
                t += static_cast<char>('a' + (t.size() * 7 + static_cast<size_t>(b)) % 26);
            }
            pty::text(s, t);
            pty::key(s, VTERM_KEY_ENTER);
            done = pty::settle(
                s, [&] { return pty::screenHas(s, t); }, phaseStart, readyAt,
                b == 99 ? kQuietMs : 0);
        }
    } else if (up && scenario == "S5") {
        if (ed.modal) {
            pty::text(s, "i");
        }
        pty::text(s, "x");
        if (ed.modal) {
            pty::key(s, VTERM_KEY_ESCAPE);
        }
        ed.save(s);
        std::string path = home + "/" + file;
        std::string wanted = "x" + tagOf(1);
        done = pty::settle(
            s, [&] { return readWhole(path).compare(0, wanted.size(), wanted) == 0; }, phaseStart,
            readyAt);
    }
    if (done) {
        Snapshot after = pty::snapshot(s.pid());
        r.ok = true;
        // Until the expected state was there and the last byte of output had come, whichever
        // was later.
        r.wallMs = (std::max(s.lastOutput(), readyAt) - phaseStart) * 1000;
        r.cpuMs = after.cpuMs - before.cpuMs;
        r.peakRssKb = after.peakRssKb;
        r.bytes = s.bytesOut() - bytesBefore;
        r.writeCalls = after.writeCalls - before.writeCalls;
        r.masterReads = s.readsOut() - readsBefore;
    } else {
        r.why = s.ended() ? "the editor ended" : up ? "no settled screen" : "no first screen";
        std::fprintf(stderr, "%s %s %s: %s; the screen:\n%s", term.c_str(), scenario.c_str(),
                     ed.name.c_str(), r.why.c_str(), pty::screenDump(s).c_str());
    }
    if (!dumpFolder.empty()) {
        writeWhole(dumpFolder + "/" + term + "-" + scenario + "-" + ed.name + ".out", s.output());
    }
    s.finish();
    return r;
}

// ---- One key at a time ----------------------------------------------------------------------
//
// Each key is sent once the previous key's effect is on the screen (all input read, some output
// since the key, then the output quiet for kKeyQuietMs), the way a person types. K1..K5 open the
// benchmark text; L1..L3 one line of 65,000 bytes (LF-only lines read as bytes: one line to
// pcpad). The floor is `echo`, a raw program that only writes back what it reads.

constexpr int kKeyQuietMs = 5;

struct KeyScenario {
    const char* id;
    const char* title;
    bool longLine;
    int keys;                                         // measured keys
    std::function<void(Session&, bool modal)> setup;  // not measured
    std::function<void(Session&, int i)> press;       // the i-th measured key
};

std::vector<KeyScenario> keyScenarios() {
    using pty::key;
    return {
        {"K1", "type x mid-line / Backspace", false, 100,
         [](Session& s, bool modal) {
             key(s, VTERM_KEY_DOWN, VTERM_MOD_NONE, 5);
             key(s, VTERM_KEY_RIGHT, VTERM_MOD_NONE, 5);
             if (modal) {
                 pty::text(s, "i");
             }
         },
         [](Session& s, int i) {
             if (i % 2 == 0) {
                 pty::text(s, "x");
             } else {
                 key(s, VTERM_KEY_BACKSPACE);
             }
         }},
        {"K2", "Down / Up within the screen", false, 100,
         [](Session& s, bool) { key(s, VTERM_KEY_DOWN, VTERM_MOD_NONE, 8); },
         [](Session& s, int i) { key(s, i % 2 == 0 ? VTERM_KEY_DOWN : VTERM_KEY_UP); }},
        {"K3", "Down on the bottom row (scroll)", false, 100,
         [](Session& s, bool) { key(s, VTERM_KEY_DOWN, VTERM_MOD_NONE, 30); },
         [](Session& s, int) { key(s, VTERM_KEY_DOWN); }},
        {"K4", "PgDn", false, 40, [](Session&, bool) {},
         [](Session& s, int) { key(s, VTERM_KEY_PAGEDOWN); }},
        {"K5", "Enter at a line's end / Backspace joining", false, 100,
         [](Session& s, bool modal) {
             key(s, VTERM_KEY_DOWN, VTERM_MOD_NONE, 5);
             if (modal) {
                 pty::text(s, "A");
             } else {
                 key(s, VTERM_KEY_END);
             }
         },
         [](Session& s, int i) { key(s, i % 2 == 0 ? VTERM_KEY_ENTER : VTERM_KEY_BACKSPACE); }},
        {"L1", "65,000-byte line: Left at its end", true, 100,
         [](Session& s, bool) { key(s, VTERM_KEY_END); },
         [](Session& s, int) { key(s, VTERM_KEY_LEFT); }},
        {"L2", "65,000-byte line: type x / Backspace at its end", true, 100,
         [](Session& s, bool) { key(s, VTERM_KEY_END); },
         [](Session& s, int i) {
             if (i % 2 == 0) {
                 pty::text(s, "x");
             } else {
                 key(s, VTERM_KEY_BACKSPACE);
             }
         }},
        {"L3", "65,000-byte line: PgDn (moves nothing)", true, 100, [](Session&, bool) {},
         [](Session& s, int) { key(s, VTERM_KEY_PAGEDOWN); }},
    };
}

// 65,000 bytes of LF-only lines: one line to pcpad, which breaks lines at CR LF only.
std::string longLineText() {
    std::string text;
    unsigned x = 777;
    while (text.size() < 65000) {
        x = x * 1103515245u + 12345u;
        unsigned r = (x >> 16) % 64;
        text += r == 0 ? '\n' : r < 8 ? ' ' : static_cast<char>('a' + r % 26);
    }
    text.resize(65000);
    return text;
}

struct KeyResult {
    bool ok = false;
    double cpuUsPerKey = 0;
    double bytesPerKey = 0;
    double wallMsPerKey = 0;
    double instructionsPerKey = 0;  // --measure instructions
    double callsPerKey = 0;         // --measure syscalls
    std::string lastKeyCalls;       // the system calls of the last key, by name
};

// The command that starts `program` under the tool of the measurement.
std::vector<std::string> underTool(const std::vector<std::string>& argv, const std::string& home) {
    std::vector<std::string> out;
    if (measure == Measure::Instructions) {
        out = {"valgrind", "--tool=callgrind", "--instr-atstart=no",
               "--callgrind-out-file=" + home + "/callgrind.out"};
    } else if (measure == Measure::SystemCalls) {
        out = {"strace", "-qq", "-o", home + "/strace.out"};
    }
    out.insert(out.end(), argv.begin(), argv.end());
    return out;
}

bool runQuietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// The instructions callgrind counted since collection was turned on: its dump's summary.
double dumpedInstructions(pid_t pid, const std::string& home) {
    if (!runQuietly("callgrind_control -d " + std::to_string(pid))) {
        return NAN;
    }
    for (int tries = 0; tries < 50; ++tries) {
        for (const std::string& line : linesOf(readWhole(home + "/callgrind.out.1"))) {
            if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0) {
                return std::atof(line.c_str() + line.find(':') + 1);
            }
        }
        usleep(100 * 1000);
    }
    return NAN;
}

// The system calls strace wrote so far, less the signals and exits it notes among them.
std::vector<std::string> tracedCalls(const std::string& home) {
    std::vector<std::string> calls;
    for (const std::string& line : linesOf(readWhole(home + "/strace.out"))) {
        if (!line.empty() && line[0] != '-' && line[0] != '+') {
            calls.push_back(line.substr(0, line.find('(')));
        }
    }
    return calls;
}

KeyResult runKeyScenario(const KeyScenario& k, const EditorUnderTest& ed, const std::string& term,
                         const Workload& w, const std::string& scratch) {
    KeyResult r;
    shared::TempFolder folder("run-", scratch);
    const std::string& home = folder.path();
    // Counted instructions take every byte of a 64 KiB move as one, though the move costs well
    // under a microsecond: there the keys that move the rest of the text (K1, K5) edit a text
    // of 2,000 bytes.
    bool smallText = measure == Measure::Instructions &&
                     (std::string(k.id) == "K1" || std::string(k.id) == "K5");
    int lines = 0;
    writeWhole(home + "/text.txt", k.longLine  ? longLineText()
                                   : smallText ? benchText(2000, lines)
                                               : w.text);
    double t0 = now();
    std::vector<std::string> command = {ed.program, ed.name == "echo+poll" ? "poll" : "text.txt"};
    if (k.longLine && ed.name == "pcpad") {
        // As bytes: read as an LF file, its line ends would make it CR LF lines, and too big.
        command.insert(command.begin() + 1, "--exact");
    }
    std::vector<std::string> argv = underTool(command, home);
    int keys = measure == Measure::Cpu ? k.keys : std::min(k.keys, kToolKeys);
    int quietMs = measure == Measure::Cpu ? kKeyQuietMs : kToolQuietMs;
    Session s(argv, pty::benchOptions(term, home));
    if (!s.started()) {
        return r;
    }
    double readyAt = 0;
    bool isEcho = ed.name.rfind("echo", 0) == 0;
    auto firstScreen = [&] { return s.bytesOut() > 0 || isEcho; };
    bool ok = pty::settle(s, firstScreen, t0, readyAt);
    if (ok) {
        k.setup(s, ed.modal);
        ok = pty::settle(
            s, [] { return true; }, now(), readyAt);
    }
    if (ok && measure == Measure::Instructions) {
        ok = runQuietly("callgrind_control -i on " + std::to_string(s.pid()));
    }
    size_t callsBefore = measure == Measure::SystemCalls ? tracedCalls(home).size() : 0;
    size_t lastKeyFrom = callsBefore;
    Snapshot before = pty::snapshot(s.pid());
    long bytesBefore = s.bytesOut();
    double start = now();
    s.forgetOutput();
    for (int i = 0; i < keys && ok; ++i) {
        long sentAt = s.bytesOut();
        if (i + 1 == keys && measure == Measure::SystemCalls) {
            lastKeyFrom = tracedCalls(home).size();
        }
        k.press(s, i);
        // On the long line a key may change nothing on the screen: all input read and quiet.
        ok = pty::settle(
            s, [&] { return k.longLine || s.bytesOut() > sentAt; }, now(), readyAt, quietMs);
    }
    // The last key's work done before the figures are taken.
    ok = ok && pty::settle(
                   s, [] { return true; }, now(), readyAt);
    if (ok) {
        Snapshot after = pty::snapshot(s.pid());
        r.ok = true;
        r.cpuUsPerKey = (after.cpuMs - before.cpuMs) * 1000 / keys;
        r.bytesPerKey = static_cast<double>(s.bytesOut() - bytesBefore) / keys;
        r.wallMsPerKey = (s.lastOutput() - start) * 1000 / keys;
        if (measure == Measure::Instructions) {
            r.instructionsPerKey = dumpedInstructions(s.pid(), home) / keys;
            r.ok = !std::isnan(r.instructionsPerKey);
            if (!dumpFolder.empty()) {  // for callgrind_annotate
                writeWhole(dumpFolder + "/" + term + "-" + k.id + "-" + ed.name + ".callgrind",
                           readWhole(home + "/callgrind.out.1"));
            }
        } else if (measure == Measure::SystemCalls) {
            std::vector<std::string> calls = tracedCalls(home);
            r.callsPerKey = static_cast<double>(calls.size() - callsBefore) / keys;
            for (size_t i = lastKeyFrom; i < calls.size(); ++i) {
                r.lastKeyCalls += (r.lastKeyCalls.empty() ? "" : ", ") + calls[i];
            }
        }
    } else {
        std::fprintf(stderr, "%s %s %s: no settled screen; the screen:\n%s", term.c_str(), k.id,
                     ed.name.c_str(), pty::screenDump(s).c_str());
    }
    if (!dumpFolder.empty()) {
        writeWhole(dumpFolder + "/" + term + "-" + k.id + "-" + ed.name + ".out", s.output());
    }
    s.finish();
    return r;
}

struct Series {
    std::vector<Result> rounds;  // one per round, failed ones included
};

std::vector<double> values(const Series& s, double Result::*field) {
    std::vector<double> out;
    for (const Result& r : s.rounds) {
        out.push_back(r.ok ? r.*field : NAN);
    }
    return out;
}
std::vector<double> values(const Series& s, long Result::*field) {
    std::vector<double> out;
    for (const Result& r : s.rounds) {
        out.push_back(r.ok ? static_cast<double>(r.*field) : NAN);
    }
    return out;
}

std::vector<std::string> split(const std::string& s, char by) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, by);) {
        if (!part.empty()) {
            out.push_back(part);
        }
    }
    return out;
}

struct Metric {
    const char* name;
    std::function<std::vector<double>(const Series&)> get;
    int decimals;
};

// ---- Bytes per action ---------------------------------------------------------------------
//
// What pcpad writes for single actions on the benchmark text under TERM=xterm-256color, next to
// a shorter sequence built by hand for the same change; both are checked through libvterm: the
// hand-built one, in place of pcpad's, must give the same cells and cursor.

std::string cup(int row, int column) {  // 0-based, as the shortest CUP writes it
    std::string out = "\x1b[";
    if (row != 0 || column != 0) {
        out += std::to_string(row + 1);
    }
    if (column != 0) {
        out += ";" + std::to_string(column + 1);
    }
    return out + "H";
}

std::string region(int top, int bottom) {  // 0-based rows, both included
    return "\x1b[" + std::to_string(top + 1) + ";" + std::to_string(bottom + 1) + "r";
}

// After `text` was written from the start of the bottom row: the shortest way back to where
// the terminal's cursor is now.
std::string backToCursor(Session& s, const std::string& text) {
    int row = 0;
    int column = 0;
    pty::cursorAt(s, row, column);
    return column == static_cast<int>(text.size()) ? "" : column == 0 ? "\r" : cup(row, column);
}

struct ActionFigure {
    std::string name;
    long pcpad = 0;
    long minimum = 0;
    bool checked = false;
    std::string why;
    std::string minimumText;
    std::string pcpadText;
};

std::string visible(const std::string& bytes) {
    std::string out;
    for (char byte : bytes) {
        auto c = static_cast<unsigned char>(byte);
        if (c == 0x1b) {
            out += "\\e";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\b') {
            out += "\\b";
        } else if (c < 0x20) {
            out += "^" + std::string(1, static_cast<char>(c + 0x40));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

struct Before {
    int row = 0;
    int column = 0;
};

// One action in a running session: settled before and after; the minimum is built from the
// cursor before and the screen after.
ActionFigure measureAction(Session& s, const std::string& name, const std::function<void()>& press,
                           const std::function<std::string(const Before&)>& minimum) {
    ActionFigure f;
    f.name = name;
    double readyAt = 0;
    pty::settle(
        s, [] { return true; }, now(), readyAt);
    Before b;
    pty::cursorAt(s, b.row, b.column);
    size_t start = s.output().size();
    press();
    pty::settle(
        s, [] { return true; }, now(), readyAt);
    f.pcpad = static_cast<long>(s.output().size() - start);
    f.pcpadText = visible(s.output().substr(start));
    std::string hand = minimum(b);
    f.minimum = static_cast<long>(hand.size());
    f.minimumText = visible(hand);
    f.checked = pty::sameScreenWith(s, s.output().size() - start, hand, f.why);
    return f;
}

std::vector<ActionFigure> runByteActions(const std::string& pcpad, const Workload& w,
                                         const std::string& scratch) {
    std::vector<ActionFigure> out;
    constexpr int kBottom = kRows - 2;  // the last text row; the status row is below
    auto up = [&](Session& s) {
        double readyAt = 0;
        return s.started() && pty::settle(
                                  s, [&] { return pty::screenHas(s, tagOf(18)); }, now(), readyAt);
    };
    {
        shared::TempFolder home("run-", scratch);
        home.write("text.txt", w.text);
        Session s({pcpad, "text.txt"}, pty::benchOptions("xterm-256color", home.path()));
        if (up(s)) {
            pty::key(s, VTERM_KEY_DOWN, VTERM_MOD_NONE, 5);
            pty::key(s, VTERM_KEY_END);
            out.push_back(measureAction(
                s, "Enter at a line's end (row 6)", [&] { pty::key(s, VTERM_KEY_ENTER); },
                [&](const Before& b) {
                    // The rows below move down in a region of their own; the cursor goes to
                    // the new row.
                    int r = b.row + 1;
                    return region(r, kBottom) + cup(r, 0) + "\x1bM\x1b[r" + cup(r, 0);
                }));
            out.push_back(measureAction(
                s, "Backspace joining lines", [&] { pty::key(s, VTERM_KEY_BACKSPACE); },
                [&](const Before& b) {
                    int row = 0;
                    int column = 0;
                    pty::cursorAt(s, row, column);
                    return region(b.row, kBottom) + cup(kBottom, 0) + "\n\x1b[r" + cup(kBottom, 0) +
                           pty::rowText(s, kBottom) + cup(row, column);
                }));
            pty::key(s, VTERM_KEY_HOME);
            pty::key(s, VTERM_KEY_RIGHT, VTERM_MOD_NONE, 5);
            out.push_back(measureAction(
                s, "type x mid-line", [&] { pty::text(s, "x"); },
                [](const Before&) { return std::string("\x1b[@x"); }));
            out.push_back(measureAction(
                s, "Backspace mid-line", [&] { pty::key(s, VTERM_KEY_BACKSPACE); },
                [](const Before&) { return std::string("\b\x1b[P"); }));
            out.push_back(measureAction(
                s, "Down within the screen", [&] { pty::key(s, VTERM_KEY_DOWN); },
                [](const Before&) { return std::string("\n"); }));
            out.push_back(measureAction(
                s, "Up within the screen", [&] { pty::key(s, VTERM_KEY_UP); },
                [](const Before&) { return std::string("\x1bM"); }));
        }
        s.finish();
    }
    {
        shared::TempFolder home("run-", scratch);
        home.write("text.txt", w.text);
        Session s({pcpad, "text.txt"}, pty::benchOptions("xterm-256color", home.path()));
        if (up(s)) {
            pty::key(s, VTERM_KEY_DOWN, VTERM_MOD_NONE, kBottom);
            out.push_back(measureAction(
                s, "Down on the bottom row", [&] { pty::key(s, VTERM_KEY_DOWN); },
                [&](const Before&) {
                    // The text rows up by one (LF at the region's bottom), the new row written.
                    std::string text = pty::rowText(s, kBottom);
                    std::string back = backToCursor(s, text);
                    return region(0, kBottom) + cup(kBottom, 0) + "\n\x1b[r" + cup(kBottom, 0) +
                           text + back;
                }));
            out.push_back(measureAction(
                s, "Down on the bottom row (SU)", [&] { pty::key(s, VTERM_KEY_DOWN); },
                [&](const Before&) {
                    // The same with CSI S, which scrolls the region without a move to its
                    // bottom: on the terminals that know it.
                    std::string text = pty::rowText(s, kBottom);
                    std::string back = backToCursor(s, text);
                    return region(0, kBottom) + "\x1b[S\x1b[r" + cup(kBottom, 0) + text + back;
                }));
        }
        s.finish();
    }
    {
        shared::TempFolder home("run-", scratch);
        home.write("text.txt", w.text);
        Session s({pcpad, "text.txt"}, pty::benchOptions("xterm-256color", home.path()));
        if (up(s)) {
            pty::key(s, VTERM_KEY_RIGHT, VTERM_MOD_NONE, 10);
            out.push_back(measureAction(
                s, "Enter mid-line (line 1, col 10)", [&] { pty::key(s, VTERM_KEY_ENTER); },
                [&](const Before& b) {
                    // All the rows down by one (CSI T in the region): the line's start written
                    // again on the blank row, its first characters deleted from the row below.
                    return region(0, kBottom) + "\x1b[T\x1b[r" + cup(0, 0) + pty::rowText(s, 0) +
                           "\r\n\x1b[" + std::to_string(b.column) + "P";
                }));
            out.push_back(measureAction(
                s, "Backspace joining line 2 into 1", [&] { pty::key(s, VTERM_KEY_BACKSPACE); },
                [&](const Before&) {
                    // The rows below up by one (CSI S), the joined part written; or all the rows
                    // up by one and the first line's characters inserted: the shorter.
                    int row = 0;
                    int column = 0;
                    pty::cursorAt(s, row, column);
                    std::string joined = pty::rowText(s, 0);
                    std::string bottom =
                        cup(kBottom, 0) + pty::rowText(s, kBottom) + cup(row, column);
                    std::string below = region(1, kBottom) + "\x1b[S\x1b[r" + cup(0, column) +
                                        joined.substr(static_cast<size_t>(column)) + bottom;
                    std::string all = region(0, kBottom) + "\x1b[S\x1b[r" + cup(0, 0) + "\x1b[" +
                                      std::to_string(column) + "@" +
                                      joined.substr(0, static_cast<size_t>(column)) + bottom;
                    return below.size() < all.size() ? below : all;
                }));
            std::vector<std::string> rows;
            out.push_back(measureAction(
                s, "Ctrl-Right (8 columns sideways)",
                [&] {
                    for (int r = 0; r <= kBottom; ++r) {
                        rows.push_back(pty::rowText(s, r));
                    }
                    pty::key(s, VTERM_KEY_RIGHT, VTERM_MOD_CTRL);
                },
                [&](const Before& b) {
                    // Eight characters deleted at the start of every row, a line feed between.
                    std::string hand = b.row != 0 ? cup(0, 0) : b.column != 0 ? "\r" : "";
                    for (int r = 0; r <= kBottom; ++r) {
                        std::string now = pty::rowText(s, r);
                        const std::string& was = rows[static_cast<size_t>(r)];
                        hand += r == 0 ? "" : "\n";
                        if (now == (was.size() > 8 ? was.substr(8) : "")) {
                            hand += now.empty() && was.empty() ? "" : "\x1b[8P";
                        } else {
                            hand += now + "\x1b[K\r";
                        }
                    }
                    int row = 0;
                    int column = 0;
                    pty::cursorAt(s, row, column);
                    return hand + cup(row, column);
                }));
        }
        s.finish();
    }
    return out;
}

// ---- The same screens as another build ----------------------------------------------------
//
// Key sequences typed into this pcpad and into another build (the one a change started from)
// side by side, a key at a time, and the two screens compared through libvterm after every key:
// cells, colours, attributes and the cursor.

using Step = std::function<void(Session&)>;

void repeat(std::vector<Step>& steps, VTermKey k, int times, VTermModifier mod = VTERM_MOD_NONE) {
    for (int i = 0; i < times; ++i) {
        steps.push_back([k, mod](Session& s) { pty::key(s, k, mod); });
    }
}

// Movement and editing keys over the whole text: scrolls by a row and by pages both ways,
// splits and joins at a line's start, middle and end, the sideways scroll, typing.
std::vector<Step> mixedSteps() {
    std::vector<Step> steps;
    repeat(steps, VTERM_KEY_DOWN, 30);
    repeat(steps, VTERM_KEY_PAGEDOWN, 3);
    repeat(steps, VTERM_KEY_UP, 30);
    repeat(steps, VTERM_KEY_PAGEUP, 2);
    repeat(steps, VTERM_KEY_RIGHT, 10);
    for (VTermKey k : {VTERM_KEY_ENTER, VTERM_KEY_BACKSPACE, VTERM_KEY_END, VTERM_KEY_ENTER,
                       VTERM_KEY_BACKSPACE, VTERM_KEY_HOME, VTERM_KEY_ENTER, VTERM_KEY_BACKSPACE,
                       VTERM_KEY_ENTER, VTERM_KEY_UP, VTERM_KEY_END, VTERM_KEY_DEL}) {
        repeat(steps, k, 1);
    }
    repeat(steps, VTERM_KEY_RIGHT, 3, VTERM_MOD_CTRL);
    repeat(steps, VTERM_KEY_DOWN, 25);
    repeat(steps, VTERM_KEY_LEFT, 3, VTERM_MOD_CTRL);
    for (const char* typed : {"a", "b", "c"}) {
        steps.push_back([typed](Session& s) { pty::text(s, typed); });
    }
    repeat(steps, VTERM_KEY_BACKSPACE, 3);
    repeat(steps, VTERM_KEY_PAGEDOWN, 1, VTERM_MOD_CTRL);
    repeat(steps, VTERM_KEY_UP, 5);
    repeat(steps, VTERM_KEY_ENTER, 3);
    repeat(steps, VTERM_KEY_BACKSPACE, 3);
    repeat(steps, VTERM_KEY_PAGEUP, 3);
    repeat(steps, VTERM_KEY_PAGEUP, 1, VTERM_MOD_CTRL);
    repeat(steps, VTERM_KEY_DOWN, 24);
    for (int i = 0; i < 20; ++i) {
        repeat(steps, i % 2 == 0 ? VTERM_KEY_ENTER : VTERM_KEY_BACKSPACE, 1);
        repeat(steps, VTERM_KEY_DOWN, 1);
    }
    return steps;
}

// Runs each sequence in both builds; prints what was compared, and the first difference.
int compareScreens(const std::string& ours, const std::string& theirs, const Workload& w,
                   const std::string& scratch) {
    std::vector<std::pair<std::string, std::vector<Step>>> sequences;
    std::vector<Step> pages;
    repeat(pages, VTERM_KEY_PAGEDOWN, w.lines / 18 + 3);
    sequences.emplace_back("S2 PgDn to the end", pages);
    for (const KeyScenario& k : keyScenarios()) {
        if (k.longLine) {
            continue;
        }
        std::vector<Step> steps = {[&k](Session& s) { k.setup(s, false); }};
        for (int i = 0; i < k.keys; ++i) {
            steps.push_back([&k, i](Session& s) { k.press(s, i); });
        }
        sequences.emplace_back(std::string(k.id) + " " + k.title, steps);
    }
    sequences.emplace_back("mixed movement and editing", mixedSteps());
    int differing = 0;
    size_t compared = 0;
    std::printf("\n== The same screens as %s after every key (libvterm, TERM=xterm-256color)\n",
                theirs.c_str());
    for (auto& [name, steps] : sequences) {
        shared::TempFolder homeA("run-", scratch);
        shared::TempFolder homeB("run-", scratch);
        homeA.write("text.txt", w.text);
        homeB.write("text.txt", w.text);
        Session a({ours, "text.txt"}, pty::benchOptions("xterm-256color", homeA.path()));
        Session b({theirs, "text.txt"}, pty::benchOptions("xterm-256color", homeB.path()));
        double readyAt = 0;
        auto up = [&](Session& s) {
            return pty::settle(
                s, [&] { return pty::screenHas(s, tagOf(18)); }, now(), readyAt);
        };
        bool ok = a.started() && b.started() && up(a) && up(b);
        std::string why;
        size_t step = 0;
        bool same = ok && pty::sameScreens(a.emulator(), b.emulator(), why);
        for (; ok && same && step < steps.size(); ++step) {
            steps[step](a);
            steps[step](b);
            ok = pty::settle(
                     a, [] { return true; }, now(), readyAt, 30) &&
                 pty::settle(
                     b, [] { return true; }, now(), readyAt, 30);
            same = ok && pty::sameScreens(a.emulator(), b.emulator(), why);
            ++compared;
        }
        differing += same ? 0 : 1;
        std::printf("  %-48s %4zu keys  %s\n", name.c_str(), step,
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
    std::printf("  %zu screens compared, %d sequence(s) differ\n", compared, differing);
    return differing;
}

int printByteActions(const std::vector<ActionFigure>& figures) {
    int missed = 0;
    std::printf(
        "\n== TERM=xterm-256color bytes per action, pcpad against a hand-built shorter "
        "sequence (checked through libvterm)\n");
    std::printf("%-32s | %6s | %7s | %6s | %-10s | %s\n", "action", "pcpad", "minimum", "ratio",
                "libvterm", "the minimum");
    for (const ActionFigure& f : figures) {
        double ratio =
            f.minimum > 0 ? static_cast<double>(f.pcpad) / static_cast<double>(f.minimum) : 0;
        bool met =
            f.checked && static_cast<double>(f.pcpad) <= 1.05 * static_cast<double>(f.minimum);
        missed += met || !f.checked ? 0 : 1;
        std::printf("%-32s | %6ld | %7ld | %6.2f | %-10s | %s  %s\n", f.name.c_str(), f.pcpad,
                    f.minimum, ratio, f.checked ? "same cells" : f.why.c_str(),
                    f.minimumText.c_str(),
                    met         ? "met"
                    : f.checked ? "MISSED"
                                : "(no minimum)");
        if (!met) {
            std::printf("%-32s   pcpad wrote: %s\n", "", f.pcpadText.c_str());
        }
    }
    return missed;
}

using KeyResults =
    std::map<std::string, std::map<std::string, std::map<std::string, std::vector<KeyResult>>>>;

std::vector<double> keyValues(const std::vector<KeyResult>& rounds, double KeyResult::*field) {
    std::vector<double> out;
    for (const KeyResult& r : rounds) {
        out.push_back(r.ok ? r.*field : NAN);
    }
    return out;
}

// The table of a measurement under a tool: instructions or system calls per key of every
// editor, pcpad against each peer (the counts are exact: the rounds agree but for the odd
// read that takes two keys at once); the target is pcpad at or below every peer, and three
// system calls a key (the read, the poll that waits, the write).
int printToolTable(KeyResults& results, const std::vector<KeyScenario>& keyed,
                   const std::vector<EditorUnderTest>& editors,
                   const std::vector<std::string>& terms) {
    bool instructions = measure == Measure::Instructions;
    double KeyResult::*field =
        instructions ? &KeyResult::instructionsPerKey : &KeyResult::callsPerKey;
    int missed = 0;
    for (const std::string& term : terms) {
        std::printf(
            "\n== TERM=%s one key at a time, %s per key (%s, %d keys), median (min..max)\n"
            "%-48s",
            term.c_str(), instructions ? "user-space instructions" : "system calls",
            instructions ? "callgrind" : "strace", kToolKeys, "");
        for (const EditorUnderTest& ed : editors) {
            std::printf(" | %-20s", ed.name.c_str());
        }
        std::printf("\n");
        for (const KeyScenario& k : keyed) {
            std::printf("%s %-45s", k.id, k.title);
            for (const EditorUnderTest& ed : editors) {
                auto& rounds = results[term][k.id][ed.name];
                std::printf(" | %-20s",
                            rounds.empty() ? "-" : spread(keyValues(rounds, field), 1).c_str());
            }
            std::printf("\n");
        }
        for (const KeyScenario& k : keyed) {
            auto& by = results[term][k.id];
            if (by.count("pcpad") == 0 || by["pcpad"].empty()) {
                continue;
            }
            double pcpad = median(valid(keyValues(by["pcpad"], field)));
            if (!instructions) {
                bool met = pcpad <= 3;
                missed += met ? 0 : 1;
                std::printf("  %s pcpad %.2f calls a key (the last: %s)  target 3  %s\n", k.id,
                            pcpad, by["pcpad"].back().lastKeyCalls.c_str(), met ? "met" : "MISSED");
                continue;
            }
            for (const EditorUnderTest& ed : editors) {
                if (ed.name == "pcpad" || ed.name.rfind("echo", 0) == 0 || by.count(ed.name) == 0) {
                    continue;
                }
                double peer = median(valid(keyValues(by[ed.name], field)));
                bool met = pcpad <= peer;
                missed += met ? 0 : 1;
                std::printf("  %s pcpad %9.0f  %-6s %9.0f  pcpad/%s %.2f  %s\n", k.id, pcpad,
                            ed.name.c_str(), peer, ed.name.c_str(), pcpad / peer,
                            met ? "met" : "MISSED");
            }
        }
    }
    return missed;
}

// The one-key tables: CPU and bytes per key of every editor, pcpad against the echo floor and
// the peers, and the targets (CPU <= 1.25x the floor, below every peer; on the long line at most
// 20 us above the floor).
int printKeyTables(KeyResults& results, const std::vector<KeyScenario>& keyed,
                   const std::vector<EditorUnderTest>& editors,
                   const std::vector<std::string>& terms) {
    if (keyed.empty()) {
        return 0;
    }
    int missed = 0;
    for (const std::string& term : terms) {
        for (const char* what : {"cpu us per key", "bytes per key"}) {
            bool cpu = what[0] == 'c';
            std::printf(
                "\n== TERM=%s one key at a time, waiting for its effect: %s, median "
                "(min..max)\n%-48s",
                term.c_str(), what, "");
            for (const EditorUnderTest& ed : editors) {
                std::printf(" | %-20s", ed.name == "echo" ? "echo floor" : ed.name.c_str());
            }
            std::printf("\n");
            for (const KeyScenario& k : keyed) {
                std::printf("%s %-45s", k.id, k.title);
                for (const EditorUnderTest& ed : editors) {
                    auto& rounds = results[term][k.id][ed.name];
                    std::printf(" | %-20s",
                                rounds.empty()
                                    ? "-"
                                    : spread(keyValues(rounds, cpu ? &KeyResult::cpuUsPerKey
                                                                   : &KeyResult::bytesPerKey),
                                             1)
                                          .c_str());
                }
                std::printf("\n");
            }
        }
        auto& byId = results[term];
        std::printf("\n== TERM=%s one-key targets (medians)\n", term.c_str());
        for (const KeyScenario& k : keyed) {
            auto& by = byId[k.id];
            if (by.count("pcpad") == 0) {
                continue;
            }
            std::vector<double> ours = keyValues(by["pcpad"], &KeyResult::cpuUsPerKey);
            double pcpad = median(valid(ours));
            if (k.longLine) {
                // The key's own work: what it costs above the floor of the same run.
                double floor = by.count("echo") != 0
                                   ? median(valid(keyValues(by["echo"], &KeyResult::cpuUsPerKey)))
                                   : 0;
                bool met = pcpad - floor <= 20;
                missed += met ? 0 : 1;
                std::printf(
                    "  %s pcpad %7.1f us, %5.1f us above the floor  limit 20 us above it  %s\n",
                    k.id, pcpad, pcpad - floor, met ? "met" : "MISSED");
                continue;
            }
            if (by.count("echo") != 0) {
                std::vector<double> floor = keyValues(by["echo"], &KeyResult::cpuUsPerKey);
                double limit = 1.25 * median(valid(floor));
                bool met = pcpad <= limit;
                missed += met ? 0 : 1;
                std::printf(
                    "  %s pcpad %7.1f us  limit %7.1f us (1.25x floor)  pcpad/floor per "
                    "round %s  %s\n",
                    k.id, pcpad, limit, ratioText(roundRatios(ours, floor)).c_str(),
                    met ? "met" : "MISSED");
            }
            double best = INFINITY;
            std::string who;
            for (const EditorUnderTest& ed : editors) {
                if (ed.name == "pcpad" || ed.name.rfind("echo", 0) == 0 || by.count(ed.name) == 0) {
                    continue;
                }
                double v = median(valid(keyValues(by[ed.name], &KeyResult::cpuUsPerKey)));
                if (!std::isnan(v) && v < best) {
                    best = v;
                    who = ed.name;
                }
            }
            if (!who.empty()) {
                bool met = pcpad < best;
                missed += met ? 0 : 1;
                std::printf("  %s pcpad %7.1f us  best peer %7.1f us (%s)  %s\n", k.id, pcpad, best,
                            who.c_str(), met ? "met" : "MISSED");
                // Round by round, each pcpad run beside the peer's of the same round: the
                // machine's drift between rounds cancels out.
                std::vector<double> ratios =
                    roundRatios(ours, keyValues(by[who], &KeyResult::cpuUsPerKey));
                bool perRound = median(ratios) <= 1.0;
                missed += perRound ? 0 : 1;
                std::printf("  %s pcpad/%s per round %s  target: median <= 1.0  %s\n", k.id,
                            who.c_str(), ratioText(ratios).c_str(), perRound ? "met" : "MISSED");
            }
        }
    }
    return missed;
}

}  // namespace
int main(int argc, char** argv) {
    std::string pcpad;
    int rounds = 3;
    std::vector<std::string> terms = {"xterm-256color", "linux"};
    std::vector<std::string> scenarios = {"S1", "S2", "S3", "S4", "S5", "K1", "K2",
                                          "K3", "K4", "K5", "L1", "L2", "L3"};
    std::string echoFloor;
    std::string sameScreensAs;
    std::vector<std::string> only;
    std::string csvPath;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--pcpad") {
            pcpad = value();
        } else if (a == "--rounds") {
            rounds = std::max(1, std::atoi(value().c_str()));
        } else if (a == "--terms") {
            terms = split(value(), ',');
        } else if (a == "--scenarios") {
            scenarios = split(value(), ',');
        } else if (a == "--editors") {
            only = split(value(), ',');
        } else if (a == "--csv") {
            csvPath = value();
        } else if (a == "--echo") {
            echoFloor = value();
        } else if (a == "--dump") {
            dumpFolder = value();
        } else if (a == "--same-screens") {
            sameScreensAs = value();
        } else if (a == "--measure") {
            std::string m = value();
            measure = m == "instructions" ? Measure::Instructions
                      : m == "syscalls"   ? Measure::SystemCalls
                                          : Measure::Cpu;
            if (m != "instructions" && m != "syscalls" && m != "cpu") {
                std::fprintf(stderr, "--measure takes cpu, instructions or syscalls\n");
                return 2;
            }
        } else {
            std::fprintf(stderr,
                         "usage: %s [--pcpad PATH] [--rounds N] [--terms T,..] [--scenarios S1,..]"
                         " [--editors pcpad,nano,..] [--csv FILE] [--dump FOLDER] [--echo PATH]"
                         " [--measure cpu|instructions|syscalls] [--same-screens OTHER_PCPAD]\n",
                         argv[0]);
            return 2;
        }
    }
    if (!pcpad.empty() && pcpad.find('/') != std::string::npos && pcpad[0] != '/') {
        // Every editor starts in a folder of its own: a relative path would name nothing there.
        char* absolute = realpath(pcpad.c_str(), nullptr);
        if (absolute == nullptr) {
            std::fprintf(stderr, "no such program: %s\n", pcpad.c_str());
            return 2;
        }
        pcpad = absolute;
        std::free(absolute);
    }
    std::vector<EditorUnderTest> editors;
    for (const EditorUnderTest& e : allEditors(pcpad)) {
        bool wanted = only.empty() || std::find(only.begin(), only.end(), e.name) != only.end();
        if (e.name == "pcpad" && pcpad.empty()) {
            wanted = false;
        }
        if (wanted) {
            editors.push_back(e);
        }
    }
    // The one-key family (K.., L..) runs apart from the batched scenarios, with the echo floor.
    std::vector<KeyScenario> keyed;
    for (const KeyScenario& k : keyScenarios()) {
        if (std::find(scenarios.begin(), scenarios.end(), k.id) != scenarios.end()) {
            keyed.push_back(k);
        }
    }
    bool byteActions = std::find(scenarios.begin(), scenarios.end(), "B") != scenarios.end();
    scenarios.erase(std::remove_if(scenarios.begin(), scenarios.end(),
                                   [](const std::string& id) { return id[0] != 'S'; }),
                    scenarios.end());
    std::vector<EditorUnderTest> keyEditors = editors;
    if (!echoFloor.empty()) {
        keyEditors.push_back({"echo", echoFloor, false, nullptr});
        // The same with pcpad's system calls for a key: what the syscalls alone cost.
        keyEditors.push_back({"echo+poll", echoFloor, false, nullptr});
    }
    signal(SIGPIPE, SIG_IGN);
    Workload w;
    w.text = benchText(64000, w.lines);
    shared::TempFolder scratchFolder("pcpad-bench-");
    const std::string& scratch = scratchFolder.path();
    if (scratch.empty()) {
        std::perror("pty_bench: a temporary folder");
        return 2;
    }

    // results[term][scenario][editor]
    std::map<std::string, std::map<std::string, std::map<std::string, Series>>> results;
    std::map<std::string, std::map<std::string, std::map<std::string, std::vector<KeyResult>>>>
        keyResults;
    FILE* csv = csvPath.empty() ? nullptr : std::fopen(csvPath.c_str(), "w");
    if (csv != nullptr) {
        std::fprintf(csv,
                     "round,term,scenario,editor,ok,wall_ms,cpu_ms,peak_rss_kb,bytes,"
                     "write_calls,master_reads\n");
    }
    double begun = now();
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& term : terms) {
            for (const std::string& scenario : scenarios) {
                for (size_t k = 0; k < editors.size(); ++k) {
                    // Each round starts with a different editor, so no editor always runs on
                    // a machine warmed (or disturbed) by the same neighbour.
                    const EditorUnderTest& ed =
                        editors[(k + static_cast<size_t>(round)) % editors.size()];
                    Result r = runScenario(scenario, ed, term, w, scratch);
                    results[term][scenario][ed.name].rounds.push_back(r);
                    if (csv != nullptr) {
                        std::fprintf(csv, "%d,%s,%s,%s,%d,%.2f,%.3f,%ld,%ld,%ld,%ld\n", round,
                                     term.c_str(), scenario.c_str(), ed.name.c_str(), r.ok ? 1 : 0,
                                     r.wallMs, r.cpuMs, r.peakRssKb, r.bytes, r.writeCalls,
                                     r.masterReads);
                    }
                }
            }
        }
        for (const std::string& term : terms) {
            for (const KeyScenario& k : keyed) {
                for (size_t i = 0; i < keyEditors.size(); ++i) {
                    const EditorUnderTest& ed =
                        keyEditors[(i + static_cast<size_t>(round)) % keyEditors.size()];
                    // The long line is one line to pcpad alone: the peers split it at LF.
                    if (k.longLine && ed.name != "pcpad" && ed.name.rfind("echo", 0) != 0) {
                        continue;
                    }
                    KeyResult r = runKeyScenario(k, ed, term, w, scratch);
                    keyResults[term][k.id][ed.name].push_back(r);
                    if (csv != nullptr) {
                        std::fprintf(csv, "%d,%s,%s,%s,%d,%.3f,%.3f,,%.1f,,\n", round, term.c_str(),
                                     k.id, ed.name.c_str(), r.ok ? 1 : 0, r.wallMsPerKey,
                                     r.cpuUsPerKey / 1000, r.bytesPerKey);
                    }
                }
            }
        }
        std::fprintf(stderr, "round %d done after %.0f s\n", round + 1, now() - begun);
    }
    if (csv != nullptr) {
        std::fclose(csv);
    }
    std::vector<ActionFigure> actions;
    if (byteActions && !pcpad.empty()) {
        actions = runByteActions(pcpad, w, scratch);
    }
    int screensDiffer = 0;
    if (!sameScreensAs.empty() && !pcpad.empty()) {
        screensDiffer = compareScreens(pcpad, sameScreensAs, w, scratch);
    }

    const Metric metrics[] = {
        {"wall ms", [](const Series& s) { return values(s, &Result::wallMs); }, 1},
        {"cpu ms", [](const Series& s) { return values(s, &Result::cpuMs); }, 2},
        {"peak RSS KiB", [](const Series& s) { return values(s, &Result::peakRssKb); }, 0},
        {"bytes out", [](const Series& s) { return values(s, &Result::bytes); }, 0},
        {"write calls", [](const Series& s) { return values(s, &Result::writeCalls); }, 0},
        {"master reads", [](const Series& s) { return values(s, &Result::masterReads); }, 0},
    };
    if (!scenarios.empty()) {
        std::printf(
            "pcpad against its peers: %d rounds, an %dx%d pty, median (min..max) of the "
            "rounds\n",
            rounds, kColumns, kRows);
        std::printf(
            "S1 start-up to the first full screen; S2 PgDn typed ahead to the end; S3 1000 "
            "Down typed ahead;\nS4 5,000 characters typed in bursts of 50 (each burst "
            "ended by Enter); S5 one character typed and saved.\n");
        std::printf(
            "cpu: user+system of every thread (schedstat); write calls: all write system "
            "calls (/proc/PID/io syscw, files too);\nmaster reads: reads on the pty master "
            "that returned output. S2..S5 count from the first screen on.\n");
        for (const std::string& term : terms) {
            for (const std::string& scenario : scenarios) {
                auto& byEditor = results[term][scenario];
                std::printf("\n== TERM=%s %s\n%-7s", term.c_str(), scenario.c_str(), "");
                for (const Metric& m : metrics) {
                    std::printf(" | %-24s", m.name);
                }
                std::printf("\n");
                for (const EditorUnderTest& ed : editors) {
                    std::printf("%-7s", ed.name.c_str());
                    for (const Metric& m : metrics) {
                        std::printf(" | %-24s",
                                    spread(m.get(byEditor[ed.name]), m.decimals).c_str());
                    }
                    std::printf("\n");
                }
                if (byEditor.count("pcpad") == 0) {
                    continue;
                }
                std::printf("pcpad/peer, per round:\n");
                for (const EditorUnderTest& ed : editors) {
                    if (ed.name == "pcpad") {
                        continue;
                    }
                    std::printf("  %-6s", ed.name.c_str());
                    for (int m = 0; m < 4; ++m) {
                        std::printf(" | %-12s %-20s", metrics[m].name,
                                    ratioText(roundRatios(metrics[m].get(byEditor["pcpad"]),
                                                          metrics[m].get(byEditor[ed.name])))
                                        .c_str());
                    }
                    std::printf("\n");
                }
            }
        }
    }
    // The targets, against the best peer of each scenario in this same run.
    int missed = 0;
    if (!scenarios.empty()) {
        std::printf("\n== Targets (medians; best peer = smallest median among the peers)\n");
    }
    for (const std::string& term : terms) {
        for (const std::string& scenario : scenarios) {
            auto& byEditor = results[term][scenario];
            if (byEditor.count("pcpad") == 0) {
                continue;
            }
            auto best = [&](const Metric& m, std::string& who) {
                double b = INFINITY;
                for (const EditorUnderTest& ed : editors) {
                    double v = median(valid(m.get(byEditor[ed.name])));
                    if (ed.name != "pcpad" && !std::isnan(v) && v < b) {
                        b = v;
                        who = ed.name;
                    }
                }
                return b;
            };
            auto check = [&](const char* what, double ours, double limit, const std::string& vs) {
                bool met = ours <= limit;
                missed += met ? 0 : 1;
                std::printf("  %-15s %s %-13s pcpad %10.2f  limit %10.2f  (%s)  %s\n", term.c_str(),
                            scenario.c_str(), what, ours, limit, vs.c_str(),
                            met ? "met" : "MISSED");
            };
            std::string who;
            double pcpadCpu = median(valid(metrics[1].get(byEditor["pcpad"])));
            double pcpadRss = median(valid(metrics[2].get(byEditor["pcpad"])));
            double pcpadBytes = median(valid(metrics[3].get(byEditor["pcpad"])));
            if (scenario != "S5") {
                double b = best(metrics[1], who);
                check("cpu <= 0.5x", pcpadCpu, 0.5 * b, "best " + who);
            }
            double rb = best(metrics[2], who);
            check("rss <= 0.5x", pcpadRss, 0.5 * rb, "smallest " + who);
            if (term != "xterm-256color") {
                continue;
            }
            if (scenario == "S2") {
                double screen = median(valid(metrics[3].get(results[term]["S1"]["pcpad"])));
                check("bytes <= 1 scr", pcpadBytes, screen, "pcpad's own S1 full screen");
            } else {
                double b = best(metrics[3], who);
                check("bytes <= peer", pcpadBytes, b, "smallest " + who);
            }
        }
    }
    missed += measure == Measure::Cpu ? printKeyTables(keyResults, keyed, keyEditors, terms)
                                      : printToolTable(keyResults, keyed, keyEditors, terms);
    if (byteActions && !pcpad.empty()) {
        missed += printByteActions(actions);
    }
    missed += screensDiffer;
    std::printf("%d target(s) missed\n", missed);
    return 0;
}

// One key at a time (K1..K6, L1..L3), measured by CPU, or under callgrind or strace.
// Each key is sent once the previous key's effect is on the screen (all input read, some output
// since the key, then the output quiet for kKeyQuietMs), the way a person types. K1..K6 open the
// benchmark text; L1..L3 one line of 65,000 bytes (LF-only lines read as bytes: one line to
// pcpad). The floor is `echo`, a raw program that only writes back what it reads.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "Scenarios.h"
#include "Tools.h"
#include "shared/TempFolder.h"

namespace bench {

namespace {

constexpr int kKeyQuietMs = 5;
constexpr int kToolKeys = 40;
constexpr int kToolQuietMs = 150;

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

bool runQuietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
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

std::vector<double> keyValues(const std::vector<KeyResult>& rounds, double KeyResult::*field) {
    std::vector<double> out;
    for (const KeyResult& r : rounds) {
        out.push_back(r.ok ? r.*field : NAN);
    }
    return out;
}

}  // namespace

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
        // Line 10 is 76 columns wide: End goes from its start to near the right edge and back.
        {"K6", "End / Home on a line within the screen", false, 100,
         [](Session& s, bool) { key(s, VTERM_KEY_DOWN, VTERM_MOD_NONE, 9); },
         [](Session& s, int i) { key(s, i % 2 == 0 ? VTERM_KEY_END : VTERM_KEY_HOME); }},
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

}  // namespace bench

// The batched scenarios: S1 start-up, S2 PgDn typed ahead to the end, S3 1000 Down typed ahead,
// S4 5,000 characters typed in bursts, S5 one character typed and saved; their tables and targets.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "Scenarios.h"
#include "shared/TempFolder.h"

namespace bench {

namespace {

// Each run puts one editor through one scenario in a pseudo-terminal, in a temporary folder made
// for that run, and returns a Result with either its costs or the reason it failed. Keys are sent
// in bulk, a condition on the screen or the saved file tells when the work is done, and counters
// taken before and after give the cost. The printing half reads the collected rounds by terminal,
// scenario and editor. It prints medians and per-round ratios, then checks pcpad against limits
// drawn mostly from its peers, and returns how many were missed.
std::vector<double> values(const Series& s, double Result::*field) {
    std::vector<double> out;
    for (const Result& r : s.rounds) {
        // A failed round becomes NAN instead of being left out, so that entry i still belongs to
        // round i when two editors are compared round by round.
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

// One column of the tables: get takes a figure from every round of a series, and decimals is the
// precision it is printed with.
struct Metric {
    const char* name;
    std::function<std::vector<double>(const Series&)> get;
    int decimals;
};

}  // namespace

Result runScenario(const std::string& scenario, const EditorUnderTest& ed, const std::string& term,
                   const Workload& w, const std::string& scratch) {
    Result r;
    shared::TempFolder folder("run-", scratch);
    const std::string& home = folder.path();
    bool empty = scenario == "S4";
    bool replacing = scenario == "S6";
    // Checked before a session is started: an editor without the command costs no run and comes
    // back with only the reason set.
    if (replacing && !ed.replaceAll) {
        r.why = "no replace-all command known";
        return r;
    }
    std::string file = empty ? "empty.txt" : replacing ? "replace.txt" : "text.txt";
    writeWhole(home + "/" + file, empty       ? std::string()
                                  : replacing ? replaceText(kReplaceLines, "needle")
                                              : w.text);

    // The clock starts before the editor is launched, so S1 includes the cost of creating the
    // process.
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
    // These stay zero for S1, so the subtractions at the end leave its figures counted from the
    // launch.
    Snapshot before{};
    long bytesBefore = 0;
    long readsBefore = 0;
    double phaseStart = t0;
    if (up && scenario != "S1") {
        before = pty::snapshot(s.pid());
        s.forgetOutput();
        bytesBefore = s.bytesOut();
        readsBefore = s.readsOut();
        // Read last, so that taking the snapshot and the counters is not part of the measured
        // time.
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
            // A modal editor has to enter insert mode first. The phase has already begun, so this
            // key counts in its figures.
            pty::text(s, "i");
        }
        // 100 bursts of 50 printable characters; each burst ends with Enter, so that the
        // lines stay within the width on every editor.
        for (int b = 0; b < 100 && done; ++b) {
            char burst[64];
            // The number makes each burst unique, so the wait below cannot be satisfied by a row
            // typed earlier.
            std::snprintf(burst, sizeof burst, "w%03d ", b);
            std::string t = burst;
            while (t.size() < 50) {
                // Fills up from the 5 characters of the prefix to 50. For burst 0 the first letter
                // is 35 % 26 = 9, a 'j', and the next 42 % 26 = 16, a 'q'; burst 1 starts one
                // letter further on, with 'k'.
                t += static_cast<char>('a' + (t.size() * 7 + static_cast<size_t>(b)) % 26);
            }
            pty::text(s, t);
            pty::key(s, VTERM_KEY_ENTER);
            // Only the last burst asks for a quiet period; between bursts it would add idle time
            // to the wall figure. A burst that never shows up sets done to false and ends the
            // loop.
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
            // Back to command mode, or the keys of the save would be typed into the text.
            pty::key(s, VTERM_KEY_ESCAPE);
        }
        ed.save(s);
        std::string path = home + "/" + file;
        std::string wanted = "x" + tagOf(1);
        // The file is the evidence here, not the screen. A file that is still empty or shorter
        // than the wanted start compares unequal, so the wait goes on.
        done = pty::settle(
            s, [&] { return readWhole(path).compare(0, wanted.size(), wanted) == 0; }, phaseStart,
            readyAt);
    } else if (up && replacing) {
        ed.replaceAll(s, "needle", "pin");
        std::string says = ed.replacedSays;
        // The editor's message is a pattern whose '*' stands for the count. It must contain one:
        // without it find gives npos and replace throws.
        says.replace(says.find('*'), 1, std::to_string(kReplaceLines));
        done = pty::settle(
            s, [&] { return pty::screenHas(s, says); }, phaseStart, readyAt);
    }
    if (done) {
        Snapshot after = pty::snapshot(s.pid());
        r.ok = true;
        // Until the expected state was there and the last byte of output had come, whichever
        // was later.
        r.wallMs = (std::max(s.lastOutput(), readyAt) - phaseStart) * 1000;
        r.cpuMs = after.cpuMs - before.cpuMs;
        // A peak cannot be split into phases, so this is the figure for the whole life of the
        // process, start-up included, in every scenario.
        r.peakRssKb = after.peakRssKb;
        r.bytes = s.bytesOut() - bytesBefore;
        r.writeCalls = after.writeCalls - before.writeCalls;
        r.masterReads = s.readsOut() - readsBefore;
    } else {
        // The end of the editor is tested first, since it also explains a missing screen: one that
        // quits during start-up is reported as ended, not as "no first screen".
        r.why = s.ended() ? "the editor ended" : up ? "no settled screen" : "no first screen";
        std::fprintf(stderr, "%s %s %s: %s; the screen:\n%s", term.c_str(), scenario.c_str(),
                     ed.name.c_str(), r.why.c_str(), pty::screenDump(s).c_str());
    }
    // Written for failed runs too. The name holds no round, so the rounds of one editor share a
    // path.
    if (!dumpFolder.empty()) {
        writeWhole(dumpFolder + "/" + term + "-" + scenario + "-" + ed.name + ".out", s.output());
    }
    s.finish();
    return r;
}

int printBatchTables(BatchResults& results, const std::vector<std::string>& scenarios,
                     const std::vector<EditorUnderTest>& editors,
                     const std::vector<std::string>& terms, int rounds) {
    // The order matters: the ratios below use the first four entries, and the targets pick cpu,
    // RSS and bytes as entries 1, 2 and 3.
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
            "ended by Enter); S5 one character typed and saved;\nS6 2,000 occurrences "
            "replaced by one command (64,000 bytes, from the top).\n");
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
                // The loop above has already made an entry for every editor it printed, so this
                // skips the ratios only when pcpad is not among the editors and has no results
                // either.
                if (byEditor.count("pcpad") == 0) {
                    continue;
                }
                std::printf("pcpad/peer, per round:\n");
                for (const EditorUnderTest& ed : editors) {
                    if (ed.name == "pcpad") {
                        continue;
                    }
                    std::printf("  %-6s", ed.name.c_str());
                    // Ratios cover wall, cpu, RSS and bytes; the two call counts are left out.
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
                // If no peer has a figure this stays INFINITY, a limit any number meets. On equal
                // medians the editor listed first is named.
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
                // A NAN on either side compares false, so a target without a figure counts as
                // missed.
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
            if (scenario == "S6") {
                // Replacing is the editor's own work: at or below mg's.
                double mg = median(valid(metrics[1].get(byEditor["mg"])));
                check("cpu <= mg", pcpadCpu, mg, "mg");
            } else if (scenario != "S5") {
                // With a best peer at 10 ms the limit is 5 ms. S5 has no cpu target, but its
                // memory is still checked below.
                double b = best(metrics[1], who);
                check("cpu <= 0.5x", pcpadCpu, 0.5 * b, "best " + who);
            }
            double rb = best(metrics[2], who);
            check("rss <= 0.5x", pcpadRss, 0.5 * rb, "smallest " + who);
            // The byte targets apply to this terminal type alone; cpu and memory are checked for
            // all of them.
            if (term != "xterm-256color") {
                continue;
            }
            if (scenario == "S2") {
                // Paging to the end may cost no more output than one start-up screen, so S1 has to
                // have been run for the same terminal to give this limit.
                double screen = median(valid(metrics[3].get(results[term]["S1"]["pcpad"])));
                check("bytes <= 1 scr", pcpadBytes, screen, "pcpad's own S1 full screen");
            } else {
                double b = best(metrics[3], who);
                check("bytes <= peer", pcpadBytes, b, "smallest " + who);
            }
        }
    }
    return missed;
}

}  // namespace bench

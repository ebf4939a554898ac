// Measures pcpad against the editors a user would pick instead: each one runs in an 80x25
// pseudo-terminal read back through libvterm, gets a key script, and is timed and weighed.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "Commands.h"
#include "Scenarios.h"
#include "shared/TempFolder.h"

namespace {

// Empty pieces are dropped, so "a,,b" gives two entries and an empty string gives an empty list.
// Callers may therefore look at the first character of an entry without testing its length.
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

}  // namespace

using namespace bench;

// Works in three stages: the options settle which editors, terminals and scenarios take part, then
// everything is measured and kept in memory, and only then are the tables printed. Each table
// printer returns a number that is added to the count of missed targets.
int main(int argc, char** argv) {
    std::string pcpad;
    int rounds = 3;
    std::vector<std::string> terms = {"xterm-256color", "linux"};
    // The default leaves out "B", the byte action figures, which run only when --scenarios names
    // them.
    std::vector<std::string> scenarios = {"S1", "S2", "S3", "S4", "S5", "S6", "K1", "K2",
                                          "K3", "K4", "K5", "K6", "L1", "L2", "L3"};
    for (const std::string& id : commandIds()) {
        scenarios.push_back(id);
    }
    std::string echoFloor;
    std::string sameScreensAs;
    std::vector<std::string> only;
    std::string csvPath;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves i past it, so the loop does not read it as
        // an option. An option that ends the command line gets an empty string, and i stays where
        // it is.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--pcpad") {
            pcpad = value();
        } else if (a == "--rounds") {
            // atoi gives 0 for text that is not a number, and max lifts that, like a negative
            // count, to one round.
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
            // An unknown word falls through to Cpu here, but the test below ends the program
            // before anything is measured with it.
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
    // A bare name without a slash is left as it was given, and an absolute path needs no change.
    if (!pcpad.empty() && pcpad.find('/') != std::string::npos && pcpad[0] != '/') {
        // Every editor starts in a folder of its own: a relative path would name nothing there.
        char* absolute = realpath(pcpad.c_str(), nullptr);
        if (absolute == nullptr) {
            std::fprintf(stderr, "no such program: %s\n", pcpad.c_str());
            return 2;
        }
        // realpath allocated the buffer because it was passed a null pointer, so the string takes
        // its copy before the buffer is freed.
        pcpad = absolute;
        std::free(absolute);
    }
    std::vector<EditorUnderTest> editors;
    for (const EditorUnderTest& e : allEditors(pcpad)) {
        // An empty --editors list means every editor. Without a path pcpad is left out, even when
        // the list names it.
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
    // The order comes from keyScenarios(), not from the command line, and an id that matches
    // nothing there is passed over.
    for (const KeyScenario& k : keyScenarios()) {
        if (std::find(scenarios.begin(), scenarios.end(), k.id) != scenarios.end()) {
            keyed.push_back(k);
        }
    }
    // This copy and the search for "B" must come before the erase below, which leaves only the ids
    // that begin with S.
    std::vector<std::string> commands = scenarios;  // C1..C11 among them
    bool byteActions = std::find(scenarios.begin(), scenarios.end(), "B") != scenarios.end();
    scenarios.erase(std::remove_if(scenarios.begin(), scenarios.end(),
                                   [](const std::string& id) { return id[0] != 'S'; }),
                    scenarios.end());
    // A separate list, so that the echo programs join only the one-key scenarios and the batched
    // ones run real editors alone.
    std::vector<EditorUnderTest> keyEditors = editors;
    if (!echoFloor.empty()) {
        keyEditors.push_back({"echo", echoFloor, false, nullptr, nullptr, ""});
        // The same with pcpad's system calls for a key: what the syscalls alone cost.
        keyEditors.push_back({"echo+poll", echoFloor, false, nullptr, nullptr, ""});
    }
    // Writing to a pipe whose reader has gone then fails with an error instead of killing the
    // whole benchmark.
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
    // Holds one KeyResult per round for each terminal, scenario and editor, in the order the
    // rounds ran.
    std::map<std::string, std::map<std::string, std::map<std::string, std::vector<KeyResult>>>>
        keyResults;
    // A null csv means that no rows are written; the tables do not depend on it.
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
                // With three editors, round 0 runs them as 0, 1, 2 and round 1 as 1, 2, 0. With an
                // empty list the body never runs, so the remainder is never taken by zero.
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
        // The one-key scenarios follow the batched ones inside the same round, so both families
        // are spread over the whole run.
        for (const std::string& term : terms) {
            for (const KeyScenario& k : keyed) {
                // The same rotation as above, over the longer list, so the echo programs change
                // places with the editors too.
                for (size_t i = 0; i < keyEditors.size(); ++i) {
                    const EditorUnderTest& ed =
                        keyEditors[(i + static_cast<size_t>(round)) % keyEditors.size()];
                    // The long line is one line to pcpad alone: the peers split it at LF.
                    if (k.longLine && ed.name != "pcpad" && ed.name.rfind("echo", 0) != 0) {
                        // rfind from position 0 tests only the start of the name, so "echo" and
                        // "echo+poll" both stay in.
                        continue;
                    }
                    KeyResult r = runKeyScenario(k, ed, term, w, scratch);
                    keyResults[term][k.id][ed.name].push_back(r);
                    if (csv != nullptr) {
                        // Shares the header of the batched rows, but the times and bytes are per
                        // key. Microseconds become milliseconds, so 250 is written as 0.250, and
                        // the empty fields keep peak_rss_kb, write_calls and master_reads in their
                        // columns.
                        std::fprintf(csv, "%d,%s,%s,%s,%d,%.3f,%.3f,,%.1f,,\n", round, term.c_str(),
                                     k.id, ed.name.c_str(), r.ok ? 1 : 0, r.wallMsPerKey,
                                     r.cpuUsPerKey / 1000, r.bytesPerKey);
                    }
                }
            }
        }
        // The time is counted from the start of the first round, not of this one. It goes to
        // stderr, so stdout holds just the results.
        std::fprintf(stderr, "round %d done after %.0f s\n", round + 1, now() - begun);
    }
    // Gets the unfiltered list of ids and the CSV file, which therefore must stay open until this
    // returns.
    CommandResults commandResults = runCommands(commands, editors, terms, rounds, scratch, csv);
    if (csv != nullptr) {
        std::fclose(csv);
    }
    std::vector<ActionFigure> actions;
    if (byteActions && !pcpad.empty()) {
        actions = runByteActions(pcpad, w, scratch);
        for (const ActionFigure& f : runCommandByteActions(pcpad, scratch)) {
            actions.push_back(f);
        }
    }
    // Stays 0 unless --same-screens was given and there is a pcpad to compare with.
    int screensDiffer = 0;
    if (!sameScreensAs.empty() && !pcpad.empty()) {
        screensDiffer = compareScreens(pcpad, sameScreensAs, w, scratch);
        screensDiffer += compareCommandScreens(pcpad, sameScreensAs, scratch);
    }

    int missed = printBatchTables(results, scenarios, editors, terms, rounds);
    // The one-key results are the same in both cases; the chosen measure decides which table
    // presents them and counts the misses.
    missed += measure == Measure::Cpu ? printKeyTables(keyResults, keyed, keyEditors, terms)
                                      : printToolTable(keyResults, keyed, keyEditors, terms);
    missed += printCommands(commandResults, commands, editors, terms);
    // The same condition as for the measuring above, so the table is printed only when its figures
    // were taken.
    if (byteActions && !pcpad.empty()) {
        missed += printByteActions(actions);
    }
    // Differing screens count as missed targets in the total.
    missed += screensDiffer;
    std::printf("%d target(s) missed\n", missed);
    // Missed targets do not change the exit status: a script has to read the line above. Status 2
    // is kept for bad options and a failed setup.
    return 0;
}

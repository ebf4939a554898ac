// The scenarios of the benchmark, a file for each family: the batched scenarios S1..S5
// (Batches.cpp), one key at a time K1..K6 and L1..L3 (OneKey.cpp), the bytes of single actions
// (ByteActions.cpp) and the same screens as another build (SameScreens.cpp); the text they open
// and the editors they run (Workload.cpp).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Figures.h"
#include "Measure.h"

namespace bench {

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

// ---- The text the scenarios open, the editors, the files ----------------------------------

// 64,000 bytes of CR LF lines of 10..79 ASCII characters. Each line starts with its own tag
// ("L0001 "), so that a line can be found on any editor's screen whatever the editor adds.
std::string benchText(size_t size, int& lines);
std::string tagOf(int line);
// S6's text: `count` lines of 32 bytes, each with its tag and one `word` of six letters.
std::string replaceText(int count, const std::string& word);

struct EditorUnderTest {
    std::string name;
    std::string program;
    bool modal = false;                  // vim: 'i' before typing, Esc after
    std::function<void(Session&)> save;  // its own save key
    // S6: its own command replacing every `from` by `to`, from the top of the text without a
    // question for each; and what it says when that is done, `*` standing for the count. None:
    // the editor has no such command the benchmark knows.
    std::function<void(Session&, const std::string& from, const std::string& to)> replaceAll;
    std::string replacedSays;
};

std::vector<EditorUnderTest> allEditors(const std::string& pcpad);

struct Workload {
    std::string text;
    int lines = 0;
    std::string folder;
};

std::string readWhole(const std::string& path);
void writeWhole(const std::string& path, const std::string& bytes);

extern std::string dumpFolder;  // --dump: the terminal output of every run goes there

// How the one-key scenarios are measured: CPU from schedstat; or, with the editor started under
// a tool, its exact user-space instructions over the measured keys (callgrind, collecting only
// while they run) or its system calls (strace). The tools slow the editor down: each key then
// waits for a longer quiet, so that none is typed ahead of the previous one's screen.
enum class Measure { Cpu, Instructions, SystemCalls };
extern Measure measure;

// ---- The batched scenarios (S1..S5) -------------------------------------------------------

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

struct Series {
    std::vector<Result> rounds;  // one per round, failed ones included
};

// results[term][scenario][editor]
using BatchResults = std::map<std::string, std::map<std::string, std::map<std::string, Series>>>;

constexpr int kReplaceLines = 2000;  // S6: lines, and occurrences replaced

Result runScenario(const std::string& scenario, const EditorUnderTest& ed, const std::string& term,
                   const Workload& w, const std::string& scratch);
// The tables of every scenario and term, and the targets; the number of targets missed.
int printBatchTables(BatchResults& results, const std::vector<std::string>& scenarios,
                     const std::vector<EditorUnderTest>& editors,
                     const std::vector<std::string>& terms, int rounds);

// ---- One key at a time (K1..K6, L1..L3) ---------------------------------------------------

struct KeyScenario {
    const char* id;
    const char* title;
    bool longLine;
    int keys;                                         // measured keys
    std::function<void(Session&, bool modal)> setup;  // not measured
    std::function<void(Session&, int i)> press;       // the i-th measured key
};

std::vector<KeyScenario> keyScenarios();

struct KeyResult {
    bool ok = false;
    double cpuUsPerKey = 0;
    double bytesPerKey = 0;
    double wallMsPerKey = 0;
    double instructionsPerKey = 0;  // --measure instructions
    double callsPerKey = 0;         // --measure syscalls
    std::string lastKeyCalls;       // the system calls of the last key, by name
};

using KeyResults =
    std::map<std::string, std::map<std::string, std::map<std::string, std::vector<KeyResult>>>>;

KeyResult runKeyScenario(const KeyScenario& k, const EditorUnderTest& ed, const std::string& term,
                         const Workload& w, const std::string& scratch);
// The tables of CPU (or of the tool's counts) and bytes per key; the number of targets missed.
int printKeyTables(KeyResults& results, const std::vector<KeyScenario>& keyed,
                   const std::vector<EditorUnderTest>& editors,
                   const std::vector<std::string>& terms);
int printToolTable(KeyResults& results, const std::vector<KeyScenario>& keyed,
                   const std::vector<EditorUnderTest>& editors,
                   const std::vector<std::string>& terms);

// ---- Bytes per action (B) -----------------------------------------------------------------

struct ActionFigure {
    std::string name;
    long pcpad = 0;
    long minimum = 0;
    bool checked = false;
    std::string why;
    std::string minimumText;
    std::string pcpadText;
};

std::vector<ActionFigure> runByteActions(const std::string& pcpad, const Workload& w,
                                         const std::string& scratch);
int printByteActions(const std::vector<ActionFigure>& figures);

// ---- The same screens as another build ----------------------------------------------------

// Runs each sequence in both builds; prints what was compared, and the first difference. The
// number of sequences that differ.
int compareScreens(const std::string& ours, const std::string& theirs, const Workload& w,
                   const std::string& scratch);

}  // namespace bench

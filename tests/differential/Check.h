// What the differential check's runs share: a PC screen, the files a run leaves, the state the
// scripted platform's run ended in, the differences the design makes between platforms and
// fresh drawings, and the run of each platform against the scripted one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "RandomScripts.h"
#include "platform/scripted/Scripted.h"

namespace differential {

namespace fs = std::filesystem;

constexpr unsigned kRows = 25;
constexpr unsigned kColumns = 80;
constexpr unsigned kTextRows = kRows - 1;

// ---- Screens and files --------------------------------------------------------------------

struct Cell {
    uint8_t character = ' ';
    uint8_t attribute = 0x07;
};

// A PC screen: what the scripted platform stores and the key feeder records.
struct PcScreen {
    std::vector<Cell> cells = std::vector<Cell>(kRows * kColumns);
    unsigned cursorRow = 0;
    unsigned cursorColumn = 0;
    const Cell& at(unsigned r, unsigned c) const { return cells[r * kColumns + c]; }
};

using Files = std::map<std::string, std::string>;  // name -> bytes

std::string hex2(unsigned v);                      // "1Ah"
std::string shown(const PcScreen& s, unsigned r);  // a row, printable ASCII, '.' for the rest
// What a run left in `folder`, without the files of the run itself.
Files filesIn(const fs::path& folder);
// `folder` emptied, with the script's T.TXT (when it has one) and M.TXT.
void prepareFolder(const Script& s, const fs::path& folder);

// ---- The differences the design makes ------------------------------------------------------

// The state a scripted run ended in, as far as the comparisons need it.
struct EndState {
    bool ended = false;  // the editor ended (F7, F1)
    uint8_t exitCode = 0;
    bool inKeyLoop = false;  // the keys ran out while the key loop waited
    bool marking = false;
    bool matchShown = false;
    bool nameEmpty = false;
    unsigned cursorRow = 0;
    // A prompt read a line (the DOS line input) and no key has been read since with none
    // waiting: on DOS the full drawing it posts is still put off.
    bool dosDrawingPending = false;
    bool changedWhileMarking = false;  // the text changed under the block now marked
    bool breakByOneByte = false;       // a key of one byte made or took away a line break
    bool rowOff = false;  // the cursor's row is not its line's, counted from the view's top
};

// Where one cell of a screen differs from another: the scripted platform's cell (or the one
// shown), and what a fresh drawing gives or what another platform shows.
struct CellDifference {
    unsigned row;
    unsigned column;
    Cell scripted;
    Cell other;
};

enum class Against { FreshDrawing, Dos };

// One line each in Check.cpp: a difference the design makes, with when it applies. Anything
// else is a fault.
struct KnownDifference {
    const char* name;
    Against against;
    bool (*applies)(const EndState& end, const CellDifference& cell);
};

// What went wrong in one script, each line one difference.
struct Findings {
    std::vector<std::string> lines;
    std::set<const KnownDifference*> met;  // the known differences seen
    void add(const std::string& what) { lines.push_back(what); }
};

// The known difference that explains `cell`, or null.
const KnownDifference* knownDifference(Against against, const EndState& end,
                                       const CellDifference& cell);
// The cells of `other` that differ from `scripted` in rows 0..rows-1.
std::vector<CellDifference> differences(const PcScreen& scripted, const PcScreen& other,
                                        unsigned rows);
// The first of `cells` that no known difference explains, or none; `met` gets the known
// differences seen.
std::vector<CellDifference> unexplained(Against against, const EndState& end,
                                        const std::vector<CellDifference>& cells,
                                        std::set<const KnownDifference*>& met);
void countMet(const Findings& f);  // adds to the summary
void printMet();                   // how many scripts met each known difference

// ---- The scripted platform, the reference ---------------------------------------------------

struct ScriptedRun {
    EndState end;
    PcScreen screen;
    PcScreen fresh;  // the text rows drawn afresh from the state the run left
    Files files;
};

scripted::Machine pcMachine();      // a PC, as DOS and the terminal under --exact are
scripted::Machine hostedMachine();  // the terminal reading a text in a UTF-8 locale
ScriptedRun runScripted(const Script& s, const scripted::Machine& machine, const std::string& keys,
                        const fs::path& folder);
// The text rows against the fresh drawing, when the keys ran out while the key loop waited.
void checkFresh(const ScriptedRun& run, const char* stage, Findings& f);
// The keys that save the text where the run left it; nothing when the editor has ended.
std::string saveKeys(const EndState& end);
// Each file of `want` in `got` with the same bytes, and no other.
void compareFiles(const Files& want, const Files& got, const char* platform, Findings& f);

// ---- The other platforms ------------------------------------------------------------------

struct DosTools {
    std::string pcpad, feeder, runner;  // PCPAD.COM, KEYFEED.COM, run-dosbox.sh
};

// PCPAD.COM under DOSBox: the keys, the keys and the save, and the keys and a fresh drawing.
void checkDos(const Script& s, const ScriptedRun& keysRun, const ScriptedRun& saveRun,
              const std::string& save, const DosTools& tools, const fs::path& work, Findings& f);

// Whether the terminal reads the script's text as a PC text (--exact, or one that is no
// UTF-8): then its screens are compared with the scripted platform's.
bool pcOnTerminal(const Script& s);
// The real program in a pseudo-terminal: the screens after the keys and after the save, a
// fresh drawing of each, and the files.
void checkTerminal(const Script& s, const ScriptedRun& keysRun, const ScriptedRun& saveRun,
                   const std::string& save, const std::string& pcpad, const fs::path& work,
                   Findings& f);

}  // namespace differential

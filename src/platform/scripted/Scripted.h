// The scripted platform: keys from a script, video memory as an array, files in the current
// folder, every service call recorded, faults injected on request. The test bed of the core.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Services.h"

namespace scripted {

// The machine the editor starts on.
struct Machine {
    uint16_t columns = 80;
    uint8_t rowsMinusOne = 24;                    // platform::kBiosRowsMinusOne
    bool egaAnswers = true;                       // the EGA information query changes BL
    bool egaNotActive = false;                    // platform::kEgaNotActive in kBiosEgaInformation
    uint16_t crtPort = platform::kColourCrtPort;  // kMonoCrtPort: monochrome
    uint8_t attributeUnderCursor = 0x07;
    std::string commandTail;       // what was typed after the program name
    bool tailIsName = false;       // the tail is one argument, taken exactly (a hosted system)
    uint32_t startLine = 0;        // a hosted command line's start line (platform::kLastLine
    uint32_t startColumn = 0;      // too) and column; 0: it names none
    bool translatesFiles = false;  // LF and UTF-8 files detected, as on the terminal
    bool utf8System = false;       // with translatesFiles: texts and names UTF-8 (the locale)
    bool renamesOver = true;       // false: renames as DOS's, a save deletes the old backup first
};

// Faults the services produce when asked.
struct Faults {
    int refuseAllocation = 0;        // 1: the first allocation fails, 2: the second
    bool readFails = false;          // every read reports an error
    int failingRead = -1;            // this read (0-based) fails, after storing
    uint16_t failingReadStores = 0;  // this many bytes
    int writeLimit = -1;             // a write stores at most this many bytes (a full disk)
    bool writeFails = false;
    bool closeFails = false;
    std::set<std::string> createFails;  // names whose create fails
    std::set<std::string> renameFails;  // renames *to* these names fail (also renameOver)
    std::set<std::string> linkFails;    // second names *to* these names fail
    std::set<std::string> deleteFails;
    std::set<std::string> copyFails;  // copies *to* these names fail
    // The first copy to each of these names stops half-way, as on a disk that fills up: the
    // first half of the bytes is written, then it fails.
    std::set<std::string> copyBreaks;
    bool copyBreaksStay = false;  // every copy to them stops half-way, not only the first
    // DOS attributes (read-only, hidden, system) that these files report besides their own.
    std::map<std::string, uint16_t> attributes;
    uint8_t printerStatus = 0x90;      // not busy, selected
    std::deque<uint8_t> printReplies;  // replies to the bytes printed, in turn
    uint8_t printReply = 0x90;         // the reply once printReplies is used up
    int criticalErrorOnCall = -1;      // the n-th file service (0-based) raises a critical error
    // The most the undo journal's area may grow to (hosted::kJournalBound); 0: no memory for
    // it at all, as on a DOS machine without a free 64 KiB block.
    uint32_t journalBytes = 0x100000;
};

// One step of a key script.
struct ScriptItem {
    enum Kind { Key, Pause, Break } kind;
    platform::KeyCode key;
    uint16_t resizeColumns = 0;  // a resize event: the display takes this size
    uint8_t resizeRows = 0;
    bool hosted = false;     // the platform's event (resize, hang-up), not a key
    uint32_t codePoint = 0;  // a typed character beyond ASCII (<U+HHHH>)
    std::string paste;       // a bracketed paste's bytes (<paste:...>)
};

// Parses the key notation: plain characters stand for themselves; <Name> for a named key:
// <F1>..<F10>, <S-F1>..<S-F10>, <C-F1>..<C-F10>, <Up> <Down> <Left> <Right> <Home> <End> <PgUp>
// <PgDn> <Ins> <Del>, <C-PgUp> <C-PgDn> <C-Left> <C-Right>, <Enter> <KpEnter> <Tab> <Esc> <BS>
// <C-BS>, <A-BS>, <C-A>..<C-Z> (Ctrl-letters with their PC scan codes), <lt> for '<', <xHH> a
// character HH with scan 00h, <kHH:SS> any character HH with scan SS, <pause> (no key waiting at
// that point), <break> (Ctrl-Break pressed), <resize:CCxRR> (the display takes CC columns and RR
// rows and the resize event arrives), <hangup> (the terminal goes away), <U+HHHH> a character
// typed beyond ASCII (a kCharacterScan key where the key loop types Unicode, its PC byte or a
// refusal elsewhere, as a terminal gives it), <paste:TEXT> a bracketed paste of the UTF-8 TEXT
// (no '>' in it). <NxKey> repeats a
// named key N times: <10xDown>. Only <resize:..> and <hangup> are events: <k00:FE> and
// <k00:FF> are keys with those scan codes, as a keyboard buffer can hold them.
std::vector<ScriptItem> parseKeys(std::string_view script);

// A named key of the notation, as written between < and >: "C-F7", "Enter", "A-BS". False for
// a name the notation lacks (and for the events, pauses and <kHH:SS>, which are not names).
bool keyOfName(std::string_view name, platform::KeyCode& key);
// The name of a key in the notation, from the same table; null when the key has none.
const char* nameOfKey(platform::KeyCode key);

// The notation split into its steps before they become keys, for the tests that type the same
// scripts into other platforms: a plain character, or a name as written between < and > (the
// repeat taken off: <10xDown> is "Down" 10 times). An unterminated < aborts.
struct ScriptToken {
    char character;    // a plain character, when `name` is empty
    std::string name;  // "Down", "C-F7", "pause", "resize:40x10"
    unsigned repeat;
};
std::vector<ScriptToken> tokenizeKeys(std::string_view script);

// Why a run ended.
struct RunEnd {
    bool processEnded;  // endProcess was called (otherwise the script ran out)
    uint8_t exitCode;
    bool inKeyLoop;  // the script ran out while the key loop waited (not inside a command)
};

// Prepares a fresh machine and the keys for the next run. Files stay where they are.
void prepare(const Machine& machine, const std::vector<ScriptItem>& keys,
             const Faults& faults = Faults{});

// The emergency save's other places, in turn, for the runs from now on (at first none). The
// process number is always 4321.
void setFallbackFolders(const std::vector<std::string>& folders);

// Calls `hook` before every key the key loop reads (platform::readKeyExtended), where every
// command has finished, with the number of script items taken so far. prepare() removes it.
void beforeEveryKey(std::function<void(size_t itemsTaken)> hook);

// Runs `body` (which starts the editor) until the process ends or the script runs out.
template <typename Body>
RunEnd run(Body body);

// ---- What the run did ---------------------------------------------------------------------

struct Cell {
    uint8_t character;  // a glyph cell's low byte
    uint8_t attribute;
    platform::Glyph glyph = 0;  // storeGlyphCell's (0 for a PC cell: `character` is all)
    uint32_t marks[3] = {};     // the zero-width characters added to it, in order
};

Cell cell(unsigned row, unsigned column);
// The characters of a row (bytes as stored), trailing blanks kept.
std::string rowText(unsigned row);
// The row as UTF-8, one cell at a time: a PC cell as the Unicode glyph of its byte, a
// character as itself with its zero-width ones, a wide one's right half as nothing; a stray
// byte as "\xHH", a cut wide character as "|", a byte-order mark as "^".
std::string rowUtf8(unsigned row);
// The cell's glyph: what storeGlyphCell stored, or the PC byte of a storeVideoCell.
platform::Glyph glyphAt(unsigned row, unsigned column);
unsigned screenRows();
unsigned screenColumns();
platform::Segment lastVideoSegment();  // where the cells were stored

struct CursorPosition {
    uint8_t row;
    uint8_t column;
};
CursorPosition hardwareCursor();
const std::vector<CursorPosition>& cursorHistory();

// The services called, in order, apart from cell stores, cursor moves and port reads, which
// are only counted. Entries look like "setVideoMode(3)", "open(A.TXT)", "read(65534)",
// "scroll(0,23,1,17)" (rows 0..23 moved up a row, blanks in 17h brought in).
const std::vector<std::string>& calls();
unsigned long cellStores();
unsigned long portReads();
unsigned beeps();
platform::Typing typing();  // how typed characters go in, as the key loop last said it
std::string messages();     // what writeString printed, without the '$'
std::string endLines();     // the lines given to sayAtEnd, each ended by '\n'
std::string printed();      // bytes handed to the printer

// Thrown by endProcess and by a key read past the end of the script; run() catches it. It
// passes through the core's frames, which are built without exceptions but with unwind tables
// for this (pcpad_core_library in cmake/Warnings.cmake).
struct EndOfRun {
    RunEnd end;
};

template <typename Body>
RunEnd run(Body body) {
    try {
        body();
    } catch (const EndOfRun& stop) {
        return stop.end;
    }
    return RunEnd{false, 0, false};
}

}  // namespace scripted

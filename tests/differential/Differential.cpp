// The differential check: random key scripts (RandomScripts.h) through the scripted platform,
// the real program in a pseudo-terminal read back by libvterm, and PCPAD.COM under DOSBox. The
// screen after the keys and after a save, and every file left, must be the same on every
// platform for PC texts, and every platform's text rows what a fresh drawing of the editor's
// state gives, apart from the differences the design makes (kKnown below).
//
// Usage: differential [--seed N] [--scripts N | --seconds S] [--pcpad PCPAD]
//                     [--dos PCPAD.COM KEYFEED.COM RUN_DOSBOX] [--work FOLDER] [--keep] [--show]
// Scripts seed, seed + 1, ...: N of them (100 by default), or as many as S seconds allow. With
// no --pcpad and no --dos only the scripted platform runs. A mismatch prints the script (its
// seed, start text and keys) and what differed, and keeps its runs in the work folder; the
// status is 1 if any was found. --keys runs those keys instead, on the start text of the seed:
// for narrowing a mismatch down.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DosRun.h"
#include "RandomScripts.h"
#include "TerminalKeys.h"
#include "app/Startup.h"
#include "display/TextArea.h"
#include "editor/Editor.h"
#include "platform/scripted/Scripted.h"
#include "platform/terminal/Glyphs.h"
#include "shared/PtyTerminal.h"

namespace fs = std::filesystem;
using differential::Script;

namespace {

constexpr unsigned kRows = 25;
constexpr unsigned kColumns = 80;
constexpr unsigned kTextRows = kRows - 1;

// ---- Screens -------------------------------------------------------------------------------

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

// What went wrong in one script, each line one difference.
struct KnownDifference;
struct Findings {
    std::vector<std::string> lines;
    std::set<const KnownDifference*> met;  // the known differences seen
    void add(const std::string& what) { lines.push_back(what); }
};

std::string hex2(unsigned v) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", v);
    return text;
}

std::string shown(const PcScreen& s, unsigned r) {
    std::string row;
    for (unsigned c = 0; c < kColumns; ++c) {
        uint8_t ch = s.at(r, c).character;
        row += ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '.';
    }
    return row;
}

PcScreen scriptedScreen() {
    PcScreen s;
    for (unsigned r = 0; r < kRows; ++r) {
        for (unsigned c = 0; c < kColumns; ++c) {
            scripted::Cell cell = scripted::cell(r, c);
            bool stored = cell.character != 0 || cell.attribute != 0;
            if (stored) {
                s.cells[r * kColumns + c] = {cell.character, cell.attribute};
            }
        }
    }
    s.cursorRow = scripted::hardwareCursor().row;
    s.cursorColumn = scripted::hardwareCursor().column;
    return s;
}

// ---- Files ---------------------------------------------------------------------------------

using Files = std::map<std::string, std::string>;

// What a run leaves that is not the editor's doing.
const std::set<std::string> kRunFiles = {"KEYS.BIN",    "SCREEN.DMP", "PCPAD.COM", "KEYFEED.COM",
                                         "dosbox.conf", "dosbox.log", ".home",     "CRIT.DMP"};

Files filesIn(const fs::path& folder) {
    Files files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (kRunFiles.count(name) == 0) {
            files[name] =
                entry.is_regular_file() ? dosrun::readBytes(entry.path()) : "<not a file>";
        }
    }
    return files;
}

void prepareFolder(const Script& s, const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (s.text.exists) {
        dosrun::writeBytes(folder / "T.TXT", s.text.bytes);
    }
    dosrun::writeBytes(folder / "M.TXT", differential::kMergeText);
}

void compareFiles(const Files& want, const Files& got, const char* platform, Findings& f) {
    for (const auto& [name, bytes] : want) {
        auto found = got.find(name);
        if (found == got.end()) {
            f.add(std::string("file ") + name + ": only after the scripted run, not on " +
                  platform);
        } else if (found->second != bytes) {
            f.add(std::string("file ") + name + ": " + std::to_string(bytes.size()) +
                  " bytes after the scripted run, " + std::to_string(found->second.size()) +
                  " different ones on " + platform);
        }
    }
    for (const auto& [name, bytes] : got) {
        if (want.count(name) == 0) {
            f.add(std::string("file ") + name + ": only on " + platform);
        }
    }
}

// ---- The differences the design makes ------------------------------------------------------

// The state a scripted run ended in, as far as the known differences need it.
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
};

// Where one cell of a screen differs from another: the scripted platform's cell, and what a
// fresh drawing of its state gives or what another platform shows.
struct CellDifference {
    unsigned row;
    unsigned column;
    Cell scripted;
    Cell other;
};

enum class Against { FreshDrawing, Dos };

// One line each: a difference the design makes, with when it applies. Anything else is a
// fault.
struct KnownDifference {
    const char* name;
    Against against;
    bool (*applies)(const EndState& end, const CellDifference& cell);
};

const KnownDifference kKnown[] = {
    // While marking only the cursor's row is drawn again unless the cursor changed rows, so
    // text typed or removed in front of the anchor moves the block's end over rows whose
    // highlight stays as it was until the next full drawing.
    {"the highlight that typing in front of the anchor leaves", Against::FreshDrawing,
     [](const EndState& end, const CellDifference& c) {
         return end.marking && end.changedWhileMarking && c.row != end.cursorRow &&
                c.scripted.character == c.other.character;
     }},
    // DOS's line input echoes through DOS, which can scroll the screen, so every prompt's line
    // posts a full drawing on DOS alone, put off while keys are typed ahead like any other:
    // until it is made, the rows the other platforms draw for a typed line are not drawn.
    {"the DOS line input's redraw after a prompt", Against::Dos,
     [](const EndState& end, const CellDifference& c) {
         return end.dosDrawingPending && c.row < kTextRows;
     }},
};

// How many scripts met each known difference, for the summary.
unsigned gMet[sizeof kKnown / sizeof kKnown[0]] = {};

// The known difference that explains `cell`, or null.
const KnownDifference* knownDifference(Against against, const EndState& end,
                                       const CellDifference& cell) {
    for (const KnownDifference& k : kKnown) {
        if (k.against == against && k.applies(end, cell)) {
            return &k;
        }
    }
    return nullptr;
}

// The cells where `other` differs from `scripted` that no known difference explains: the first
// of them, or none; `met` gets the known differences seen.
std::vector<CellDifference> unexplained(Against against, const EndState& end,
                                        const std::vector<CellDifference>& cells,
                                        std::set<const KnownDifference*>& met) {
    std::vector<CellDifference> left;
    for (const CellDifference& c : cells) {
        const KnownDifference* k = knownDifference(against, end, c);
        if (k != nullptr) {
            met.insert(k);
        } else if (left.empty()) {
            left.push_back(c);
        }
    }
    return left;
}

std::vector<CellDifference> differences(const PcScreen& scripted, const PcScreen& other,
                                        unsigned rows) {
    std::vector<CellDifference> cells;
    for (unsigned r = 0; r < rows; ++r) {
        for (unsigned c = 0; c < kColumns; ++c) {
            const Cell& a = scripted.at(r, c);
            const Cell& b = other.at(r, c);
            if (a.character != b.character || a.attribute != b.attribute) {
                cells.push_back({r, c, a, b});
            }
        }
    }
    return cells;
}

// ---- The scripted platform -----------------------------------------------------------------

struct ScriptedRun {
    EndState end;
    PcScreen screen;
    PcScreen fresh;  // the text rows drawn afresh from the state the run left
    Files files;
};

scripted::Machine pcMachine() {
    scripted::Machine m;
    m.commandTail = " T.TXT";
    return m;
}

// The terminal's machine for a text it reads as UTF-8 where it can.
scripted::Machine hostedMachine() {
    scripted::Machine m;
    m.commandTail = "T.TXT";
    m.tailIsName = true;
    m.translatesFiles = true;
    m.utf8System = true;
    return m;
}

ScriptedRun runScripted(const Script& s, const scripted::Machine& machine, const std::string& keys,
                        const fs::path& folder) {
    prepareFolder(s, folder);
    fs::path previous = fs::current_path();
    fs::current_path(folder);
    scripted::prepare(machine, scripted::parseKeys(keys));
    auto editor = std::make_unique<Editor>();
    Editor& e = *editor;
    ScriptedRun run;
    // Between keys: whether the text changed while the block now marked was being marked, and
    // whether a line was read since the loop last found no key waiting.
    bool wasMarking = false;
    uint32_t version = 0;
    size_t callsSeen = 0;
    std::vector<scripted::ScriptItem> items = scripted::parseKeys(keys);
    scripted::beforeEveryKey([&](size_t taken) {
        bool& changed = run.end.changedWhileMarking;
        changed = e.block.markActive && (changed || (wasMarking && e.text.version != version));
        wasMarking = e.block.markActive;
        version = e.text.version;
        const std::vector<std::string>& calls = scripted::calls();
        for (; callsSeen < calls.size(); ++callsSeen) {
            run.end.dosDrawingPending =
                run.end.dosDrawingPending || calls[callsSeen] == "bufferedInput";
        }
        if (taken >= items.size() || items[taken].kind != scripted::ScriptItem::Key) {
            run.end.dosDrawingPending = false;  // no key waiting: everything was drawn
        }
    });
    scripted::RunEnd end = scripted::run([&e] { runEditor(e); });
    scripted::beforeEveryKey(nullptr);
    run.end.ended = end.processEnded;
    run.end.exitCode = end.exitCode;
    run.end.inKeyLoop = end.inKeyLoop;
    run.end.marking = e.block.markActive;
    run.end.matchShown = e.match.matchShown;
    run.end.nameEmpty = e.mainName[0] == '\0';
    run.end.cursorRow = e.view.row;
    for (size_t i = callsSeen; i < scripted::calls().size(); ++i) {
        run.end.dosDrawingPending =
            run.end.dosDrawingPending || scripted::calls()[i] == "bufferedInput";
    }
    run.screen = scriptedScreen();
    drawTextArea(e.area());
    run.fresh = scriptedScreen();
    if (!scripted::printed().empty()) {
        dosrun::writeBytes("PRINTER.OUT", scripted::printed());
    }
    fs::current_path(previous);
    run.files = filesIn(folder);
    return run;
}

// Every text row as a fresh drawing of the state gives it, once the keys ran out while the key
// loop waited (everything asked for has then been drawn).
void checkFresh(const ScriptedRun& run, const char* stage, Findings& f) {
    if (!run.end.inKeyLoop) {
        return;
    }
    for (const CellDifference& c :
         unexplained(Against::FreshDrawing, run.end, differences(run.screen, run.fresh, kTextRows),
                     f.met)) {
        f.add(std::string("scripted, ") + stage + ": row " + std::to_string(c.row) + " column " +
              std::to_string(c.column) + " shows " + hex2(c.scripted.character) + " in " +
              hex2(c.scripted.attribute) + ", a fresh drawing " + hex2(c.other.character) + " in " +
              hex2(c.other.attribute));
    }
}

// The keys that save the text where the scripted run of the keys left it: the name asked for
// when the text has none. Nothing when the editor has ended.
std::string saveKeys(const EndState& end) {
    if (end.ended) {
        return "";
    }
    return end.nameEmpty ? "<C-F7>S.TXT<Enter>" : "<C-F7><Enter>";
}

// ---- Comparing two PC screens --------------------------------------------------------------

void comparePc(const ScriptedRun& want, const PcScreen& got, const std::string& what, Findings& f) {
    const PcScreen& w = want.screen;
    if (w.cursorRow != got.cursorRow || w.cursorColumn != got.cursorColumn) {
        f.add(what + ": cursor at " + std::to_string(got.cursorRow) + "," +
              std::to_string(got.cursorColumn) + ", scripted " + std::to_string(w.cursorRow) + "," +
              std::to_string(w.cursorColumn));
    }
    for (const CellDifference& c :
         unexplained(Against::Dos, want.end, differences(w, got, kRows), f.met)) {
        f.add(what + ": row " + std::to_string(c.row) + " column " + std::to_string(c.column) +
              " is " + hex2(c.other.character) + " in " + hex2(c.other.attribute) + ", scripted " +
              hex2(c.scripted.character) + " in " + hex2(c.scripted.attribute) +
              "\n    scripted |" + shown(w, c.row) + "|\n    there    |" + shown(got, c.row) + "|");
    }
}

// ---- DOS -----------------------------------------------------------------------------------

// DOS knows no small letters in file names: a name typed in them is made in capitals.
Files upperCaseNames(const Files& files) {
    Files upper;
    for (const auto& [name, bytes] : files) {
        std::string n = name;
        for (char& c : n) {
            c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
        }
        upper[n] = bytes;
    }
    return upper;
}

struct DosTools {
    std::string pcpad, feeder, runner;
};

bool runDos(const Script& s, const std::string& keys, const DosTools& tools, const fs::path& folder,
            PcScreen& screen, unsigned& exitCode, Files& files) {
    prepareFolder(s, folder);
    dosrun::writeBytes(folder / "KEYS.BIN", dosrun::keyWords(keys));
    fs::copy_file(tools.pcpad, folder / "PCPAD.COM");
    fs::copy_file(tools.feeder, folder / "KEYFEED.COM");
    std::string command = "'" + tools.runner + "' '" + folder.string() +
                          "' svga_s3 'KEYFEED KEYS.BIN' 'PCPAD.COM T.TXT'";
    if (std::system(command.c_str()) != 0) {
        return false;
    }
    dosrun::ScreenRecord record;
    if (!dosrun::readScreen(folder / "SCREEN.DMP", record) || record.rows != kRows ||
        record.columns != kColumns) {
        return false;
    }
    for (unsigned r = 0; r < kRows; ++r) {
        for (unsigned c = 0; c < kColumns; ++c) {
            screen.cells[r * kColumns + c] = {record.character(r, c), record.attribute(r, c)};
        }
    }
    screen.cursorRow = record.cursorRow;
    screen.cursorColumn = record.cursorColumn;
    exitCode = record.exitCode;
    files = filesIn(folder);
    return true;
}

// The text rows after the keys against a fresh drawing on DOS itself: Ctrl-Break once the keys
// have run, which only posts a full drawing, taken with the key after it (F11, which does
// nothing), and drawn as no key waits.
void checkDosFresh(const Script& s, const ScriptedRun& keysRun, const PcScreen& afterKeys,
                   const DosTools& tools, const fs::path& work, Findings& f) {
    PcScreen fresh;
    unsigned exitCode = 0;
    Files files;
    if (!runDos(s, s.keys + "<break><k00:85><pause>", tools, work / "dos-fresh", fresh, exitCode,
                files)) {
        f.add("DOS after the keys and Ctrl-Break: the run left no screen record");
        return;
    }
    for (const CellDifference& c : unexplained(Against::FreshDrawing, keysRun.end,
                                               differences(afterKeys, fresh, kTextRows), f.met)) {
        f.add("DOS after the keys: row " + std::to_string(c.row) + " column " +
              std::to_string(c.column) + " shows " + hex2(c.scripted.character) + " in " +
              hex2(c.scripted.attribute) + ", a fresh drawing " + hex2(c.other.character) + " in " +
              hex2(c.other.attribute));
    }
}

void checkDos(const Script& s, const ScriptedRun& keysRun, const ScriptedRun& saveRun,
              const std::string& save, const DosTools& tools, const fs::path& work, Findings& f) {
    const ScriptedRun* stages[] = {&keysRun, &saveRun};
    const char* names[] = {"DOS after the keys", "DOS after the save"};
    for (int i = 0; i < (keysRun.end.ended ? 1 : 2); ++i) {
        PcScreen screen;
        unsigned exitCode = 0;
        Files files;
        if (!runDos(s, s.keys + (i == 1 ? save : ""), tools, work / (i == 0 ? "dos" : "dos-save"),
                    screen, exitCode, files)) {
            f.add(std::string(names[i]) + ": the run left no screen record");
            return;
        }
        const ScriptedRun& want = *stages[i];
        unsigned wantExit = want.end.ended ? want.end.exitCode : 0xEE;
        if (exitCode != wantExit) {
            f.add(std::string(names[i]) + ": exit code " + hex2(exitCode) + ", scripted " +
                  hex2(wantExit));
        }
        comparePc(want, screen, names[i], f);
        if (i == 1 || keysRun.end.ended) {
            compareFiles(upperCaseNames(want.files), files, "DOS", f);
        }
        if (i == 0 && keysRun.end.inKeyLoop && !keysRun.end.matchShown) {
            checkDosFresh(s, keysRun, screen, tools, work, f);
        }
    }
}

// ---- The terminal --------------------------------------------------------------------------

// The keys as a terminal sends them, in the pieces they are typed in: typed ahead, except
// where the script pauses and after a lone Esc, which needs its wait to be one.
std::vector<std::string> terminalPieces(const std::string& keys) {
    std::vector<std::string> pieces(1);
    for (const scripted::ScriptToken& t : scripted::tokenizeKeys(keys)) {
        if (t.name == "pause") {
            pieces.emplace_back();
            continue;
        }
        std::string bytes;
        if (t.name.empty()) {
            bytes = std::string(1, t.character);
        } else if (t.name.size() == 3 && t.name[0] == 'x' &&
                   std::strtoul(t.name.c_str() + 1, nullptr, 16) >= 0x80) {
            char glyph[4];
            uint8_t b = static_cast<uint8_t>(std::strtoul(t.name.c_str() + 1, nullptr, 16));
            bytes.assign(glyph, glyphs::encodeGlyph(b, true, glyph));
        } else {
            bytes = e2e::keyBytes("<" + t.name + ">", e2e::Encoding::Xterm).front();
        }
        for (unsigned i = 0; i < t.repeat; ++i) {
            pieces.back() += bytes;
            if (bytes == "\x1b") {
                pieces.emplace_back();
            }
        }
    }
    return pieces;
}

void typeInto(pty::Terminal& t, const std::string& keys) {
    std::vector<std::string> pieces = terminalPieces(keys);
    for (size_t i = 0; i < pieces.size(); ++i) {
        t.send(pieces[i]);
        bool afterEsc = !pieces[i].empty() && pieces[i].back() == '\x1b';
        t.settle(afterEsc ? 150 : 30, 20000);
    }
    t.settle(150, 20000);
}

std::string glyphRow(const PcScreen& s, unsigned r) {
    std::string out;
    for (unsigned c = 0; c < kColumns; ++c) {
        char bytes[3];
        out.append(bytes, glyphs::encodeGlyph(s.at(r, c).character, true, bytes));
    }
    return out;
}

// The terminal's rows against a PC screen: the glyphs, the colours as the PC's attributes give
// them (the background everywhere, the foreground and blinking where there is a glyph), and
// the cursor. Only rows below `rows`.
void compareTerminal(const PcScreen& want, const pty::Terminal& t, unsigned rows,
                     const std::string& what, Findings& f) {
    constexpr int kAnsiOfCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (rows == kRows && (static_cast<unsigned>(t.cursorRow()) != want.cursorRow ||
                          static_cast<unsigned>(t.cursorColumn()) != want.cursorColumn)) {
        f.add(what + ": cursor at " + std::to_string(t.cursorRow()) + "," +
              std::to_string(t.cursorColumn()) + ", wanted " + std::to_string(want.cursorRow) +
              "," + std::to_string(want.cursorColumn));
    }
    for (unsigned r = 0; r < rows; ++r) {
        std::string got = t.row(static_cast<int>(r));
        if (got != glyphRow(want, r)) {
            f.add(what + ": row " + std::to_string(r) + "\n    wanted |" + glyphRow(want, r) +
                  "|\n    shown  |" + got + "|");
            return;
        }
        for (unsigned c = 0; c < kColumns; ++c) {
            uint8_t a = want.at(r, c).attribute;
            pty::CellView k = t.cell(static_cast<int>(r), static_cast<int>(c));
            bool plain = a == 0x07;
            bool glyph = k.character != 0 && k.character != ' ';
            int background = plain ? -1 : kAnsiOfCga[(a >> 4) & 7];
            int foreground = plain ? -1 : kAnsiOfCga[a & 7] + ((a & 8) != 0 ? 8 : 0);
            if (k.background != background || (glyph && k.foreground != foreground) ||
                (glyph && k.blink != ((a & 0x80) != 0))) {
                f.add(what + ": row " + std::to_string(r) + " column " + std::to_string(c) +
                      " colours " + std::to_string(k.foreground) + " on " +
                      std::to_string(k.background) + (k.blink ? " blinking" : "") +
                      ", wanted attribute " + hex2(a));
                return;
            }
        }
    }
}

// What the terminal shows, read into a PC screen of glyph rows for comparing with itself.
struct TerminalShot {
    std::vector<std::string> rows;
    std::vector<pty::CellView> cells;
};

TerminalShot shoot(const pty::Terminal& t) {
    TerminalShot s;
    for (unsigned r = 0; r < kRows; ++r) {
        s.rows.push_back(t.row(static_cast<int>(r)));
        for (unsigned c = 0; c < kColumns; ++c) {
            s.cells.push_back(t.cell(static_cast<int>(r), static_cast<int>(c)));
        }
    }
    return s;
}

// The text rows after a resize to the same size, which has the editor draw everything again,
// against what they showed before.
void checkTerminalFresh(pty::Terminal& t, const EndState& end, const std::string& what,
                        Findings& f) {
    TerminalShot before = shoot(t);
    t.signal(SIGWINCH);
    t.settle(150, 20000);
    TerminalShot after = shoot(t);
    for (unsigned r = 0; r < kTextRows; ++r) {
        if (before.rows[r] != after.rows[r]) {
            f.add(what + ": row " + std::to_string(r) + " before a fresh drawing\n    shown  |" +
                  before.rows[r] + "|\n    fresh  |" + after.rows[r] + "|");
            return;
        }
        for (unsigned c = 0; c < kColumns; ++c) {
            const pty::CellView& a = before.cells[r * kColumns + c];
            const pty::CellView& b = after.cells[r * kColumns + c];
            bool same = a.foreground == b.foreground && a.background == b.background &&
                        a.blink == b.blink && a.reverse == b.reverse && a.bold == b.bold;
            // The glyphs are the same: only the colours can differ by a known difference.
            const KnownDifference* known =
                same ? nullptr
                     : knownDifference(Against::FreshDrawing, end, {r, c, Cell{}, Cell{}});
            if (known != nullptr) {
                f.met.insert(known);
            } else if (!same) {
                f.add(what + ": row " + std::to_string(r) + " column " + std::to_string(c) +
                      " has other colours after a fresh drawing");
                return;
            }
        }
    }
}

bool pcOnTerminal(const Script& s) {
    return s.text.pcOnly || (s.text.kind != "utf-8" && s.seed % 2 == 0);
}

bool typesHighCharacters(const std::string& keys) {
    for (const scripted::ScriptToken& t : scripted::tokenizeKeys(keys)) {
        if (t.name.size() == 3 && t.name[0] == 'x' &&
            std::strtoul(t.name.c_str() + 1, nullptr, 16) >= 0x80) {
            return true;
        }
    }
    return false;
}

void checkTerminal(const Script& s, const ScriptedRun& keysRun, const ScriptedRun& saveRun,
                   const std::string& save, const std::string& pcpad, const fs::path& work,
                   Findings& f) {
    bool pc = pcOnTerminal(s);
    fs::path folder = work / "terminal";
    prepareFolder(s, folder);
    pty::Options o;
    o.folder = folder.string();
    o.environment = {"PCPAD_PRINTER=" + (folder / "PRINTER.OUT").string(), "NO_COLOR"};
    std::vector<std::string> command = {pcpad};
    if (pc) {
        command.push_back("--exact");
    }
    command.push_back("T.TXT");
    pty::Terminal t(command, o);
    if (!t.waitForText(kRows - 1, "F10UDEL L", 15000)) {
        f.add("terminal: the editor did not start");
        return;
    }
    typeInto(t, s.keys);
    const char* kind = pc ? "terminal (--exact)" : "terminal";
    if (keysRun.end.ended) {
        int status = -1;
        if (!t.waitExit(status, 15000) || status != keysRun.end.exitCode) {
            f.add(std::string(kind) + ": exit status " + std::to_string(status) + ", scripted " +
                  std::to_string(keysRun.end.exitCode));
        }
    } else {
        if (pc) {
            compareTerminal(keysRun.screen, t, kRows, std::string(kind) + " after the keys", f);
        }
        if (keysRun.end.inKeyLoop && !keysRun.end.matchShown) {
            checkTerminalFresh(t, keysRun.end, std::string(kind) + " after the keys", f);
        }
        typeInto(t, save);
        int status = -1;
        if (saveRun.end.ended) {
            // The keys of the save went to a prompt of F7, which then saved and left.
            if (!t.waitExit(status, 15000) || status != saveRun.end.exitCode) {
                f.add(std::string(kind) + ": exit status " + std::to_string(status) +
                      " after the save, scripted " + std::to_string(saveRun.end.exitCode));
            }
        } else if (pc) {
            compareTerminal(saveRun.screen, t, kRows, std::string(kind) + " after the save", f);
        } else if (saveRun.end.inKeyLoop && !saveRun.end.matchShown) {
            checkTerminalFresh(t, saveRun.end, std::string(kind) + " after the save", f);
        }
        t.finish();
    }
    // A UTF-8 text takes a typed PC character as its own UTF-8: the scripted platform's keys
    // are the PC's, so only scripts without one can be compared.
    if (pc || !typesHighCharacters(s.keys)) {
        const ScriptedRun& want = keysRun.end.ended ? keysRun : saveRun;
        compareFiles(want.files, filesIn(folder), kind, f);
    }
}

// ---- The runs ------------------------------------------------------------------------------

struct Options {
    uint32_t seed = 1;
    unsigned scripts = 100;
    double seconds = 0;  // when not 0, scripts until this much time has passed
    std::string pcpad;
    DosTools dos;
    fs::path work = fs::temp_directory_path() / "pcpad-differential";
    bool keep = false;
    bool show = false;
    std::string keys;  // in place of the script's own keys, on its start text
};

std::string escaped(const std::string& bytes, size_t limit) {
    std::string out;
    for (size_t i = 0; i < bytes.size() && i < limit; ++i) {
        uint8_t b = static_cast<uint8_t>(bytes[i]);
        out += b >= 0x20 && b < 0x7F ? std::string(1, static_cast<char>(b))
                                     : "\\x" + hex2(b).substr(0, 2);
    }
    return bytes.size() > limit ? out + "..." : out;
}

bool checkScript(const Script& s, const Options& o) {
    fs::path work = o.work / ("seed" + std::to_string(s.seed));
    Findings f;
    bool pcTerminal = pcOnTerminal(s);
    // The reference: the scripted platform as a PC (DOS, and the terminal under --exact), and as
    // the terminal reads a text in a UTF-8 locale.
    scripted::Machine machine = pcMachine();
    ScriptedRun keysRun = runScripted(s, machine, s.keys, work / "scripted");
    std::string save = saveKeys(keysRun.end);
    ScriptedRun saveRun = keysRun;
    if (!keysRun.end.ended) {
        saveRun = runScripted(s, machine, s.keys + save, work / "scripted-save");
    }
    checkFresh(keysRun, "after the keys", f);
    checkFresh(saveRun, "after the save", f);
    if (!o.pcpad.empty()) {
        if (pcTerminal) {
            checkTerminal(s, keysRun, saveRun, save, o.pcpad, work, f);
        } else {
            ScriptedRun hostedKeys = runScripted(s, hostedMachine(), s.keys, work / "hosted");
            std::string hostedSave = saveKeys(hostedKeys.end);
            ScriptedRun hostedSaved = hostedKeys;
            if (!hostedKeys.end.ended) {
                hostedSaved =
                    runScripted(s, hostedMachine(), s.keys + hostedSave, work / "hosted-save");
            }
            checkFresh(hostedKeys, "UTF-8 locale, after the keys", f);
            checkFresh(hostedSaved, "UTF-8 locale, after the save", f);
            checkTerminal(s, hostedKeys, hostedSaved, hostedSave, o.pcpad, work, f);
        }
    }
    if (!o.dos.pcpad.empty()) {
        checkDos(s, keysRun, saveRun, save, o.dos, work, f);
    }
    if (o.show || !f.lines.empty()) {
        std::printf("seed %u: %s text (%zu bytes: %s)\n  keys: %s\n", s.seed, s.text.kind.c_str(),
                    s.text.bytes.size(), escaped(s.text.bytes, 60).c_str(), s.keys.c_str());
        for (const std::string& line : f.lines) {
            std::printf("  %s\n", line.c_str());
        }
    }
    for (const KnownDifference* k : f.met) {
        ++gMet[k - kKnown];
    }
    if (f.lines.empty() && !o.keep) {
        fs::remove_all(work);
    }
    return f.lines.empty();
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--seed" && more) {
            o.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (a == "--scripts" && more) {
            o.scripts = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (a == "--seconds" && more) {
            o.seconds = std::strtod(argv[++i], nullptr);
        } else if (a == "--pcpad" && more) {
            o.pcpad = fs::absolute(argv[++i]).string();
        } else if (a == "--dos" && i + 3 < argc) {
            o.dos = {fs::absolute(argv[i + 1]).string(), fs::absolute(argv[i + 2]).string(),
                     fs::absolute(argv[i + 3]).string()};
            i += 3;
        } else if (a == "--work" && more) {
            o.work = fs::absolute(argv[++i]);
        } else if (a == "--keys" && more) {
            o.keys = argv[++i];
        } else if (a == "--keep") {
            o.keep = true;
        } else if (a == "--show") {
            o.show = true;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: differential [--seed N] [--scripts N | --seconds S] [--pcpad "
                     "PCPAD] [--dos PCPAD.COM KEYFEED.COM RUN_DOSBOX] [--work FOLDER] [--keep] "
                     "[--show]\n");
        return 2;
    }
    fs::create_directories(o.work);
    unsigned failed = 0;
    unsigned ran = 0;
    double start = pty::now();
    while (o.seconds > 0 ? pty::now() - start < o.seconds : ran < o.scripts) {
        Script script = differential::makeScript(o.seed + ran);
        if (!o.keys.empty()) {
            script.keys = o.keys;
        }
        if (!checkScript(script, o)) {
            ++failed;
        }
        ++ran;
    }
    for (size_t k = 0; k < sizeof kKnown / sizeof kKnown[0]; ++k) {
        std::printf("known difference \"%s\" met in %u scripts\n", kKnown[k].name, gMet[k]);
    }
    std::printf("%u scripts from seed %u in %.0f s: %u with differences\n", ran, o.seed,
                pty::now() - start, failed);
    return failed == 0 ? 0 : 1;
}

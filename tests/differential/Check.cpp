// The shared parts of the differential check: screens and files, the known differences, and the
// scripted platform's runs that every other platform is held to.
#include "Check.h"

#include <cstdio>
#include <memory>

#include "DosRun.h"
#include "app/Startup.h"
#include "display/TextArea.h"
#include "editor/Editor.h"

namespace differential {

// ---- Screens -------------------------------------------------------------------------------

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

namespace {

// A CR without an LF after it, or an LF without a CR before it.
bool hasLoneBreakBytes(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        bool cr = bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n');
        bool lf = bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r');
        if (cr || lf) {
            return true;
        }
    }
    return false;
}

// The row the line starting at `s` has when the rows are counted from the view's top, as a
// fresh drawing counts them (past the last text row: one more than it).
unsigned rowOfLine(const Editor& e, Offset s) {
    Offset p = e.view.top;
    unsigned row = 0;
    while (p < s && row <= e.screen.lastTextRow) {
        Found next = e.text.nextLineStart(p);
        if (!next.found) {
            break;
        }
        p = next.at;
        ++row;
    }
    return row;
}

uint32_t lineBreaks(const TextBuffer& t) {
    uint32_t n = 0;
    for (uint32_t p = 0; p < t.length; ++p) {
        n += t.breakAt(static_cast<Offset>(p)) ? 1u : 0u;
    }
    return n;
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

}  // namespace

// ---- Files ---------------------------------------------------------------------------------

namespace {

// What a run leaves that is not the editor's doing.
const std::set<std::string> kRunFiles = {"KEYS.BIN",    "SCREEN.DMP", "PCPAD.COM", "KEYFEED.COM",
                                         "dosbox.conf", "dosbox.log", ".home",     "CRIT.DMP"};

}  // namespace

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

namespace {

const KnownDifference kKnown[] = {
    // A CR typed in front of a lone LF, an LF typed after a lone CR, or a byte removed from
    // between them makes or takes away a line break with one byte, and such a key draws only
    // the cursor's row: the rows below show the lines as they were until a full drawing.
    {"the rows a line break made or taken away by one byte leaves", Against::FreshDrawing,
     [](const EndState& end, const CellDifference&) { return end.breakByOneByte; }},
    // A line break that forms around the cursor (an LF typed after a lone CR, a join that
    // leaves the cursor on the LF of a new break, then Right) moves the cursor to a new line
    // that keeps the old row: every drawing after it is a row off from one counted from the top.
    {"the row the cursor keeps when a line break forms around it", Against::FreshDrawing,
     [](const EndState& end, const CellDifference&) { return end.rowOff; }},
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

}  // namespace

void countMet(const Findings& f) {
    for (const KnownDifference* k : f.met) {
        ++gMet[k - kKnown];
    }
}

void printMet() {
    for (size_t k = 0; k < sizeof kKnown / sizeof kKnown[0]; ++k) {
        std::printf("known difference \"%s\" met in %u scripts\n", kKnown[k].name, gMet[k]);
    }
}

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
    // Between keys: whether the text changed while the block now marked was being marked,
    // whether a line was read since the loop last found no key waiting, and, in a text with
    // lone CRs or LFs, whether a key of one byte made or took away a line break.
    bool loneBytes = hasLoneBreakBytes(s.text.bytes);
    uint32_t breaks = 0;
    uint32_t length = 0;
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
        if (loneBytes) {
            uint32_t now = lineBreaks(e.text);
            uint32_t moved =
                e.text.length > length ? e.text.length - length : length - e.text.length;
            run.end.breakByOneByte =
                run.end.breakByOneByte || (taken > 0 && now != breaks && moved <= 1);
            breaks = now;
            length = e.text.length;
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
    run.end.rowOff = rowOfLine(e, e.text.lineStart(e.view.cursor)) != e.view.row;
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

}  // namespace differential

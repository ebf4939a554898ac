// PCPAD.COM under DOSBox with the key feeder, against the scripted platform and against a fresh
// drawing on DOS itself.
#include <cstdlib>

#include "Check.h"
#include "DosRun.h"

namespace differential {
namespace {

// ---- Comparing two PC screens --------------------------------------------------------------

void comparePc(const ScriptedRun& want, const PcScreen& got, const std::string& what, Findings& f) {
    const PcScreen& w = want.screen;
    // The cursor is checked apart from the cells, so one screen can give both a cursor line and a
    // cell line.
    if (w.cursorRow != got.cursorRow || w.cursorColumn != got.cursorColumn) {
        f.add(what + ": cursor at " + std::to_string(got.cursorRow) + "," +
              std::to_string(got.cursorColumn) + ", scripted " + std::to_string(w.cursorRow) + "," +
              std::to_string(w.cursorColumn));
    }
    // All 25 rows count here, the last one included. The list holds one cell at most, so a screen
    // that is wrong throughout still gives a single finding, while the known differences met go
    // into f.met.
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
            // Small and capital ASCII letters lie 20h apart: 't' (74h) becomes 'T' (54h). Digits,
            // dots and bytes above 7Fh stay as they are.
            c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
        }
        upper[n] = bytes;
    }
    return upper;
}

// Runs the keys from the start text in a folder of its own and reads back what the run left. The
// three results are set only on success; after false they hold what the caller put there.
bool runDos(const Script& s, const std::string& keys, const DosTools& tools, const fs::path& folder,
            PcScreen& screen, unsigned& exitCode, Files& files) {
    // This must come first: it empties the folder, so a SCREEN.DMP of an earlier run can't pass
    // for this one's, and copy_file, which fails on a file already there, finds none.
    prepareFolder(s, folder);
    dosrun::writeBytes(folder / "KEYS.BIN", dosrun::keyWords(keys));
    fs::copy_file(tools.pcpad, folder / "PCPAD.COM");
    fs::copy_file(tools.feeder, folder / "KEYFEED.COM");
    // The single quotes make each DOS command, with its spaces, one argument for the runner's
    // shell line.
    std::string command = "'" + tools.runner + "' '" + folder.string() +
                          "' svga_s3 'KEYFEED KEYS.BIN' 'PCPAD.COM T.TXT'";
    if (std::system(command.c_str()) != 0) {
        return false;
    }
    dosrun::ScreenRecord record;
    // The size has to match before the copy below, which reads 25 by 80 cells and fills a vector
    // of just that many: row 24, column 79 is index 1999, the last.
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
    // The earlier DOS run is over, so the whole script is played again with the extra keys at its
    // end.
    if (!runDos(s, s.keys + "<break><k00:85><pause>", tools, work / "dos-fresh", fresh, exitCode,
                files)) {
        f.add("DOS after the keys and Ctrl-Break: the run left no screen record");
        return;
    }
    // Both screens are from DOS here: `scripted` in each difference is the screen after the keys
    // and `other` the fresh one. The end state comes from the scripted run, as a DOS run records
    // none.
    for (const CellDifference& c : unexplained(Against::FreshDrawing, keysRun.end,
                                               differences(afterKeys, fresh, kTextRows), f.met)) {
        f.add("DOS after the keys: row " + std::to_string(c.row) + " column " +
              std::to_string(c.column) + " shows " + hex2(c.scripted.character) + " in " +
              hex2(c.scripted.attribute) + ", a fresh drawing " + hex2(c.other.character) + " in " +
              hex2(c.other.attribute));
    }
}

}  // namespace

void checkDos(const Script& s, const ScriptedRun& keysRun, const ScriptedRun& saveRun,
              const std::string& save, const DosTools& tools, const fs::path& work, Findings& f) {
    const ScriptedRun* stages[] = {&keysRun, &saveRun};
    const char* names[] = {"DOS after the keys", "DOS after the save"};
    // When the keys themselves end the editor there is nothing left to save, and the first stage
    // is the only one.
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
        // A run that stops with the editor still open is expected to record EEh in place of an
        // exit code.
        unsigned wantExit = want.end.ended ? want.end.exitCode : 0xEE;
        if (exitCode != wantExit) {
            f.add(std::string(names[i]) + ": exit code " + hex2(exitCode) + ", scripted " +
                  hex2(wantExit));
        }
        comparePc(want, screen, names[i], f);
        // Files are compared once, at the last stage, when the text has been written out.
        if (i == 1 || keysRun.end.ended) {
            compareFiles(upperCaseNames(want.files), files, "DOS", f);
        }
        // The fresh drawing costs further keys, so it needs the key loop waiting: at a prompt they
        // would be read as part of the answer.
        if (i == 0 && keysRun.end.inKeyLoop && !keysRun.end.matchShown) {
            checkDosFresh(s, keysRun, screen, tools, work, f);
        }
    }
}

}  // namespace differential

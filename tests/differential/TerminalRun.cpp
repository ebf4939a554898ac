// The real program in a pseudo-terminal read back by libvterm, against the scripted platform and
// against a fresh drawing of its own (a resize to the same size draws everything again).
#include <signal.h>

#include <cstdlib>

#include "Check.h"
#include "TerminalKeys.h"
#include "platform/terminal/Glyphs.h"
#include "shared/PtyTerminal.h"

namespace differential {

bool pcOnTerminal(const Script& s) {
    return s.text.pcOnly || (s.text.kind != "utf-8" && s.seed % 2 == 0);
}

namespace {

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
            bytes.assign(glyph, terminal::glyphs::encodeGlyph(b, true, glyph));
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
        out.append(bytes, terminal::glyphs::encodeGlyph(s.at(r, c).character, true, bytes));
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

bool typesHighCharacters(const std::string& keys) {
    for (const scripted::ScriptToken& t : scripted::tokenizeKeys(keys)) {
        if (t.name.size() == 3 && t.name[0] == 'x' &&
            std::strtoul(t.name.c_str() + 1, nullptr, 16) >= 0x80) {
            return true;
        }
    }
    return false;
}

}  // namespace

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

}  // namespace differential

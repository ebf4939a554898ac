// The benchmark's side of the pseudo-terminal: settling as a person waits for the screen,
// /proc read for the figures, screens compared cell by cell.
#include "Measure.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace pty {

// Sets up, watches and compares programs in the pseudo-terminal. settle is the waiting loop: it
// pumps the session until the input is read, the caller's condition holds and the output has been
// quiet, and the screen queries serve as such conditions. snapshot reads the kernel's counters
// from /proc, so that two of them can be subtracted for the cost of a phase. sameScreenWith
// replays changed output into a second emulator and leaves the comparison to sameScreens.
Options benchOptions(const std::string& term, const std::string& home) {
    Options o;
    o.rows = kRows;
    o.columns = kColumns;
    o.term = term;
    o.folder = home;
    o.bareEnvironment = true;
    return o;
}

std::string rowText(Session& s, int row) { return s.trimmedRow(row); }

void cursorAt(Session& s, int& row, int& column) {
    row = s.cursorRow();
    column = s.cursorColumn();
}

bool screenHas(Session& s, const std::string& text) {
    for (int r = 0; r < kRows; ++r) {
        if (s.row(r).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool cursorRowHas(Session& s, const std::string& text) {
    return s.row(s.cursorRow()).find(text) != std::string::npos;
}

std::string screenDump(Session& s) {
    std::string out;
    for (int r = 0; r < kRows; ++r) {
        out += "  |" + rowText(s, r) + "\n";
    }
    return out;
}

bool settle(Session& s, const std::function<bool()>& ready, double since, double& readyAt,
            int quietMs) {
    double limit = now() + kPhaseLimitS;
    readyAt = 0;
    while (now() < limit && !s.ended()) {
        // ready is asked only when the input has been read and no output is pending, so that a
        // screen in the middle of an update is not judged.
        bool drained = !s.inputQueued() && s.unreadInput() == 0;
        if (drained && !s.outputPending() && ready()) {
            readyAt = readyAt == 0 ? now() : readyAt;
            // With since at 10.0 and the last output at 9.5, this is 100 ms at time 10.1, not 600.
            double quietFor = (now() - std::max(s.lastOutput(), since)) * 1000;
            if (quietFor >= quietMs) {
                return true;
            }
        } else {
            // The state did not last, so a later success has to set its own time.
            readyAt = 0;
        }
        s.pump(drained ? 2 : 1);
    }
    return false;
}

Snapshot snapshot(pid_t pid) {
    Snapshot m;
    std::string base = "/proc/" + std::to_string(pid);
    if (DIR* d = opendir((base + "/task").c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') {
                continue;
            }
            // The first number in a thread's schedstat is its time on the CPU in nanoseconds.
            std::ifstream in(base + "/task/" + e->d_name + "/schedstat");
            double ns = 0;
            if (in >> ns) {
                m.cpuMs += ns / 1e6;
            }
        }
        closedir(d);
    }
    std::ifstream status(base + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            // The label is six characters long, as is syscw: below; atol skips the blanks after it
            // and stops at the unit.
            m.peakRssKb = std::atol(line.c_str() + 6);
        }
    }
    std::ifstream io(base + "/io");
    for (std::string line; std::getline(io, line);) {
        if (line.rfind("syscw:", 0) == 0) {
            m.writeCalls = std::atol(line.c_str() + 6);
        }
    }
    return m;
}

bool sameScreenWith(Session& s, size_t replaced, const std::string& tail, std::string& why) {
    VTerm* vt = vterm_new(kRows, kColumns);
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
    // With 1000 bytes written and replaced at 40, the first 960 are kept and tail follows.
    // replaced must not exceed the size of the output, as the subtraction is unsigned.
    std::string bytes = s.output().substr(0, s.output().size() - replaced) + tail;
    vterm_input_write(vt, bytes.data(), bytes.size());
    bool same = sameScreens(s.emulator(), vt, why);
    vterm_free(vt);
    return same;
}
bool sameScreens(VTerm* ours, VTerm* theirs, std::string& why) {
    VTermScreen* mine = vterm_obtain_screen(ours);
    VTermScreen* screen = vterm_obtain_screen(theirs);
    bool same = true;
    for (int r = 0; r < kRows && same; ++r) {
        for (int c = 0; c < kColumns && same; ++c) {
            VTermScreenCell a{};
            VTermScreenCell b{};
            VTermPos pos{r, c};
            vterm_screen_get_cell(mine, pos, &a);
            vterm_screen_get_cell(screen, pos, &b);
            // Of a cell's characters only the first is compared, and of its attributes only bold,
            // blink and reverse.
            same = a.chars[0] == b.chars[0] && vterm_color_is_equal(&a.fg, &b.fg) &&
                   vterm_color_is_equal(&a.bg, &b.bg) && a.attrs.bold == b.attrs.bold &&
                   a.attrs.blink == b.attrs.blink && a.attrs.reverse == b.attrs.reverse;
            if (!same) {
                why = "cell " + std::to_string(r) + "," + std::to_string(c) + " differs";
            }
        }
    }
    VTermPos at{};
    VTermPos other{};
    vterm_state_get_cursorpos(vterm_obtain_state(ours), &at);
    vterm_state_get_cursorpos(vterm_obtain_state(theirs), &other);
    // Checked only when the cells agree, so that why keeps the first difference. The text gives
    // the cursor of theirs first, then that of ours as the expected place.
    if (same && (at.row != other.row || at.col != other.col)) {
        same = false;
        why = "cursor at " + std::to_string(other.row) + "," + std::to_string(other.col) +
              " instead of " + std::to_string(at.row) + "," + std::to_string(at.col);
    }
    return same;
}

void key(Session& s, VTermKey k, VTermModifier mod, int times) { s.key(k, mod, times); }
void text(Session& s, const std::string& t) { s.text(t); }
void ctrl(Session& s, char letter) { s.ctrl(letter); }

}  // namespace pty

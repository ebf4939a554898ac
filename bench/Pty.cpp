// The pseudo-terminal side of the benchmark: openpty and fork, libvterm fed with the output
// and answering the program's queries, /proc read for the figures.
#include "Pty.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace pty {

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

namespace {

// libvterm calls this for typed keys and for its answers to the program's queries alike. It only
// queues the bytes, and pump writes them to the master later. The user pointer is the session's
// own address, so a session must stay where it is in memory once start has run.
void toChild(const char* s, size_t len, void* user) {
    static_cast<Session*>(user)->toChild.append(s, len);
}

std::string rowCells(Session& s, int row) {
    char buf[1024];
    // The rectangle's end row and end column are exclusive, so this covers exactly one row in full
    // width.
    VTermRect r{row, row + 1, 0, kColumns};
    size_t n = vterm_screen_get_text(s.screen, buf, sizeof buf, r);
    return std::string(buf, n);
}

}  // namespace

std::string rowText(Session& s, int row) {
    std::string t = rowCells(s, row);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // erased.
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

void cursorAt(Session& s, int& row, int& column) {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(s.vt), &pos);
    row = pos.row;
    column = pos.col;
}

// Rows are searched one by one, so a text that wraps from one row to the next is not found.
bool screenHas(Session& s, const std::string& text) {
    for (int r = 0; r < kRows; ++r) {
        if (rowCells(s, r).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool cursorRowHas(Session& s, const std::string& text) {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(s.vt), &pos);
    return rowCells(s, pos.row).find(text) != std::string::npos;
}

std::string screenDump(Session& s) {
    std::string out;
    for (int r = 0; r < kRows; ++r) {
        out += "  |" + rowText(s, r) + "\n";
    }
    return out;
}

bool start(Session& s, const std::vector<std::string>& argv, const std::string& term,
           const std::string& home) {
    winsize ws{};
    ws.ws_row = kRows;
    ws.ws_col = kColumns;
    // The size is set before the fork, so the program finds 25 x 80 at its very first query and no
    // resize signal follows.
    if (openpty(&s.master, &s.slave, nullptr, nullptr, &ws) != 0) {
        return false;
    }
    s.pid = fork();
    if (s.pid == 0) {
        // TIOCSCTTY works only for a session leader without a controlling terminal, so setsid has
        // to come first.
        setsid();
        ioctl(s.slave, TIOCSCTTY, 0);
        dup2(s.slave, 0);
        dup2(s.slave, 1);
        dup2(s.slave, 2);
        close(s.master);
        // If openpty handed out one of the descriptors 0 to 2, closing it here would take a
        // standard stream away from the program.
        if (s.slave > 2) {
            close(s.slave);
        }
        if (chdir(home.c_str()) != 0) {
            // _exit leaves out the exit handlers and the stdio buffers copied from the parent,
            // which would otherwise run or be printed twice.
            _exit(126);
        }
        // The environment is replaced before execvp, so argv[0] is looked up in the PATH set here
        // and not in the caller's.
        clearenv();
        setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
        setenv("HOME", home.c_str(), 1);
        setenv("TERM", term.c_str(), 1);
        setenv("LANG", "C.UTF-8", 1);
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    // With a non-blocking master neither a full input queue nor an empty output can hold up the
    // loop in settle, which has to keep checking its time limit.
    fcntl(s.master, F_SETFL, fcntl(s.master, F_GETFL) | O_NONBLOCK);
    s.vt = vterm_new(kRows, kColumns);
    vterm_set_utf8(s.vt, 1);
    s.screen = vterm_obtain_screen(s.vt);
    vterm_screen_enable_altscreen(s.screen, 1);
    vterm_output_set_callback(s.vt, toChild, &s);
    vterm_screen_reset(s.screen, 1);
    // Quiet time counts from here until the first output; left at 0, the terminal would seem to
    // have been quiet since the clock began.
    s.lastOutput = now();
    return true;
}

namespace {

// Moves bytes both ways for at most `ms` milliseconds (returns early after output arrives).
void pump(Session& s, int ms) {
    // POLLOUT is asked for only while something is queued. A terminal is nearly always writable,
    // so asking every time would make poll return at once and settle spin.
    pollfd p{s.master, static_cast<short>(POLLIN | (s.toChild.empty() ? 0 : POLLOUT)), 0};
    if (poll(&p, 1, ms) <= 0) {
        return;
    }
    if ((p.revents & POLLOUT) != 0 && !s.toChild.empty()) {
        ssize_t n = write(s.master, s.toChild.data(), s.toChild.size());
        if (n > 0) {
            // A write may take only part of the queue; the rest keeps its order and goes out at a
            // later pump.
            s.toChild.erase(0, static_cast<size_t>(n));
        }
    }
    if ((p.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        char buf[65536];
        ssize_t n = read(s.master, buf, sizeof buf);
        if (n > 0) {
            s.bytesOut += n;
            ++s.readsOut;
            s.lastOutput = now();
            // Feeding the emulator may call toChild at once with an answer to a query, so the
            // queue can grow here, and settle then sees the input as not yet drained.
            vterm_input_write(s.vt, buf, static_cast<size_t>(n));
            if (s.keepLog) {
                s.log.append(buf, static_cast<size_t>(n));
            }
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            s.ended = true;
        }
    }
}

int unreadInput(Session& s) {
    int n = 0;
    ioctl(s.slave, FIONREAD, &n);
    return n;
}

bool outputPending(Session& s) {
    // The zero time-out only looks; the bytes stay there for pump to read.
    pollfd p{s.master, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

}  // namespace

bool settle(Session& s, const std::function<bool()>& ready, double since, double& readyAt,
            int quietMs) {
    double limit = now() + kPhaseLimitS;
    readyAt = 0;
    while (now() < limit && !s.ended) {
        int status = 0;
        if (waitpid(s.pid, &status, WNOHANG) == s.pid) {
            s.ended = true;  // the slave side stays open here, so no end of file tells it
            // The process is reaped now and its number may be given to another one, so finish must
            // not signal it.
            s.pid = -1;
            break;
        }
        // Keys pass two places on their way: the queue here and the terminal's input buffer. Both
        // must be empty before the program has taken them all.
        bool drained = s.toChild.empty() && unreadInput(s) == 0;
        if (drained && !outputPending(s) && ready()) {
            readyAt = readyAt == 0 ? now() : readyAt;
            // The later of the two times counts. With the last output at 9.900 s, since at 10.000
            // s and quietMs 5, settle returns at 10.005 s at the earliest, not at once.
            double quietFor = (now() - std::max(s.lastOutput, since)) * 1000;
            if (quietFor >= quietMs) {
                return true;
            }
        } else {
            // Unread input, waiting output or a failed ready() starts the count again, so readyAt
            // ends up as the start of the last unbroken stretch.
            readyAt = 0;
        }
        // Poll does not tell when the program reads its input, so the wait is kept to 1 or 2 ms
        // and the conditions are looked at again.
        pump(s, drained ? 2 : 1);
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
            std::ifstream in(base + "/task/" + e->d_name + "/schedstat");
            double ns = 0;
            // The first figure in schedstat is the time spent on a CPU in nanoseconds: 2,500,000
            // adds 2.5 ms. A thread that ended since the folder was read fails to open and adds
            // nothing.
            if (in >> ns) {
                m.cpuMs += ns / 1e6;
            }
        }
        closedir(d);
    }
    std::ifstream status(base + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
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

void finish(Session& s) {
    if (s.pid > 0) {
        kill(s.pid, SIGKILL);
        int status = 0;
        // A signal can interrupt the wait; without another try the killed program would stay
        // behind as a zombie.
        while (waitpid(s.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (s.vt != nullptr) {
        vterm_free(s.vt);
    }
    close(s.master);
    close(s.slave);
}

bool sameScreenWith(Session& s, size_t replaced, const std::string& tail, std::string& why) {
    VTerm* vt = vterm_new(kRows, kColumns);
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
    // With 500 bytes logged and replaced at 20, the first 480 are kept and tail follows. replaced
    // must not exceed the log's size, as the unsigned subtraction would wrap.
    std::string bytes = s.log.substr(0, s.log.size() - replaced) + tail;
    vterm_input_write(vt, bytes.data(), bytes.size());
    bool same = sameScreens(s.vt, vt, why);
    vterm_free(vt);
    return same;
}

bool sameScreens(VTerm* ours, VTerm* theirs, std::string& why) {
    VTermScreen* mine = vterm_obtain_screen(ours);
    VTermScreen* screen = vterm_obtain_screen(theirs);
    bool same = true;
    // Both loops stop at the first cell that differs, going along the rows from the top, so why
    // names that cell.
    for (int r = 0; r < kRows && same; ++r) {
        for (int c = 0; c < kColumns && same; ++c) {
            VTermScreenCell a{};
            VTermScreenCell b{};
            VTermPos pos{r, c};
            vterm_screen_get_cell(mine, pos, &a);
            vterm_screen_get_cell(screen, pos, &b);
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
    // The cursor is looked at only when all cells agree, so its message cannot overwrite the one
    // about a cell.
    if (same && (at.row != other.row || at.col != other.col)) {
        same = false;
        why = "cursor at " + std::to_string(other.row) + "," + std::to_string(other.col) +
              " instead of " + std::to_string(at.row) + "," + std::to_string(at.col);
    }
    return same;
}

void key(Session& s, VTermKey k, VTermModifier mod, int times) {
    for (int i = 0; i < times; ++i) {
        vterm_keyboard_key(s.vt, k, mod);
    }
}
void text(Session& s, const std::string& t) {
    for (char c : t) {
        // The cast to unsigned char keeps a byte such as 0xE9 at 233; a signed char would widen to
        // 0xFFFFFFE9. Each byte is typed as a code point of its own, so plain ASCII is what comes
        // through unchanged.
        vterm_keyboard_unichar(s.vt, static_cast<uint32_t>(static_cast<unsigned char>(c)),
                               VTERM_MOD_NONE);
    }
}
void ctrl(Session& s, char letter) {
    vterm_keyboard_unichar(s.vt, static_cast<uint32_t>(letter), VTERM_MOD_CTRL);
}

}  // namespace pty

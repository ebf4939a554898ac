// The pseudo-terminal harness: openpty, the program as the session leader on its slave side,
// libvterm fed with everything it writes and answering its queries.
#include "PtyTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace pty {

// Runs a command on a new pseudo-terminal and plays the terminal for it. The constructor forks the
// child onto the slave side and sets up a libvterm emulator. From then on pump reads the master
// side, keeps the raw bytes in output_ and feeds them to the emulator, whose cells are what row
// and cell return. Typed keys, bytes given to send and the emulator's own answers share one queue,
// toProgram_, which is written to the master in order. No thread works behind this, so the screen
// follows the program only while something calls pump, as settle, waitFor and waitExit do.
double now() {
    struct timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

namespace {

// The lead byte carries the high bits and each later byte six more: U+00E9 becomes C3 A9, and
// U+2500 becomes E2 94 80.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// In the child: the environment the program starts with.
void setEnvironment(const Options& options) {
    if (options.bareEnvironment) {
        clearenv();
        setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
        setenv("HOME", options.folder.c_str(), 1);
    }
    // TERM and LANG are set after clearenv, which would drop them. LC_ALL and LC_CTYPE go because
    // either would override LANG.
    setenv("TERM", options.term.c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    for (const char* name : {"LC_ALL", "LC_CTYPE", "NO_COLOR", "ESCDELAY", "PCPAD_PRINTER"}) {
        unsetenv(name);
    }
    // Applied last, so a test's own entries win over everything set or removed above. The split is
    // at the first '=', so "A=b=c" gives A the value "b=c".
    for (const std::string& e : options.environment) {
        size_t eq = e.find('=');
        if (eq == std::string::npos) {
            unsetenv(e.c_str());
        } else {
            setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
    }
}

// In the child: the wrapper, the shell that stays, then the command.
[[noreturn]] void execute(const std::vector<std::string>& command, const Options& options) {
    // The pointers borrow from `options` and `command`, which stay alive until execvp replaces the
    // process.
    std::vector<char*> argv;
    for (const std::string& w : options.wrapper) {
        argv.push_back(const_cast<char*>(w.c_str()));
    }
    if (options.underShell) {
        argv.push_back(const_cast<char*>("/bin/sh"));
        argv.push_back(const_cast<char*>("-c"));
        // The first word of the command becomes $0 and the rest $@, so {"prog", "x"} runs as prog
        // x with no quoting needed. The shell keeps the program's status in s and exits with it
        // five seconds later. In this mode pid_ leads to the shell, not to the program itself.
        argv.push_back(const_cast<char*>("\"$0\" \"$@\"; s=$?; sleep 5; exit $s"));
    }
    for (const std::string& a : command) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent, which would otherwise run or be flushed twice.
    _exit(127);
}

}  // namespace

int onBell(void* user) {
    ++static_cast<Terminal*>(user)->bells_;
    return 1;
}

// What the emulator sends: typed keys, and its answers to the program's queries.
void toProgram(const char* bytes, size_t n, void* user) {
    static_cast<Terminal*>(user)->toProgram_.append(bytes, n);
}

Terminal::Terminal(const std::vector<std::string>& command, const Options& options)
    : rows_(options.rows), columns_(options.columns), answerKitty_(options.answerKittyQuery) {
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(rows_);
    ws.ws_col = static_cast<unsigned short>(columns_);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
        // pid_ stays -1 as well, so started() reports the failure.
        master_ = slave_ = -1;
        return;
    }
    // The program must not inherit the master: with a copy open there, hangUp would not close the
    // last one. The dup2 copies below do not carry the flag, so descriptors 0, 1 and 2 survive the
    // exec.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    tcgetattr(slave_, &modesAtStart_);
    pid_ = fork();
    if (pid_ == 0) {
        // Only a session leader without a controlling terminal can take one, so setsid has to come
        // before TIOCSCTTY.
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        dup2(slave_, 0);
        dup2(slave_, 1);
        dup2(slave_, 2);
        if (!options.folder.empty() && chdir(options.folder.c_str()) != 0) {
            _exit(126);
        }
        setEnvironment(options);
        execute(command, options);
    }
    // A blocking write could deadlock: the program may be stuck writing output that nobody reads
    // while we wait for it to take input.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    vt_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.bell = onBell;
    // libvterm keeps the pointer to the callbacks and hands `this` back to them, so callbacks_ is
    // a member and the object cannot be copied or moved.
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_output_set_callback(vt_, toProgram, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    // Fed after the reset, which would clear it, and straight into the emulator, so it counts in
    // neither output_ nor bytesOut_.
    if (!options.shellScreen.empty()) {
        vterm_input_write(vt_, options.shellScreen.data(), options.shellScreen.size());
    }
    lastOutput_ = now();
}

Terminal::~Terminal() {
    finish();
    if (master_ >= 0) {
        close(master_);
    }
    if (slave_ >= 0) {
        close(slave_);
    }
    if (vt_ != nullptr) {
        vterm_free(vt_);
    }
}

void Terminal::finish() {
    // Once the child has been reaped its pid may belong to another process, so exited_ guards both
    // the kill and the wait.
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        exited_ = true;
    }
}

void Terminal::writeQueued() {
    while (master_ >= 0 && !toProgram_.empty()) {
        ssize_t n = write(master_, toProgram_.data(), toProgram_.size());
        if (n <= 0) {
            return;  // the program's side is full (the rest goes at a pump), or gone
        }
        toProgram_.erase(0, static_cast<size_t>(n));
    }
}

void Terminal::send(const std::string& bytes) {
    toProgram_ += bytes;
    writeQueued();
}

void Terminal::key(VTermKey k, VTermModifier mod, int times) {
    for (int i = 0; i < times; ++i) {
        vterm_keyboard_key(vt_, k, mod);
    }
}

void Terminal::text(const std::string& t) {
    for (char c : t) {
        vterm_keyboard_unichar(vt_, static_cast<uint32_t>(static_cast<unsigned char>(c)),
                               VTERM_MOD_NONE);
    }
}

void Terminal::ctrl(char letter) {
    vterm_keyboard_unichar(vt_, static_cast<uint32_t>(letter), VTERM_MOD_CTRL);
}

// Counts what has reached the slave side; bytes still in toProgram_ are not included.
int Terminal::unreadInput() const {
    int n = 0;
    ioctl(slave_, FIONREAD, &n);
    return n;
}

void Terminal::pump(int timeoutMs) {
    if (master_ < 0) {
        return;
    }
    // POLLOUT is asked for only with bytes queued. The master is nearly always writable, so asking
    // every time would make poll return at once instead of waiting for output.
    short events = static_cast<short>(POLLIN | (toProgram_.empty() ? 0 : POLLOUT));
    struct pollfd p {
        master_, events, 0
    };
    if (poll(&p, 1, timeoutMs) <= 0) {
        return;
    }
    if ((p.revents & POLLOUT) != 0) {
        writeQueued();
    }
    // A hangup or error also goes on to the read, whose result is what sets outputEnded_.
    if ((p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
        return;
    }
    char buffer[65536];
    // One read a call, so output longer than the buffer takes several pumps.
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) {
        outputEnded_ = outputEnded_ || n == 0 || (errno != EAGAIN && errno != EINTR);
        return;
    }
    bytesOut_ += n;
    ++readsOut_;
    lastOutput_ = now();
    // The search starts 8 bytes back because the 4-byte query may be split between reads. If 100
    // bytes are held and the last three are the start of the query, a "u" arriving next completes
    // a match at 97, found from 92.
    size_t before = output_.size() > 8 ? output_.size() - 8 : 0;
    output_.append(buffer, static_cast<size_t>(n));
    // kitty answers its query before the device attributes that follow it.
    if (answerKitty_ && output_.find("\x1b[?u", before) != std::string::npos) {
        answerKitty_ = false;
        // Queued before the emulator sees this chunk, since vterm_input_write appends its own
        // answers to the same queue.
        send("\x1b[?0u");
    }
    vterm_input_write(vt_, buffer, static_cast<size_t>(n));
    writeQueued();  // the emulator's answers, at once
}

bool Terminal::outputPending() const {
    struct pollfd p {
        master_, POLLIN, 0
    };
    return master_ >= 0 && poll(&p, 1, 0) > 0;
}

void Terminal::settle(int quietMs, int limitMs) {
    double end = now() + limitMs / 1000.0;
    long seen = bytesOut_;
    // Quiet is counted from the call, not from earlier output, so settle(100) takes at least 100
    // ms unless the limit is shorter. Output at 40 ms moves the earliest return to about 140 ms.
    double quietSince = now();
    while (now() < end) {
        pump(10);
        if (bytesOut_ != seen) {
            seen = bytesOut_;
            quietSince = now();
        } else if ((now() - quietSince) * 1000 >= quietMs) {
            return;
        }
    }
}

bool Terminal::waitFor(const std::function<bool()>& done, int limitMs) {
    double end = now() + limitMs / 1000.0;
    for (;;) {
        // Tested before the deadline, so what the last pump brought still counts, and a limit of 0
        // tests once.
        if (done()) {
            return true;
        }
        if (now() >= end) {
            return false;
        }
        pump(20);
    }
}

bool Terminal::waitForText(int r, const std::string& text, int limitMs) {
    return waitFor([&] { return row(r).find(text) != std::string::npos; }, limitMs);
}

CellView Terminal::cell(int r, int c) const {
    VTermScreenCell k;
    memset(&k, 0, sizeof k);
    VTermPos pos{r, c};
    vterm_screen_get_cell(screen_, pos, &k);
    // Gives -1 for the default colour, the palette index for an indexed one and -2 for a direct
    // RGB colour. The default is tested first because a default colour also holds an ordinary
    // value.
    auto index = [](const VTermColor& colour, bool isDefault) {
        if (isDefault) {
            return -1;
        }
        return VTERM_COLOR_IS_INDEXED(&colour) ? static_cast<int>(colour.indexed.idx) : -2;
    };
    return CellView{k.chars[0],
                    index(k.fg, VTERM_COLOR_IS_DEFAULT_FG(&k.fg)),
                    index(k.bg, VTERM_COLOR_IS_DEFAULT_BG(&k.bg)),
                    k.attrs.blink != 0,
                    k.attrs.reverse != 0,
                    k.attrs.bold != 0};
}

// A wide character fills two columns but adds one glyph, and a glyph may take up to three bytes,
// so offsets in the result are not column numbers.
std::string Terminal::row(int r) const {
    std::string text;
    for (int c = 0; c < columns_; ++c) {
        uint32_t ch = cell(r, c).character;
        if (ch == 0xFFFFFFFFu) {
            continue;  // the right column of a wide character, shown with its left
        }
        appendUtf8(text, ch == 0 ? ' ' : ch);
    }
    return text;
}

std::string Terminal::trimmedRow(int r) const {
    std::string text = row(r);
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

int Terminal::cursorRow() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row;
}

int Terminal::cursorColumn() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col;
}

void Terminal::resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vt_, rows, columns);
    claimSize(rows, columns);  // the kernel sends SIGWINCH to the program
}

// rows_ and columns_ stay as they were, so row() still reads the emulator's real width. On Linux,
// setting the size the terminal already has sends no signal.
void Terminal::claimSize(int rows, int columns) {
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &ws);
}

void Terminal::signal(int number) { kill(pid_, number); }

void Terminal::hangUp() {
    close(master_);
    // With -1, pump, writeQueued and outputPending do nothing, and the destructor does not close
    // the descriptor again.
    master_ = -1;
}

bool Terminal::running() {
    if (exited_ || pid_ <= 0) {
        return false;
    }
    int status = 0;
    // A successful wait reaps the child and can happen only once, so the status is saved here for
    // waitExit and waitExitUnread.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        status_ = status;
        return false;
    }
    return true;
}

bool Terminal::waitExit(int& status, int limitMs) {
    bool ended = waitFor([&] { return !running(); }, limitMs);
    // Picks up output that was still waiting when the exit was noticed.
    pump(0);
    status = ended && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    return ended;
}

bool Terminal::waitExitUnread(int& status, int limitMs) {
    double end = now() + limitMs / 1000.0;
    while (running() && now() < end) {
        // Sleeps instead of pumping, so a program that fills the terminal's buffer stays blocked
        // in its write and this runs to the limit.
        usleep(10000);
    }
    status = exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    return exited_;
}

struct termios Terminal::modes() const {
    struct termios t;
    // If tcgetattr fails, the caller gets zeros and not stack garbage.
    memset(&t, 0, sizeof t);
    tcgetattr(slave_, &t);
    return t;
}

// The program's descriptors 0, 1 and 2 are duplicates of slave_ and share its status flags, so a
// change made there shows here. O_NONBLOCK on the master is separate.
int Terminal::inputFlags() const { return fcntl(slave_, F_GETFL); }

}  // namespace pty

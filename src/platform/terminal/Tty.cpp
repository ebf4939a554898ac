// Raw mode, signals and terminal input/output on POSIX.
#include "platform/terminal/Tty.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "platform/Services.h"

namespace terminal {
namespace tty {
namespace {

constexpr int kIn = STDIN_FILENO;
constexpr int kOut = STDOUT_FILENO;

// Set by the handlers, read by the program: the only state the handlers touch, besides the
// terminal restoration of a fatal signal.
volatile sig_atomic_t gResize = 0;
volatile sig_atomic_t gBreak = 0;
volatile sig_atomic_t gHangUp = 0;
volatile sig_atomic_t gStop = 0;
volatile sig_atomic_t gContinued = 0;
volatile sig_atomic_t gEntered = 0;
volatile sig_atomic_t gKittyPushed = 0;
volatile sig_atomic_t gKeypad = 0;
volatile sig_atomic_t gAlternateScreen = 0;  // entered; otherwise the rows are cleared at the end
volatile sig_atomic_t gOutputGone = 0;
// Output stopped because the terminal did not read in the time a hang-up leaves it; an
// emergency end discards what it has not taken and tries once more.
volatile sig_atomic_t gOutputStalled = 0;
volatile sig_atomic_t gWoken = 0;  // the wake pipe was drained while writing: do not sleep
// A signal came since the wake pipe was last drained: it holds a byte (or is full). Lets a
// wait that does not look at the pipe see the signal without a system call.
volatile sig_atomic_t gSignalled = 0;
int gWakePipe[2] = {-1, -1};
// The terminal opened afresh for reading (a description of our own, whose O_NONBLOCK no other
// program sees), with its flags; standard input when that cannot be done, and then a wait
// always polls the terminal and the wake pipe.
int gIn = kIn;
int gInFlags = 0;
bool gOwnIn = false;
// A wait for input blocks in read() on gIn, without a poll first: a signal that comes while
// it blocks ends it (EINTR, no handler restarts); one that comes after the last look at
// gSignalled but before the read starts finds gReading set and makes gIn non-blocking, so the
// read returns at once. gReadCut: gIn is to be made blocking again.
volatile sig_atomic_t gReading = 0;
volatile sig_atomic_t gReadCut = 0;
// The terminal opened afresh for writing, without blocking (a description of our own, so the
// shell's is left as it is); standard output itself when that cannot be done.
int gOut = kOut;
// Once a hang-up or termination is pending, output has until then (CLOCK_MONOTONIC ms).
volatile sig_atomic_t gOutputDeadlineSet = 0;
uint64_t gOutputDeadlineMs = 0;
struct termios gSaved;

// A terminal that stops reading (a hung window, a link gone quiet) must not keep a hang-up
// from ending the editor: once one is pending, output waits at most this long, in all.
constexpr uint64_t kOutputGraceMs = 250;
// The core's limits.
using platform::kMaxColumns;
using platform::kMaxRows;

const char kCancel[] = "\x18";  // CAN: ends an escape sequence that was cut off
const char kKittyPush[] = "\x1b[>1u";

// A mode the editor sets on the terminal: what sets it, and what puts the terminal back.
struct Mode {
    const char* set;      // nullptr: nothing (the terminal is only put back)
    const char* reset;    // on every way out
    const char* instead;  // on the way out when the mode was not set; nullptr: nothing
    // Set only while this is non-zero; nullptr: always.
    volatile sig_atomic_t* when;
    // Pushed on a stack of the terminal's: set again only after it was put back.
    bool stacked;
};

// Every mode the editor sets, besides raw mode, in the order they are set at the start and
// after a continue; every way out puts them back in the reverse order.
const Mode kModes[] = {
    // Without an alternate screen the rows the editor used are cleared at the end, in the
    // terminal's own colours, and the shell's prompt comes at the top.
    {"\x1b[?1049h", "\x1b[?1049l", "\x1b[H\x1b[2J", &gAlternateScreen, false},
    {"\x1b[?7l", "\x1b[?7h", nullptr, nullptr, false},  // autowrap off: the last cell never scrolls
    {nullptr, "\x1b[?25h", nullptr, nullptr, false},    // the cursor, which a frame may hide
    {nullptr, "\x1b[0m", nullptr, nullptr, false},      // the colours, the terminal's own again
    // The keypad in application mode (DECKPAM): st then sends Del and Ins as every other
    // terminal does (\E[3~, \E[2~), not as \E[P and \E[4h.
    {"\x1b=", "\x1b>", nullptr, &gKeypad, false},
    {"\x1b[?2004h", "\x1b[?2004l", nullptr, nullptr, false},  // a paste comes marked, never as keys
    // The keyboard protocol's "disambiguate" flag, once the terminal said it knows it.
    {kKittyPush, "\x1b[<u", nullptr, &gKittyPushed, true},
};

// Only async-signal-safe calls from here on to the end of the handlers.
uint64_t monotonicMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u +
           static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

// How long output may still wait: -1 without limit, else the ms left (0: none).
int outputWaitMs() {
    if (gHangUp == 0) {
        return -1;
    }
    uint64_t now = monotonicMs();
    if (gOutputDeadlineSet == 0) {
        gOutputDeadlineMs = now + kOutputGraceMs;
        gOutputDeadlineSet = 1;
    }
    return now >= gOutputDeadlineMs ? 0 : static_cast<int>(gOutputDeadlineMs - now);
}

// Empties the wake pipe; a signal that comes meanwhile sets gSignalled again.
void drainWakePipe() {
    gSignalled = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    char drain[64];
    while (read(gWakePipe[0], drain, sizeof drain) > 0) {
    }
}

// Waits until the terminal takes output, or a signal arrives (its wake-up is noted in gWoken
// for the input side). False when the time allowed is over.
bool awaitWritable(int fd) {
    int limit = outputWaitMs();
    if (limit == 0) {
        return false;
    }
    struct pollfd fds[2];
    fds[0].fd = fd;
    fds[0].events = POLLOUT;
    fds[0].revents = 0;
    fds[1].fd = gWakePipe[0];
    fds[1].events = POLLIN;
    fds[1].revents = 0;
    if (poll(fds, 2, limit) > 0 && fds[1].revents != 0) {
        drainWakePipe();
        gWoken = 1;
    }
    return true;
}

void writeTo(int fd, volatile sig_atomic_t& gone, volatile sig_atomic_t& stalled, const char* bytes,
             size_t n) {
    while (n > 0 && gone == 0 && stalled == 0) {
        ssize_t wrote = write(fd, bytes, n);
        if (wrote > 0) {
            bytes += wrote;
            n -= static_cast<size_t>(wrote);
            continue;
        }
        bool wait = wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
        if (!wait) {
            gone = 1;  // EIO after a hang-up, EPIPE: the terminal is not there
            return;
        }
        if (!awaitWritable(fd)) {
            stalled = 1;  // it does not read in the time left after a hang-up
            return;
        }
    }
}

void writeRaw(const char* bytes, size_t n) { writeTo(gOut, gOutputGone, gOutputStalled, bytes, n); }

void writeRaw(const char* bytes) {
    size_t n = 0;
    while (bytes[n] != '\0') {
        ++n;
    }
    writeRaw(bytes, n);
}

// The terminal as it was found, its own screen back. An emergency end (a hang-up, a
// termination, a fatal signal) first discards the output the terminal has not taken, so that
// a terminal that stopped reading gets these bytes and the last message when it reads again;
// they begin with CAN, as the discarded part may end inside an escape sequence.
void restoreTerminal() {
    if (gEntered == 0) {
        return;
    }
    if (gHangUp != 0) {
        tcflush(gOut, TCOFLUSH);
        gOutputStalled = 0;
        writeRaw(kCancel, sizeof kCancel - 1);
    }
    for (size_t i = sizeof kModes / sizeof *kModes; i-- > 0;) {
        const Mode& mode = kModes[i];
        const char* bytes = mode.when == nullptr || *mode.when != 0 ? mode.reset : mode.instead;
        if (bytes != nullptr) {
            writeRaw(bytes);
        }
    }
    tcsetattr(kIn, TCSANOW, &gSaved);
    gEntered = 0;
}

void wake() {
    int saved = errno;
    gSignalled = 1;
    char byte = 0;
    ssize_t ignored = write(gWakePipe[1], &byte, 1);
    (void)ignored;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (gReading != 0) {
        fcntl(gIn, F_SETFL, gInFlags | O_NONBLOCK);
        gReadCut = 1;
    }
    errno = saved;
}

void onSignal(int number) {
    switch (number) {
        case SIGWINCH: gResize = 1; break;
        case SIGINT: gBreak = 1; break;
        case SIGTSTP: gStop = 1; break;
        case SIGCONT: gContinued = 1; break;
        default: gHangUp = 1; break;  // every other signal that would end the process
    }
    wake();
}

// What handled each fatal signal before (a sanitizer's reporter, say): it still runs.
struct sigaction gPrevious[NSIG];

// A signal that ends the process: the terminal is restored, then the handler found at start
// runs, or the signal does its usual work (its handler was reset on entry, and it is
// delivered again once this returns).
void onFatal(int number, siginfo_t* info, void* context) {
    int saved = errno;
    gHangUp = 1;  // the process ends: a terminal that does not read holds it up only briefly
    restoreTerminal();
    const struct sigaction& previous = gPrevious[number];
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(number, info, context);
    } else if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler != SIG_DFL &&
               previous.sa_handler != SIG_IGN && previous.sa_handler != nullptr) {
        previous.sa_handler(number);
    } else {
        raise(number);
    }
    errno = saved;
}

void install(int number, void (*handler)(int), int flags) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;  // never SA_RESTART: a waiting poll() must see the signal
    sigaction(number, &action, nullptr);
}

void installFatal(int number) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = onFatal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_SIGINFO | SA_RESETHAND);
    sigaction(number, &action, &gPrevious[number]);
}

// The signals of a fault: the terminal is restored, and the signal does its work.
constexpr int kFaultSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};
// The signals whose usual action is not to end the process (SIGKILL and SIGSTOP cannot be
// caught), and those handled on their own.
constexpr int kNotEnding[] = {SIGKILL,  SIGSTOP, SIGTTIN, SIGTTOU, SIGCHLD, SIGURG,
                              SIGWINCH, SIGINT,  SIGTSTP, SIGCONT, SIGPIPE, SIGXFSZ};

bool among(int number, const int* list, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (list[i] == number) {
            return true;
        }
    }
    return false;
}

void installHandlers() {
    for (int number : {SIGWINCH, SIGINT, SIGTSTP, SIGCONT}) {
        install(number, onSignal, 0);
    }
    for (int number : kFaultSignals) {
        installFatal(number);
    }
    // Every other signal that would end the process (SIGHUP, SIGTERM, SIGQUIT, SIGPROF, SIGIO,
    // the real-time signals, ...) asks the editor to end as on a hang-up: its text is kept
    // first. The C library keeps a few real-time signals for itself: sigaction refuses them.
    for (int number = 1; number <= SIGRTMAX; ++number) {
        if (!among(number, kFaultSignals, sizeof kFaultSignals / sizeof *kFaultSignals) &&
            !among(number, kNotEnding, sizeof kNotEnding / sizeof *kNotEnding)) {
            install(number, onSignal, 0);
        }
    }
    // Writing to a terminal that went away must not end the process before the text is kept;
    // a write past the file-size limit fails (EFBIG) and the save is asked again.
    install(SIGPIPE, SIG_IGN, 0);
    install(SIGXFSZ, SIG_IGN, 0);
}

void makeRaw() {
    struct termios raw = gSaved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(kIn, TCSANOW, &raw);
}

// Raw mode, then every mode of kModes that is wanted. `afresh`: the terminal was put back since
// they were last set (or never had them), so the stacked ones are set again too.
void setModes(bool afresh) {
    makeRaw();
    gEntered = 1;
    for (const Mode& mode : kModes) {
        bool wanted = mode.when == nullptr || *mode.when != 0;
        if (mode.set != nullptr && wanted && (afresh || !mode.stacked)) {
            writeRaw(mode.set);
        }
    }
}

void setNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) {
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// Before the handlers are installed: they read gIn and gInFlags.
void openOwnInput() {
    const char* name = ttyname(kIn);
    int own = name != nullptr ? open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC) : -1;
    int flags = own >= 0 ? fcntl(own, F_GETFL) : -1;
    if (own >= 0 && isatty(own) != 0 && flags >= 0) {
        gIn = own;
        gInFlags = flags & ~O_NONBLOCK;
        gOwnIn = true;
    } else if (own >= 0) {
        close(own);
    }
}

// What a read of the terminal gave: the count, or 0 after marking a terminal that is gone.
size_t readResult(ssize_t got) {
    if (got > 0) {
        return static_cast<size_t>(got);
    }
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        gHangUp = 1;  // end of input or EIO: the terminal is gone
    }
    return 0;
}

// Waits without limit in read() itself: a key costs one system call, not a poll and a read.
size_t readBlocking(uint8_t* into, size_t room) {
    if (gReadCut != 0) {
        gReadCut = 0;  // no handler touches gIn's flags while gReading is clear
        fcntl(gIn, F_SETFL, gInFlags);
    }
    gReading = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    ssize_t got = 0;
    if (gSignalled == 0) {
        got = read(gIn, into, room);
    } else {
        errno = EINTR;
        got = -1;
    }
    std::atomic_signal_fence(std::memory_order_seq_cst);
    gReading = 0;
    size_t n = readResult(got);  // before the drain, which sets errno
    if (gSignalled != 0) {
        drainWakePipe();
    }
    return n;
}

bool take(volatile sig_atomic_t& flag) {
    if (flag == 0) {
        return false;
    }
    flag = 0;
    return true;
}

}  // namespace

bool enter(bool keypadMode, bool alternateScreen) {
    if (isatty(kIn) == 0 || isatty(kOut) == 0 || tcgetattr(kIn, &gSaved) != 0) {
        return false;
    }
    if (gWakePipe[0] < 0 && pipe(gWakePipe) == 0) {
        setNonBlocking(gWakePipe[0]);
        setNonBlocking(gWakePipe[1]);
    }
    const char* name = ttyname(kOut);
    int own = name != nullptr ? open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK) : -1;
    if (own >= 0 && isatty(own) != 0) {
        gOut = own;
    } else if (own >= 0) {
        close(own);
    }
    if (!gOwnIn) {
        openOwnInput();
    }
    installHandlers();
    gAlternateScreen = alternateScreen ? 1 : 0;
    gKeypad = keypadMode ? 1 : 0;
    setModes(true);
    // The keyboard-protocol query, with the device attributes that every terminal answers.
    send("\x1b[?u\x1b[c");
    return true;
}

void leave() { restoreTerminal(); }

void pushKittyFlags() {
    if (gEntered != 0 && gKittyPushed == 0) {
        send(kKittyPush);
        gKittyPushed = 1;
    }
}

void send(const std::string& bytes) { writeRaw(bytes.data(), bytes.size()); }

void sayOnStandardError(const char* text, size_t n) {
    constexpr int kError = STDERR_FILENO;
    struct stat error;
    struct stat out;
    if (fstat(kError, &error) != 0) {
        return;
    }
    if (isatty(kError) != 0 && fstat(kOut, &out) == 0 && error.st_rdev == out.st_rdev) {
        writeRaw(text, n);  // our terminal: as much wait as it is given
        return;
    }
    volatile sig_atomic_t stalled = 0;
    // Another terminal, a file or a pipe: a description of our own that does not block.
    const char* name = isatty(kError) != 0 ? ttyname(kError) : nullptr;
    int fd = name != nullptr ? open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK) : -1;
    volatile sig_atomic_t gone = 0;
    writeTo(fd >= 0 ? fd : kError, gone, stalled, text, n);
    if (fd >= 0) {
        close(fd);
    }
}
void send(const char* bytes) { writeRaw(bytes, strlen(bytes)); }

Size size() {
    struct winsize ws;
    memset(&ws, 0, sizeof ws);
    if (ioctl(kOut, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) {
        return {25, 80};
    }
    // A terminal may claim any size, up to 65535 x 65535: no buffer is sized past what shows.
    return {ws.ws_row < kMaxRows ? ws.ws_row : kMaxRows,
            ws.ws_col < kMaxColumns ? ws.ws_col : kMaxColumns};
}

size_t receive(uint8_t* into, size_t room, int timeoutMs) {
    if (gWoken != 0) {
        gWoken = 0;
        timeoutMs = 0;  // a signal came while output waited: its flag is to be seen first
    }
    if (timeoutMs < 0 && room > 0 && gHangUp == 0 && gOwnIn) {
        return readBlocking(into, room);
    }
    struct pollfd fds[2];
    fds[0].fd = room > 0 && gHangUp == 0 ? gIn : -1;
    fds[0].events = POLLIN;
    fds[0].revents = 0;
    fds[1].fd = gWakePipe[0];
    fds[1].events = POLLIN;
    fds[1].revents = 0;
    if (poll(fds, 2, timeoutMs) <= 0) {
        return 0;
    }
    if (fds[1].revents != 0) {
        drainWakePipe();
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) {
        return 0;
    }
    return readResult(read(gIn, into, room));
}

uint64_t nowMs() { return monotonicMs(); }

bool hungUp() { return gHangUp != 0; }
void askToEnd() { gHangUp = 1; }
bool takeResize() { return take(gResize); }
bool takeBreak() { return take(gBreak); }

bool takeStopAndContinue() {
    bool stop = take(gStop);
    bool continued = take(gContinued);
    if (!stop && !continued) {
        return false;
    }
    if (stop) {
        restoreTerminal();  // the shell's screen while the editor is stopped
        install(SIGTSTP, SIG_DFL, 0);
        raise(SIGTSTP);  // stops here until SIGCONT
        install(SIGTSTP, onSignal, 0);
        take(gContinued);
    }
    // The shell may have changed the modes while the editor was stopped; the modes to restore
    // at the end stay those found at the start. A stack's entry is pushed again only when the
    // stop popped it.
    setModes(gEntered == 0);
    return true;
}

}  // namespace tty
}  // namespace terminal

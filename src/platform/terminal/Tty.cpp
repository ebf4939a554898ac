// Raw mode, signals and terminal input/output on POSIX.
#include "platform/terminal/Tty.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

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
volatile sig_atomic_t gOutputGone = 0;
int gWakePipe[2] = {-1, -1};
struct termios gSaved;

const char kKittyPop[] = "\x1b[<u";
const char kKeypadNumeric[] = "\x1b>";
const char kResetModes[] = "\x1b[0m\x1b[?25h\x1b[?7h";

// Only async-signal-safe calls from here on to the end of the handlers.
void writeRaw(const char* bytes, size_t n) {
    while (n > 0 && gOutputGone == 0) {
        ssize_t wrote = write(kOut, bytes, n);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            gOutputGone = 1;  // EIO after a hang-up, EPIPE, ...: the terminal is not there
            return;
        }
        bytes += wrote;
        n -= static_cast<size_t>(wrote);
    }
}

void restoreTerminal() {
    if (gEntered == 0) {
        return;
    }
    if (gKittyPushed != 0) {
        writeRaw(kKittyPop, sizeof kKittyPop - 1);
    }
    if (gKeypad != 0) {
        writeRaw(kKeypadNumeric, sizeof kKeypadNumeric - 1);
    }
    writeRaw(kResetModes, sizeof kResetModes - 1);
    tcsetattr(kIn, TCSANOW, &gSaved);
    gEntered = 0;
}

void wake() {
    int saved = errno;
    char byte = 0;
    ssize_t ignored = write(gWakePipe[1], &byte, 1);
    (void)ignored;
    errno = saved;
}

void onSignal(int number) {
    switch (number) {
        case SIGWINCH: gResize = 1; break;
        case SIGINT: gBreak = 1; break;
        case SIGHUP:
        case SIGTERM: gHangUp = 1; break;
        case SIGTSTP: gStop = 1; break;
        case SIGCONT: gContinued = 1; break;
        default: break;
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

void installHandlers() {
    for (int number : {SIGWINCH, SIGINT, SIGHUP, SIGTERM, SIGTSTP, SIGCONT}) {
        install(number, onSignal, 0);
    }
    for (int number : {SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS, SIGXCPU,
                       SIGXFSZ, SIGALRM, SIGUSR1, SIGUSR2}) {
        installFatal(number);
    }
    // Writing to a terminal that went away must not end the process before the text is kept.
    install(SIGPIPE, SIG_IGN, 0);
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
    gEntered = 1;
}

void setNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) {
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// The keypad in application mode (DECKPAM): st then sends Del and Ins as every other
// terminal does (\E[3~, \E[2~), not as \E[P and \E[4h.
void sendKeypadMode() {
    if (gKeypad != 0) {
        writeRaw("\x1b=", 2);
    }
}

bool take(volatile sig_atomic_t& flag) {
    if (flag == 0) {
        return false;
    }
    flag = 0;
    return true;
}

}  // namespace

bool enter(bool keypadMode) {
    if (!isatty(kIn) || !isatty(kOut) || tcgetattr(kIn, &gSaved) != 0) {
        return false;
    }
    if (gWakePipe[0] < 0 && pipe(gWakePipe) == 0) {
        setNonBlocking(gWakePipe[0]);
        setNonBlocking(gWakePipe[1]);
    }
    installHandlers();
    makeRaw();
    // Autowrap off, so that the bottom-right cell cannot scroll the screen; then the
    // keyboard-protocol query, with the device attributes that every terminal answers.
    send("\x1b[?7l\x1b[?u\x1b[c");
    gKeypad = keypadMode ? 1 : 0;
    sendKeypadMode();
    return true;
}

void leave() { restoreTerminal(); }

void pushKittyFlags() {
    if (gEntered != 0 && gKittyPushed == 0) {
        send("\x1b[>1u");
        gKittyPushed = 1;
    }
}

void send(const std::string& bytes) { writeRaw(bytes.data(), bytes.size()); }
void send(const char* bytes) { writeRaw(bytes, strlen(bytes)); }

Size size() {
    struct winsize ws;
    memset(&ws, 0, sizeof ws);
    if (ioctl(kOut, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) {
        return {25, 80};
    }
    return {ws.ws_row, ws.ws_col};
}

size_t receive(uint8_t* into, size_t room, int timeoutMs) {
    struct pollfd fds[2];
    fds[0].fd = room > 0 && gHangUp == 0 ? kIn : -1;
    fds[0].events = POLLIN;
    fds[0].revents = 0;
    fds[1].fd = gWakePipe[0];
    fds[1].events = POLLIN;
    fds[1].revents = 0;
    if (poll(fds, 2, timeoutMs) <= 0) {
        return 0;
    }
    if (fds[1].revents != 0) {
        char drain[64];
        while (read(gWakePipe[0], drain, sizeof drain) > 0) {
        }
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) {
        return 0;
    }
    ssize_t got = read(kIn, into, room);
    if (got > 0) {
        return static_cast<size_t>(got);
    }
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        gHangUp = 1;  // end of input or EIO: the terminal is gone
    }
    return 0;
}

uint64_t nowMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u +
           static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

bool hungUp() { return gHangUp != 0; }
bool takeResize() { return take(gResize); }
bool takeBreak() { return take(gBreak); }

bool takeStopAndContinue() {
    bool stop = take(gStop);
    bool continued = take(gContinued);
    if (!stop && !continued) {
        return false;
    }
    bool kitty = gKittyPushed != 0;
    if (stop) {
        // The shell's prompt goes on the bottom row while the editor is stopped.
        send("\x1b[" + std::to_string(size().rows) + ";1H\x1b[0m\x1b[2K");
        restoreTerminal();
        gKittyPushed = 0;
        install(SIGTSTP, SIG_DFL, 0);
        raise(SIGTSTP);  // stops here until SIGCONT
        install(SIGTSTP, onSignal, 0);
        take(gContinued);
    }
    // The shell may have changed the modes while the editor was stopped; the modes to restore
    // at the end stay those found at the start.
    makeRaw();
    send("\x1b[?7l");
    sendKeypadMode();
    if (kitty) {
        pushKittyFlags();
    }
    return true;
}

}  // namespace tty

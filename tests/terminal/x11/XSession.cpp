// Xvfb, the emulator and xdotool as child processes.
#include "XSession.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <map>

namespace x11 {
namespace {

// Runs an X server, a terminal emulator with pcpad inside it and short xdotool commands as forked
// children, and waits on them by polling against deadlines. An XServer learns its display number
// through a pipe, and an XTerminal starts its emulator on that display. ready() has to succeed
// before type() or waitPcpadExit(), because it finds pcpad's process through /proc and gives the
// window the focus. xKeys() turns a script into the key names that type() hands to xdotool. The
// destructors stop whichever of the two long-lived children is still running.
long nowMs() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

void sleepMs(long ms) {
    // nanosleep refuses a nanosecond part of a full second or more, hence the split: 1250 ms
    // becomes 1 s and 250000000 ns.
    struct timespec t {
        ms / 1000, (ms % 1000) * 1000000L
    };
    nanosleep(&t, nullptr);
}

// The pointers lead into the strings of `words`, so the caller must keep that vector alive and
// unchanged until execvp; the null at the end is what execvp stops at.
std::vector<char*> argv(std::vector<std::string>& words) {
    std::vector<char*> out;
    for (std::string& w : words) {
        out.push_back(w.data());
    }
    out.push_back(nullptr);
    return out;
}

bool onPath(const std::string& program) {
    const char* path = getenv("PATH");
    std::string rest = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t colon = rest.find(':', start);
        // With no colon left the count is still larger than the rest, and substr cuts it to the
        // end. For "/usr/bin:/bin" the first round takes 0 to 8, the second everything from 9.
        std::string dir = rest.substr(start, colon - start);
        if (access((dir + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
        if (colon == std::string::npos) {
            return false;
        }
        start = colon + 1;
    }
}

// Runs a command to its end with DISPLAY set; its standard output.
std::string capture(const std::string& display, std::vector<std::string> words) {
    int fds[2];
    // Failure looks the same as a command that printed nothing: callers get an empty string, never
    // an exit status.
    if (pipe(fds) != 0) {
        return "";
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        setenv("DISPLAY", display.c_str(), 1);
        std::vector<char*> args = argv(words);
        execvp(args[0], args.data());
        // _exit rather than exit, so that the child does not run the test program's exit handlers
        // or flush its copied stdio buffers.
        _exit(127);
    }
    // The read loop ends only when no write end is open any more, so the parent must give up its
    // own first.
    close(fds[1]);
    std::string out;
    char buffer[512];
    ssize_t n;
    // Reads to the end before waitpid: a child with more output than the pipe holds would block in
    // write, and waiting for it first would never finish.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
        out.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

// The parent of each process and the program it runs, from /proc.
struct Process {
    int parent;
    char state;
    std::string exe;
};
std::map<int, Process> processes() {
    std::map<int, Process> found;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return found;
    }
    while (struct dirent* entry = readdir(proc)) {
        // Entries that are not processes, such as "self" or "meminfo", give 0 and are skipped.
        int pid = atoi(entry->d_name);
        if (pid <= 0) {
            continue;
        }
        FILE* stat = fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
        // A process may end between readdir and here; it is then simply left out.
        if (stat == nullptr) {
            continue;
        }
        char line[1024] = {};
        size_t got = fread(line, 1, sizeof line - 1, stat);
        fclose(stat);
        line[got] = '\0';
        const char* close = strrchr(line, ')');  // the name may hold blanks and parentheses
        int ppid = 0;
        char state = 0;
        if (close == nullptr || sscanf(close + 1, " %c %d", &state, &ppid) != 2) {
            continue;
        }
        char exe[4096];
        ssize_t n =
            readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), exe, sizeof exe - 1);
        // readlink adds no NUL, so the length it returns bounds the string. A link that cannot be
        // read leaves `exe` empty, which matches no program.
        found[pid] = {ppid, state, n > 0 ? std::string(exe, static_cast<size_t>(n)) : ""};
    }
    closedir(proc);
    return found;
}

// The process under `ancestor` that runs pcpad (emulators may have helpers of their own, and
// a shell may run it), or -1.
int pcpadChildOf(int ancestor) {
    std::map<int, Process> all = processes();
    for (const auto& [pid, process] : all) {
        // Compares the executable, not the command line, so a shell or an emulator that merely has
        // pcpad among its arguments does not match.
        if (process.exe != PCPAD_BINARY) {
            continue;
        }
        // Climbs from the parent towards init. With emulator 100, shell 101 and pcpad 102, `up` is
        // 101, then 100, and 102 is returned. The count() test also keeps all[up] from adding
        // entries.
        for (int up = process.parent; up > 1 && all.count(up) != 0; up = all[up].parent) {
            if (up == ancestor) {
                return pid;
            }
        }
    }
    return -1;
}

// Whether the terminal that `pid` reads has been put in raw mode, and the emulator has read
// all that was written to it since (the keypad mode among it).
bool rawAndRead(int pid) {
    // Opens the same terminal that pcpad has as standard input; O_NOCTTY keeps it from becoming
    // the test's own controlling terminal.
    int fd = open(("/proc/" + std::to_string(pid) + "/fd/0").c_str(),
                  O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct termios modes;
    int unread = -1;
    // The order matters: `modes` is looked at only once tcgetattr has filled it. A failing call
    // counts as not ready, and the caller tries again.
    bool raw = tcgetattr(fd, &modes) == 0 && (modes.c_lflag & (ICANON | ECHO)) == 0 &&
               ioctl(fd, TIOCOUTQ, &unread) == 0 && unread == 0;
    close(fd);
    return raw;
}

// Success also reaps the child, after which its pid may be reused and must not be signalled. The
// state is checked before the deadline, so even a limit of 0 looks once.
bool waitChild(int pid, int limitMs) {
    long end = nowMs() + limitMs;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return true;
        }
        if (nowMs() > end) {
            return false;
        }
        sleepMs(20);
    }
}

// Asks with SIGTERM, then forces with SIGKILL after 3 seconds. The guard matters because kill()
// takes 0 and -1 as groups of processes; setting -1 makes a second call do nothing.
void stop(int& pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        if (!waitChild(pid, 3000)) {
            kill(pid, SIGKILL);
            waitChild(pid, 3000);
        }
        pid = -1;
    }
}

}  // namespace

bool available(const std::string& program, std::string& missing) {
    missing.clear();
    for (const std::string& p : {std::string("Xvfb"), std::string("xdotool"), program}) {
        if (!onPath(p)) {
            // Goes on after the first miss, so that the message lists them all, as in "Xvfb,
            // xdotool".
            missing += (missing.empty() ? "" : ", ") + p;
        }
    }
    return missing.empty();
}

XServer::XServer() {
    int fds[2];
    if (pipe(fds) != 0) {
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDERR_FILENO);
        dup2(devnull, STDOUT_FILENO);
        // The pipe's write end stays open across execvp under the same number, so that number can
        // be passed as an argument.
        std::vector<std::string> words = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                          "-screen",   "0",          "1024x768x24",
                                          "-nolisten", "tcp"};
        std::vector<char*> args = argv(words);
        execvp(args[0], args.data());
        _exit(127);
    }
    // Without this, an Xvfb that ends early would not show as end of file, and the loop below
    // would run its full 15 seconds.
    close(fds[1]);
    // Xvfb writes the number of the display it took once it accepts clients.
    std::string number;
    struct pollfd p {
        fds[0], POLLIN, 0
    };
    long end = nowMs() + 15000;
    // The number may come in pieces, so only the newline shows that it is whole; the 100 ms poll
    // lets the deadline be checked in between.
    while (number.find('\n') == std::string::npos && nowMs() < end) {
        if (poll(&p, 1, 100) > 0) {
            char c[16];
            ssize_t n = read(fds[0], c, sizeof c);
            if (n <= 0) {
                break;
            }
            number.append(c, static_cast<size_t>(n));
        }
    }
    close(fds[0]);
    // Without a full line `display_` stays -1 and running() is false, while the destructor still
    // stops the child.
    if (number.find('\n') != std::string::npos) {
        display_ = atoi(number.c_str());
    }
}

XServer::~XServer() { stop(pid_); }

XTerminal::XTerminal(const XServer& server, const Emulator& emulator, const std::string& folder,
                     const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment,
                     const std::vector<std::string>& emulatorOptions, const std::string& shellLine)
    : display_(server.display()) {
    std::vector<std::string> words = {emulator.program};
    // `arguments` must not be empty: its last entry is held back, so that the extra options land
    // before it and the command after it.
    words.insert(words.end(), emulator.arguments.begin(), emulator.arguments.end() - 1);
    words.insert(words.end(), emulatorOptions.begin(), emulatorOptions.end());
    words.push_back(emulator.arguments.back());  // -e
    if (!shellLine.empty()) {
        // The line becomes $0 and the pcpad command "$@", so neither needs quoting. The final
        // sleep keeps the emulator's window open.
        words.insert(words.end(),
                     {"sh", "-c", "printf '%s\\n' \"$0\"; \"$@\"; echo pcpad ended; exec sleep 600",
                      shellLine});
    }
    words.push_back(PCPAD_BINARY);
    words.insert(words.end(), arguments.begin(), arguments.end());
    pid_ = fork();
    if (pid_ == 0) {
        if (chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDERR_FILENO);
        dup2(devnull, STDOUT_FILENO);
        setenv("DISPLAY", display_.c_str(), 1);
        setenv("LANG", "C.UTF-8", 1);
        // LC_ALL would override the LANG just set.
        unsetenv("LC_ALL");
        unsetenv("TERM");  // each emulator sets its own
        for (const std::string& e : environment) {
            // putenv keeps the pointer itself, hence the copy. Coming last, these entries can
            // replace the values set above.
            putenv(strdup(e.c_str()));
        }
        std::vector<char*> args = argv(words);
        execvp(args[0], args.data());
        _exit(127);
    }
}

XTerminal::~XTerminal() { stop(pid_); }

bool XTerminal::ready(int limitMs) {
    long end = nowMs() + limitMs;
    // The pid is looked for until found and then kept; the first test keeps rawAndRead from being
    // asked about -1.
    while (pcpad_ < 0 || !rawAndRead(pcpad_)) {
        if (nowMs() > end) {
            return false;
        }
        if (pcpad_ < 0) {
            pcpad_ = pcpadChildOf(pid_);
        }
        sleepMs(20);
    }
    std::string found = capture(
        display_, {"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(pid_)});
    std::string last;
    // xdotool prints one window id a line; the last that is not empty wins, so "123\n456\n" gives
    // 456.
    for (size_t start = 0; start < found.size();) {
        size_t nl = found.find('\n', start);
        std::string line = found.substr(start, nl - start);
        if (!line.empty()) {
            last = line;
        }
        start = nl == std::string::npos ? found.size() : nl + 1;
    }
    if (last.empty()) {
        return false;
    }
    window_ = last;
    capture(display_, {"xdotool", "windowfocus", "--sync", window_});
    // What the emulator has read it acts on before it takes the next key event; some margin.
    sleepMs(200);
    return true;
}

void XTerminal::type(const std::vector<std::string>& keys) {
    // In batches, so that a long script does not make one huge command line.
    for (size_t at = 0; at < keys.size(); at += 40) {
        std::vector<std::string> words = {"xdotool", "key", "--delay", "15"};
        for (size_t i = at; i < keys.size() && i < at + 40; ++i) {
            words.push_back(keys[i]);
        }
        // capture returns only when xdotool has ended, so the batches keep their order: 95 keys go
        // as 40, 40 and 15.
        capture(display_, words);
    }
}

bool XTerminal::waitPcpadExit(int limitMs) {
    long end = nowMs() + limitMs;
    for (;;) {
        // pcpad is not a direct child of this process, so waitpid cannot tell its end and /proc is
        // polled instead.
        std::map<int, Process> all = processes();
        auto found = all.find(pcpad_);
        // Ended means gone, a zombie its parent has not reaped yet, or a pid that now runs another
        // program.
        if (found == all.end() || found->second.state == 'Z' || found->second.exe != PCPAD_BINARY) {
            return true;
        }
        if (nowMs() > end) {
            return false;
        }
        sleepMs(20);
    }
}

bool XTerminal::waitExit(int limitMs) {
    if (pid_ > 0 && waitChild(pid_, limitMs)) {
        // The child has been reaped, so the destructor must not signal this number; a second call
        // returns false.
        pid_ = -1;
        return true;
    }
    return false;
}

std::vector<std::string> xKeys(const std::string& script) {
    static const std::map<std::string, std::string> kNamed = [] {
        std::map<std::string, std::string> m = {
            {"Home", "Home"},         {"Up", "Up"},
            {"PgUp", "Prior"},        {"Left", "Left"},
            {"Right", "Right"},       {"End", "End"},
            {"Down", "Down"},         {"PgDn", "Next"},
            {"Ins", "Insert"},        {"Del", "Delete"},
            {"C-PgUp", "ctrl+Prior"}, {"C-PgDn", "ctrl+Next"},
            {"C-Left", "ctrl+Left"},  {"C-Right", "ctrl+Right"},
            {"C-Home", "ctrl+Home"},  {"C-End", "ctrl+End"},
            {"Enter", "Return"},      {"KpEnter", "KP_Enter"},
            {"Tab", "Tab"},           {"Esc", "Escape"},
            {"BS", "BackSpace"},      {"C-BS", "ctrl+BackSpace"},
            {"lt", "less"},           {"A-BS", "alt+BackSpace"},
        };
        for (int f = 1; f <= 10; ++f) {
            std::string n = "F" + std::to_string(f);
            m[n] = n;
            m["S-" + n] = "shift+" + n;
            m["C-" + n] = "ctrl+" + n;
        }
        for (char c = 'A'; c <= 'Z'; ++c) {
            // The letter is made lower case, as in "C-Q" to "ctrl+q"; an upper-case name would
            // bring Shift with it.
            m[std::string("C-") + c] = std::string("ctrl+") + static_cast<char>(c - 'A' + 'a');
        }
        return m;
    }();
    static const std::map<char, std::string> kPunctuation = {
        {' ', "space"},     {'!', "exclam"},     {'.', "period"},      {',', "comma"},
        {'-', "minus"},     {'_', "underscore"}, {':', "colon"},       {';', "semicolon"},
        {'?', "question"},  {'/', "slash"},      {'\'', "apostrophe"}, {'"', "quotedbl"},
        {'(', "parenleft"}, {')', "parenright"}, {'=', "equal"},       {'+', "plus"},
        {'*', "asterisk"},  {'#', "numbersign"}, {'$', "dollar"},      {'%', "percent"},
        {'&', "ampersand"}, {'@', "at"},         {'>', "greater"},     {'\r', "Return"},
        {'\t', "Tab"},
    };
    std::vector<std::string> keys;
    for (size_t i = 0; i < script.size();) {
        char c = script[i];
        if (c != '<') {
            ++i;
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
                keys.push_back(std::string(1, c));
            } else if (c >= 1 && c <= 26 && c != '\r' && c != '\t') {
                // A control byte becomes its letter: 3 gives 'a' + 3 - 1, so "ctrl+c". CR and TAB
                // are left to the table, as keys of their own.
                keys.push_back(std::string("ctrl+") + static_cast<char>('a' + c - 1));
            } else {
                // at() throws for a character without an entry, so a script that cannot be typed
                // fails instead of losing a key.
                keys.push_back(kPunctuation.at(c));
            }
            continue;
        }
        size_t close = script.find('>', i);
        // For "<C-F7>" at 0, `close` is 5, the name is the 4 characters from 1, and reading goes
        // on at 6.
        std::string name = script.substr(i + 1, close - i - 1);
        i = close + 1;
        if (name != "pause") {
            keys.push_back(kNamed.at(name));
        }
    }
    return keys;
}

}  // namespace x11

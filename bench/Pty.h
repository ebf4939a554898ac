// A program on a pseudo-terminal of its own, its output read back through libvterm: starting
// it, moving bytes both ways, waiting until it has settled, measuring it and ending it.
#pragma once

#include <sys/types.h>
#include <vterm.h>

#include <functional>
#include <string>
#include <vector>

namespace pty {

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr int kQuietMs = 150;        // output settled: this long without a byte
constexpr double kPhaseLimitS = 30;  // a phase that takes longer is reported as a time-out

double now();  // seconds, monotonic

// What the kernel tells of the program at one moment.
struct Snapshot {
    double cpuMs = 0;     // user + system time of every thread, from /proc/PID/task/*/schedstat
    long peakRssKb = 0;   // VmHWM
    long writeCalls = 0;  // syscw: every write system call, to the terminal and to files
};

struct Session {
    int master = -1;
    int slave = -1;  // kept open here to see how much input the program has not read yet
    pid_t pid = -1;
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    std::string toChild;  // keys and the emulator's answers, not yet written
    long bytesOut = 0;    // bytes the program wrote to the terminal
    long readsOut = 0;    // reads on the master side that returned output
    double lastOutput = 0;
    bool ended = false;
    std::string log;  // what the program wrote, kept when keepLog is set
    bool keepLog = false;
};

// Starts argv[0] (looked up in PATH) in `home`, with an environment of PATH, HOME, TERM and
// LANG=C.UTF-8 only, on a kRows x kColumns terminal.
bool start(Session& s, const std::vector<std::string>& argv, const std::string& term,
           const std::string& home);
// Waits until every key has been read by the program, `ready` holds and the output has been
// quiet for `quietMs`, counted from `since` at the earliest (quiet from before a phase does
// not count). False on a time-out or when the program ended. `readyAt` is when `ready` was
// first seen to hold with all input read.
bool settle(Session& s, const std::function<bool()>& ready, double since, double& readyAt,
            int quietMs = kQuietMs);
Snapshot snapshot(pid_t pid);
// Kills the program (SIGKILL: no exit work is measured) and frees the session.
void finish(Session& s);

bool screenHas(Session& s, const std::string& text);     // on any row
bool cursorRowHas(Session& s, const std::string& text);  // on the cursor's row
std::string screenDump(Session& s);
std::string rowText(Session& s, int row);  // trailing blanks left out
void cursorAt(Session& s, int& row, int& column);

// What the program wrote so far (keepLog), with `tail` in place of its last `replaced` bytes,
// fed to a fresh emulator: true when that shows the same cells (characters, colours,
// attributes) and the same cursor as the session's. `why` tells the first difference.
bool sameScreenWith(Session& s, size_t replaced, const std::string& tail, std::string& why);
// The two emulators show the same cells and the same cursor; `why` tells the first difference.
bool sameScreens(VTerm* ours, VTerm* theirs, std::string& why);

// Keys, typed through the emulator so that they come in the form the program asked for
// (application cursor keys and the like); they are sent at the next settle.
void key(Session& s, VTermKey k, VTermModifier mod = VTERM_MOD_NONE, int times = 1);
void text(Session& s, const std::string& t);
void ctrl(Session& s, char letter);

}  // namespace pty

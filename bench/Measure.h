// What the benchmark does with a program in the pseudo-terminal harness (tests/shared): starts
// it as the benchmark runs every editor, waits until it has settled, reads what the kernel
// tells of it, and compares screens.
#pragma once

#include <sys/types.h>
#include <vterm.h>

#include <functional>
#include <string>
#include <vector>

#include "shared/PtyTerminal.h"

namespace pty {

using Session = Terminal;

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr int kQuietMs = 150;        // output settled: this long without a byte
constexpr double kPhaseLimitS = 30;  // a phase that takes longer is reported as a time-out

// What the kernel tells of the program at one moment.
struct Snapshot {
    double cpuMs = 0;     // user + system time of every thread, from /proc/PID/task/*/schedstat
    long peakRssKb = 0;   // VmHWM
    long writeCalls = 0;  // syscw: every write system call, to the terminal and to files
};

// How an editor is started: in `home`, with an environment of PATH, HOME, TERM and
// LANG=C.UTF-8 only, on a kRows x kColumns terminal.
Options benchOptions(const std::string& term, const std::string& home);
// Waits until every key has been read by the program, `ready` holds and the output has been
// quiet for `quietMs`, counted from `since` at the earliest (quiet from before a phase does
// not count). False on a time-out or when the program ended. `readyAt` is when `ready` was
// first seen to hold with all input read.
bool settle(Session& s, const std::function<bool()>& ready, double since, double& readyAt,
            int quietMs = kQuietMs);
Snapshot snapshot(pid_t pid);

bool screenHas(Session& s, const std::string& text);     // on any row
bool cursorRowHas(Session& s, const std::string& text);  // on the cursor's row
std::string screenDump(Session& s);
std::string rowText(Session& s, int row);  // trailing blanks left out
void cursorAt(Session& s, int& row, int& column);

// What the program wrote so far, with `tail` in place of its last `replaced` bytes, fed to a
// fresh emulator: true when that shows the same cells (characters, colours, attributes) and
// the same cursor as the session's. `why` tells the first difference.
bool sameScreenWith(Session& s, size_t replaced, const std::string& tail, std::string& why);
// The two emulators show the same cells and the same cursor; `why` tells the first difference.
bool sameScreens(VTerm* ours, VTerm* theirs, std::string& why);

// Keys, typed through the emulator so that they come in the form the program asked for
// (application cursor keys and the like).
void key(Session& s, VTermKey k, VTermModifier mod = VTERM_MOD_NONE, int times = 1);
void text(Session& s, const std::string& t);
void ctrl(Session& s, char letter);

}  // namespace pty

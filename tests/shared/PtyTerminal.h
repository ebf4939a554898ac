// A program on a pseudo-terminal of its own, its output read back through a terminal emulator
// (libvterm) that answers its queries: keys go in as the bytes a terminal sends, cells come
// out with their colours. The terminal tests and the benchmarks both run programs in it.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pty {

double now();  // seconds, monotonic

struct Options {
    int rows = 25;
    int columns = 80;
    std::string term = "xterm-256color";
    std::vector<std::string> environment;  // "NAME=value" more, or "NAME" to unset
    // An environment of PATH, HOME (the folder), TERM and LANG only, instead of ours changed.
    bool bareEnvironment = false;
    std::string folder;                // the current directory of the program
    bool answerKittyQuery = false;     // act as a terminal with the keyboard protocol
    bool underShell = false;           // started by a shell that stays after it (sleeping)
    std::vector<std::string> wrapper;  // run through this command first: {"prlimit", ...}
    std::string shellScreen;           // what the terminal showed before (the shell's lines)
};

struct CellView {
    uint32_t character;  // 0 for an empty cell
    int foreground;      // palette index, -1 for the terminal's default
    int background;
    bool blink;
    bool reverse;
    bool bold;
};

class Terminal {
public:
    // Starts command[0] (looked up in PATH) as the session leader on the terminal's slave side,
    // in LANG=C.UTF-8 under `options.term`.
    Terminal(const std::vector<std::string>& command, const Options& options);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Bytes for the program, written as fast as its side takes them (the rest at each pump).
    void send(const std::string& bytes);
    // Keys typed through the emulator, so that they come in the form the program asked for
    // (application cursor keys and the like); written together at the next pump, as keys typed
    // ahead.
    void key(VTermKey k, VTermModifier mod = VTERM_MOD_NONE, int times = 1);
    void text(const std::string& t);
    void ctrl(char letter);
    bool inputQueued() const { return !toProgram_.empty(); }  // not yet written
    int unreadInput() const;  // bytes waiting to be read on the program's side

    // Moves bytes both ways, waiting at most `timeoutMs` for something to do.
    void pump(int timeoutMs);
    bool outputPending() const;  // output the terminal has not read yet
    // Reads output until the program has been quiet for `quietMs` (or `limitMs` passed).
    void settle(int quietMs = 100, int limitMs = 5000);
    // Reads output until `done` holds; false after `limitMs`.
    bool waitFor(const std::function<bool()>& done, int limitMs = 15000);
    bool waitForText(int row, const std::string& text, int limitMs = 15000);

    const std::string& output() const { return output_; }  // all the program wrote
    void forgetOutput() { output_.clear(); }
    long bytesOut() const { return bytesOut_; }  // including what was forgotten
    long readsOut() const { return readsOut_; }  // reads that returned output
    double lastOutput() const { return lastOutput_; }

    std::string row(int r) const;  // the row's glyphs as UTF-8, blanks included
    std::string trimmedRow(int r) const;
    CellView cell(int r, int c) const;
    int cursorRow() const;
    int cursorColumn() const;
    int bells() const { return bells_; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    VTerm* emulator() const { return vt_; }

    void resize(int rows, int columns);
    // The size the terminal claims to the program (SIGWINCH), the emulator's own left alone.
    void claimSize(int rows, int columns);
    void signal(int number);
    void hangUp();  // closes the terminal's side, as when its window goes away
    // Waits for the program to end; its exit status, -1 if killed by a signal or still running.
    bool waitExit(int& status, int limitMs = 15000);
    // The same without reading a byte of the program's output: a terminal that is frozen.
    bool waitExitUnread(int& status, int limitMs);
    bool running();
    // The program has ended, or its side of the terminal was closed.
    bool ended() { return outputEnded_ || !running(); }
    // Kills the program (SIGKILL: no exit work) and waits for it.
    void finish();
    struct termios modes() const;  // the terminal's modes as the program left them
    // The file status flags (O_NONBLOCK, ...) of the program's standard input, which the shell
    // after it reads from too.
    int inputFlags() const;
    // The modes the terminal had before the program started (read before it could change them).
    const struct termios& modesAtStart() const { return modesAtStart_; }

private:
    void writeQueued();
    int master_ = -1;
    int slave_ = -1;  // kept open here to see how much input the program has not read yet
    pid_t pid_ = -1;
    bool exited_ = false;
    bool outputEnded_ = false;
    int status_ = 0;
    int rows_;
    int columns_;
    bool answerKitty_;
    struct termios modesAtStart_ {};
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
    std::string toProgram_;
    std::string output_;
    long bytesOut_ = 0;
    long readsOut_ = 0;
    double lastOutput_ = 0;
    int bells_ = 0;

    friend int onBell(void* user);
    friend void toProgram(const char* bytes, size_t n, void* user);
};

}  // namespace pty

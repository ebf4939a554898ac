// The real pcpad in a pseudo-terminal, its output read back through a terminal emulator
// (libvterm): keys go in as the bytes a terminal sends, cells come out with their colours.
#pragma once

#include <termios.h>

#include <functional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

struct Options {
    int rows = 25;
    int columns = 80;
    std::string term = "xterm-256color";
    std::vector<std::string> environment;  // "NAME=value" more, or "NAME" to unset
    std::string folder;                    // the current directory of the program
    bool answerKittyQuery = false;         // act as a terminal with the keyboard protocol
    bool underShell = false;               // started by a shell that stays after it (sleeping)
    std::vector<std::string> wrapper;      // run through this command first: {"prlimit", ...}
    std::string shellScreen;               // what the terminal showed before (the shell's lines)
};

struct CellView {
    uint32_t character;  // 0 for an empty cell
    int foreground;      // palette index, -1 for the terminal's default
    int background;
    bool blink;
    bool reverse;
    bool bold;
};

class PtyTerminal {
public:
    PtyTerminal(const std::vector<std::string>& arguments, const Options& options);
    ~PtyTerminal();
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    void send(const std::string& bytes);
    // Reads output until the program has been quiet for `quietMs` (or `limitMs` passed).
    void settle(int quietMs = 100, int limitMs = 5000);
    // Reads output until `done` holds; false after `limitMs`.
    bool waitFor(const std::function<bool()>& done, int limitMs = 15000);
    bool waitForText(int row, const std::string& text, int limitMs = 15000);

    std::string row(int r) const;  // the row's glyphs as UTF-8, blanks included
    std::string trimmedRow(int r) const;
    CellView cell(int r, int c) const;
    int cursorRow() const;
    int cursorColumn() const;
    int bells() const { return bells_; }
    const std::string& output() const { return output_; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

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
    struct termios modes() const;  // the terminal's modes as the program left them
    // The modes the terminal had before the program started (read before it could change them).
    const struct termios& modesAtStart() const { return modesAtStart_; }
    int unreadInput() const;  // bytes waiting to be read on the program's side

private:
    void pump(int timeoutMs);
    int master_ = -1;
    int slave_ = -1;
    int pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
    int rows_;
    int columns_;
    bool answerKitty_;
    struct termios modesAtStart_ {};
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    std::string output_;
    int bells_ = 0;

    friend int onBell(void* user);
};

// A fresh temporary folder, removed with what is in it at the end.
class Folder {
public:
    Folder();
    ~Folder();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    std::vector<std::string> names() const;  // what the folder holds, sorted

private:
    std::string path_;
};

// Options for a program started in `folder`, under `term`.
inline Options in(const Folder& folder, const std::string& term = "xterm-256color") {
    Options o;
    o.folder = folder.path();
    o.term = term;
    return o;
}

}  // namespace e2e

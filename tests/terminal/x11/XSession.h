// A real terminal emulator on a private X server (Xvfb), with the real pcpad inside it and
// keys typed as X key events (XTEST, through xdotool): the bytes pcpad reads are those the
// emulator itself makes of the keys.
#pragma once

#include <string>
#include <vector>

namespace x11 {

// True when Xvfb, xdotool and `program` can all be found; otherwise `missing` names what is not.
bool available(const std::string& program, std::string& missing);

// A private X server for the life of the object.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    bool running() const { return display_ >= 0; }
    std::string display() const { return ":" + std::to_string(display_); }

private:
    int pid_ = -1;
    int display_ = -1;
};

struct Emulator {
    const char* name;     // for the test's name
    const char* program;  // the executable
    // The arguments before the command it runs: geometry 80x25, and -e.
    std::vector<std::string> arguments;
};

// pcpad inside `emulator`, in `folder`, with `arguments`; `environment` adds "NAME=value".
class XTerminal {
public:
    // With `shellLine`, a shell runs pcpad: it prints that line first, "pcpad ended" once pcpad
    // has ended, and then stays, so that its screen can be seen. `emulatorOptions` go to the
    // emulator before its -e.
    XTerminal(const XServer& server, const Emulator& emulator, const std::string& folder,
              const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment = {},
              const std::vector<std::string>& emulatorOptions = {},
              const std::string& shellLine = "");
    ~XTerminal();
    XTerminal(const XTerminal&) = delete;
    XTerminal& operator=(const XTerminal&) = delete;

    // Waits until pcpad has its terminal in raw mode and the window has the keyboard focus.
    bool ready(int limitMs = 15000);
    // Types the keys as X key events, xdotool's names ("F1", "ctrl+Prior", "a").
    void type(const std::vector<std::string>& keys);
    // Waits for the emulator to end (it ends with pcpad); false after `limitMs`.
    bool waitExit(int limitMs = 15000);
    // Waits for pcpad itself to end (under a shell that stays); false after `limitMs`.
    bool waitPcpadExit(int limitMs = 15000);
    int pcpad() const { return pcpad_; }

private:
    std::string display_;
    int pid_ = -1;
    int pcpad_ = -1;
    std::string window_;
};

// The keys of a script in the scripted platform's notation ("ab<Down><C-F7>") as xdotool's
// key names; <pause> is dropped.
std::vector<std::string> xKeys(const std::string& script);

}  // namespace x11

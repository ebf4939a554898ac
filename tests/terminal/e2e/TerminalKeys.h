// Key scripts in the scripted platform's notation ("ab<Down><F7>"), as the bytes each
// terminal family sends for them, so that one script drives both platforms.
#pragma once

#include <string>
#include <vector>

namespace e2e {

enum class Encoding {
    Xterm,             // xterm, VTE, alacritty, kitty (legacy), and programs inside tmux
    XtermApplication,  // the same in application cursor-key mode (SS3 arrows, Home, End)
    Linux,             // the console with the keymap the project ships (Ctrl keys as xterm)
    Rxvt,              // rxvt-unicode
};

// The keys of `script`, one entry per key. Only the names the scripted notation knows;
// <pause> is dropped (the terminal runs are typed key by key anyway).
std::vector<std::string> keyBytes(const std::string& script, Encoding encoding);

const char* termFor(Encoding encoding);

}  // namespace e2e

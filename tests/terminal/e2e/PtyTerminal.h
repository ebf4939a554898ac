// The real pcpad in a pseudo-terminal (the harness of tests/shared), and the steps the
// terminal tests take with it again and again: waiting for the editor, typing, ending it.
#pragma once

#include <string>
#include <vector>

#include "shared/PtyTerminal.h"
#include "shared/TempFolder.h"

namespace e2e {

using Options = pty::Options;
using CellView = pty::CellView;
using Folder = shared::TempFolder;

class PtyTerminal : public pty::Terminal {
public:
    // pcpad with `arguments`.
    PtyTerminal(const std::vector<std::string>& arguments, const Options& options);

    // Waits until the editor shows its status row on the bottom row.
    bool ready();
    // Types each key once the screen has answered the one before (a lone Esc given time to be
    // one, so that it does not run into the next key).
    void typeKeys(const std::vector<std::string>& keys);
    // Once the editor is ready, types `keys` and waits until the top row holds `shown`.
    bool readyAndTyped(const std::string& keys, const std::string& shown);
    // Saves with Ctrl-F7 under the name the prompt holds and waits for the status row again;
    // false when either does not show.
    bool saveAndStay();
    // Sends `number` (0: the terminal goes away instead) and waits for the editor to end: its
    // exit status, -1 if a signal ended it, -2 if it is still running.
    int endBy(int number);
};

// Options for a program started in `folder`, under `term`.
inline Options in(const Folder& folder, const std::string& term = "xterm-256color") {
    Options o;
    o.folder = folder.path();
    o.term = term;
    return o;
}

}  // namespace e2e

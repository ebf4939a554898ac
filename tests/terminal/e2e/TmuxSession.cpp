// The tmux harness: a server of its own (its own socket, no configuration file), driven with
// tmux commands through the shell.
#include "TmuxSession.h"

#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <vector>

#include "platform/scripted/Scripted.h"
#include "shared/TempFolder.h"

namespace e2e {
namespace {

// Within single quotes the shell takes everything literally except the quote itself. That one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// The monotonic clock keeps waitFor()'s deadline right when the system time is changed. Only
// differences between two readings mean anything.
long long nowMs() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

TmuxSession::TmuxSession(const std::string& command, const std::string& folder, int columns,
                         int rows, int escapeTimeMs) {
    std::string name = shared::temporaryBase() + "/pcpad-tmux-XXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs a writable buffer ending in a zero
    // byte.
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    int fd = mkstemp(pattern.data());
    if (fd >= 0) {
        close(fd);
        // Only the unique name is wanted: tmux creates its own socket at this path.
        unlink(pattern.data());
    }
    socket_ = pattern.data();
    std::string inner = "cd " + quoted(folder) + " && LANG=C.UTF-8 " + command;
    // The escaped semicolons pass through the shell and separate commands for tmux, so the options
    // are set in the same call that starts the session. remain-on-exit keeps the pane readable
    // after the program ends. The session name t is the target the other methods use.
    tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
         std::to_string(rows) + " -s t " + quoted(inner) + " \\; set -g remain-on-exit on" +
         " \\; set -s escape-time " + std::to_string(escapeTimeMs) +
         " \\; set -g default-terminal tmux-256color");
}

TmuxSession::~TmuxSession() {
    // The server is reached through the socket, so it must be killed before the path is removed.
    tmux("kill-server");
    unlink(socket_.c_str());
}

// Arguments go into the shell command unquoted, so callers quote their own text. Errors are
// discarded, and a failed command may look just like one that prints nothing.
std::string TmuxSession::tmux(const std::string& arguments) const {
    std::string command = "tmux -S " + quoted(socket_) + " " + arguments + " 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) {
        return "";
    }
    std::string out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) {
        out.append(buffer, n);
    }
    pclose(p);
    return out;
}

// Without -l, tmux looks the text up as a key name first, so "Up" would press the arrow.
void TmuxSession::key(const std::string& name, bool literal) {
    tmux(std::string("send-keys -t t ") + (literal ? "-l " : "") + quoted(name));
}

std::vector<std::string> TmuxSession::capture(bool attributes) const {
    std::istringstream in(tmux(std::string("capture-pane -p -t t") + (attributes ? " -e -N" : "")));
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) {
        rows.push_back(line);
    }
    return rows;
}

// The condition is tested before the deadline, so it runs at least once even with a limit of 0.
bool TmuxSession::waitFor(const std::function<bool(const std::vector<std::string>&)>& done,
                          int limitMs) const {
    long long end = nowMs() + limitMs;
    for (;;) {
        if (done(capture())) {
            return true;
        }
        if (nowMs() >= end) {
            return false;
        }
        usleep(50000);
    }
}

bool TmuxSession::waitForText(int row, const std::string& text, int limitMs) const {
    return waitFor(
        [&](const std::vector<std::string>& rows) {
            // A capture with too few rows counts as not yet, and the polling goes on.
            return static_cast<size_t>(row) < rows.size() &&
                   rows[static_cast<size_t>(row)].find(text) != std::string::npos;
        },
        limitMs);
}

void TmuxSession::resize(int columns, int rows) {
    tmux("resize-window -t t -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

// Names missing from the table, such as F7 or Home, pass through unchanged.
std::vector<std::pair<std::string, bool>> tmuxKeys(const std::string& script) {
    static const std::map<std::string, std::string> kNames = {
        {"PgUp", "PPage"},     {"PgDn", "NPage"},     {"Ins", "IC"},     {"Del", "DC"},
        {"C-PgUp", "C-PPage"}, {"C-PgDn", "C-NPage"}, {"Esc", "Escape"}, {"BS", "BSpace"},
        {"lt", "<"},           {"A-BS", "M-BSpace"},
    };
    std::vector<std::pair<std::string, bool>> keys;
    for (const scripted::ScriptToken& token : scripted::tokenizeKeys(script)) {
        if (token.name.empty()) {
            keys.emplace_back(std::string(1, token.character), true);
            continue;
        }
        std::string name = token.name;
        if (name == "pause") {
            continue;
        }
        auto found = kNames.find(name);
        if (found != kNames.end()) {
            name = found->second;
        } else if (name.size() == 3 && name[0] == 'C' && name[1] == '-' && name[2] >= 'A' &&
                   name[2] <= 'Z') {
            // C-X becomes C-x, while C-F7 is too long for this pattern and keeps its capital.
            name = std::string("C-") + static_cast<char>(name[2] - 'A' + 'a');
        }
        // One entry per press: <2xPgDn> gives NPage twice, marked as a key name rather than text.
        keys.insert(keys.end(), token.repeat, {name, false});
    }
    return keys;
}

}  // namespace e2e

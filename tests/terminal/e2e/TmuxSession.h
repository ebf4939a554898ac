// The real pcpad inside a private tmux server: keys typed with tmux's own key names (so tmux
// encodes them, as it does for a user), the pane read back with capture-pane.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace e2e {

class TmuxSession {
public:
    // Starts `command` (run by sh in `folder`) in a new pane of `columns` x `rows`.
    TmuxSession(const std::string& command, const std::string& folder, int columns = 80,
                int rows = 25, int escapeTimeMs = 0);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // One key by tmux's name ("F7", "C-NPage", "BSpace") or, with `literal`, text as typed.
    void key(const std::string& name, bool literal = false);
    // The pane's rows; with `attributes`, with the SGR sequences tmux keeps (only where the
    // attributes change), and the trailing blanks tmux otherwise drops.
    std::vector<std::string> capture(bool attributes = false) const;
    bool waitFor(const std::function<bool(const std::vector<std::string>&)>& done,
                 int limitMs = 15000) const;
    bool waitForText(int row, const std::string& text, int limitMs = 15000) const;
    void resize(int columns, int rows);

private:
    std::string tmux(const std::string& arguments) const;
    std::string socket_;
};

// tmux's name for a key of the scripted notation, with whether it is literal text.
std::vector<std::pair<std::string, bool>> tmuxKeys(const std::string& script);

}  // namespace e2e

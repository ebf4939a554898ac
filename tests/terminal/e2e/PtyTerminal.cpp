// The real pcpad in the pseudo-terminal harness.
#include "PtyTerminal.h"

namespace e2e {

namespace {

// The program goes first and its arguments follow in order: {"p.txt"} becomes {PCPAD_BINARY,
// "p.txt"}.
std::vector<std::string> pcpadWith(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {PCPAD_BINARY};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

}  // namespace

PtyTerminal::PtyTerminal(const std::vector<std::string>& arguments, const Options& options)
    : pty::Terminal(pcpadWith(arguments), options) {}

// Rows count from 0, so on 25 rows this looks at row 24; after a resize it follows the new bottom
// row.
bool PtyTerminal::ready() { return waitForText(rows() - 1, "F10UDEL L"); }

void PtyTerminal::typeKeys(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
        send(k);
        // Only a key that is Esc alone gets 150; a sequence that merely begins with it, such as
        // "\x1b[B", gets 20.
        settle(k == "\x1b" ? 150 : 20);
    }
}

bool PtyTerminal::readyAndTyped(const std::string& keys, const std::string& shown) {
    if (!ready()) {
        return false;
    }
    send(keys);
    return waitForText(0, shown);
}

bool PtyTerminal::saveAndStay() {
    send("\x1b[18;5~");  // Ctrl-F7
    // Row 24 is fixed here, unlike in ready(), so this needs a 25-row screen.
    if (!waitForText(24, " Save to : ")) {
        return false;
    }
    send("\r");
    if (!waitForText(24, "F10UDEL L")) {
        return false;
    }
    settle();
    return true;
}

int PtyTerminal::endBy(int number) {
    if (number != 0) {
        signal(number);
    } else {
        hangUp();
    }
    int status = -1;
    // A failed wait gives -2, distinct from the -1 of a death by signal.
    return waitExit(status) ? status : -2;
}

}  // namespace e2e

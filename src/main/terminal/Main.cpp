// The pcpad program: the command line (CommandLine.h), the terminal's kind, then the editor.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <new>
#include <string>

#include "CommandLine.h"
#include "app/Bindings.h"
#include "app/Startup.h"
#include "platform/Services.h"
#include "platform/terminal/TerminalPlatform.h"
#include "platform/terminal/Tty.h"

namespace {

Editor editor;

// Memory ran out where no service could answer it: the text, when there is one, is kept
// with what the reserve gives back; otherwise the editor ends with a message.
[[noreturn]] void outOfMemory() {
    bool hadReserve = terminal::memoryRanOut();
    if (hadReserve && editor.text.block != 0) {
        keyBindings().hangUp(editor, platform::kHangUpScan);  // keeps the text and ends
    }
    terminal::tty::leave();
    const char message[] = "pcpad: Not enough memory\n";
    terminal::tty::sayOnStandardError(message, sizeof message - 1);
    _exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    bool utf8 = terminal::utf8Locale(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG"));
    CommandLine line;
    int status = readCommandLine(argc, argv, utf8, line);
    if (status != kStartEditor) {
        return status;
    }
    if (line.startGiven) {
        terminal::setStartPosition(line.startLine, line.startColumn);
    }
    std::string fileName = line.name != nullptr ? line.name : "";
    terminal::setExact(line.exact);
    terminal::TerminalKind kind;
    if (!terminal::terminalKind(getenv("TERM"), getenv("NO_COLOR"), getenv("ESCDELAY"), utf8,
                                kind)) {
        fputs("pcpad: this terminal cannot show a full screen (TERM is unset or dumb)\n", stderr);
        return 1;
    }
    try {
        if (!terminal::start(kind, fileName)) {
            fputs("pcpad: standard input and output must be a terminal\n", stderr);
            return 1;
        }
        runEditor(editor);
    } catch (const std::bad_alloc&) {
        outOfMemory();
    }
}

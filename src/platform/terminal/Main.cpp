// The pcpad program: the command line, the terminal's kind, then the editor.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <new>
#include <string>

#include "KeyHelp.h"
#include "app/Startup.h"
#include "platform/Services.h"
#include "platform/terminal/TerminalPlatform.h"
#include "platform/terminal/Tty.h"

namespace {

const char kUsageHead[] =
    "Usage: pcpad [--exact] [--] [FILE]\n"
    "Edits FILE (a new text when it does not exist) in the whole terminal.\n"
    "A file with LF line ends or in UTF-8 is edited as CR LF lines of PC characters\n"
    "and saved back the way it came; --exact reads and writes it byte for byte.\n"
    "A new text is saved with LF line ends and, in a UTF-8 locale, in UTF-8.\n"
    "\n";
const char kUsageTail[] =
    "\n"
    "Options come first; -- ends them, and the rest of the command line is the file\n"
    "name: pcpad -- --help opens that file.\n"
    "Environment: NO_COLOR (no colours), ESCDELAY (ms to tell Esc from a key's\n"
    "sequence, 50 by default), PCPAD_PRINTER (the printer, /dev/lp0 by default).\n"
    "More in the manual: man pcpad\n";

Editor editor;

// Memory ran out where no service could answer it: the text, when there is one, is kept
// with what the reserve gives back; otherwise the editor ends with a message.
[[noreturn]] void outOfMemory() {
    bool hadReserve = terminal::memoryRanOut();
    if (hadReserve && editor.text.block != 0) {
        keyBindings().hangUp(editor, platform::kHangUpScan);  // keeps the text and ends
    }
    tty::leave();
    const char message[] = "pcpad: Not enough memory\n";
    tty::sayOnStandardError(message, sizeof message - 1);
    _exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    bool exact = false;
    int first = 1;  // the first argument of the name
    for (; first < argc; ++first) {
        const char* option = argv[first];
        if (strcmp(option, "--help") == 0) {
            fputs(kUsageHead, stdout);
            fputs(kKeyHelp, stdout);
            fputs(kUsageTail, stdout);
            return 0;
        }
        if (strcmp(option, "--version") == 0) {
            printf("pcpad %s\n", PCPAD_VERSION);
            return 0;
        }
        if (strcmp(option, "--exact") == 0) {
            exact = true;
            continue;
        }
        if (strcmp(option, "--") == 0) {
            ++first;
        }
        break;
    }
    // As on DOS, the program gets one command line: the arguments joined by single blanks.
    std::string tail;
    for (int i = first; i < argc; ++i) {
        tail += i > first ? " " : "";
        tail += argv[i];
    }
    terminal::setExact(exact);
    bool utf8 = terminal::utf8Locale(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG"));
    terminal::TerminalKind kind;
    if (!terminal::terminalKind(getenv("TERM"), getenv("NO_COLOR"), getenv("ESCDELAY"), utf8,
                                kind)) {
        fputs("pcpad: this terminal cannot show a full screen (TERM is unset or dumb)\n", stderr);
        return 1;
    }
    try {
        if (!terminal::start(kind, tail)) {
            fputs("pcpad: standard input and output must be a terminal\n", stderr);
            return 1;
        }
        runEditor(editor);
    } catch (const std::bad_alloc&) {
        outOfMemory();
    }
}

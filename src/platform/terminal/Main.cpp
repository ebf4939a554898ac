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
    "Usage: pcpad [FILE]\n"
    "Edits FILE (a new text when it does not exist) in the whole terminal.\n"
    "\n";
const char kUsageTail[] =
    "\n"
    "The whole command line is the file name: pcpad ./--help opens that file.\n"
    "Environment: NO_COLOR (no colours), ESCDELAY (ms to tell Esc from a key's\n"
    "sequence, 50 by default), PCPAD_PRINTER (the printer, /dev/lp0 by default).\n"
    "More in the manual: man pcpad\n";

Editor editor;

// Memory held back for the end: when an allocation fails it is given up, so that the editor
// can still keep its text and end; when one fails again there is nothing more to try.
constexpr size_t kReserveBytes = 256 * 1024;
char* reserve = nullptr;

void outOfMemory() {
    if (reserve != nullptr) {
        delete[] reserve;
        reserve = nullptr;
        platform::sayAtEnd("Not enough memory");
        tty::askToEnd();
        return;  // the allocation is tried again, and the next key is the end
    }
    tty::askToEnd();  // a terminal that does not read holds the end up only briefly
    tty::leave();
    const char message[] = "pcpad: Not enough memory\n";
    tty::sayOnStandardError(message, sizeof message - 1);
    _exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "--help") == 0) {
        fputs(kUsageHead, stdout);
        fputs(kKeyHelp, stdout);
        fputs(kUsageTail, stdout);
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "--version") == 0) {
        printf("pcpad %s\n", PCPAD_VERSION);
        return 0;
    }
    std::set_new_handler(outOfMemory);
    reserve = new char[kReserveBytes];
    // As on DOS, the program gets one command line: the arguments joined by single blanks.
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        tail += i > 1 ? " " : "";
        tail += argv[i];
    }
    bool utf8 = terminal::utf8Locale(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG"));
    terminal::TerminalKind kind;
    if (!terminal::terminalKind(getenv("TERM"), getenv("NO_COLOR"), getenv("ESCDELAY"), utf8,
                                kind)) {
        fputs("pcpad: this terminal cannot show a full screen (TERM is unset or dumb)\n", stderr);
        return 1;
    }
    if (!terminal::start(kind, tail)) {
        fputs("pcpad: standard input and output must be a terminal\n", stderr);
        return 1;
    }
    runEditor(editor);
}

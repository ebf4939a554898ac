// The pcpad program: the command line, the terminal's kind, then the editor.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <new>
#include <string>
#include <vector>

#include "KeyHelp.h"
#include "app/Bindings.h"
#include "app/Startup.h"
#include "platform/Services.h"
#include "platform/terminal/ShownSafely.h"
#include "platform/terminal/TerminalPlatform.h"
#include "platform/terminal/Tty.h"

namespace {

const char kUsageHead[] =
    "Usage: pcpad [--exact] [+LINE[,COLUMN]] [--] [FILE]\n"
    "Edits FILE (a new text when it does not exist) in the whole terminal.\n"
    "A file with LF line ends is edited as CR LF lines and saved with LF again.\n"
    "In a UTF-8 locale a UTF-8 file, or a new one, is edited a character at a time\n"
    "and takes any character typed or pasted; any other file is edited as PC\n"
    "characters. --exact reads and writes every file byte for byte.\n"
    "\n";
const char kUsageTail[] =
    "\n"
    "Options, before FILE:\n"
    "  -h, --help     show this help and end\n"
    "      --version  show the version and end\n"
    "      --exact    read and write FILE byte for byte\n"
    "  +LINE[,COLUMN] start at line LINE (past the last line: the last), at COLUMN\n"
    "                 counted from 1; + alone starts on the last line\n"
    "  --             end the options: pcpad -- +notes edits the file +notes\n"
    "FILE is one argument, taken exactly: a name with blanks is quoted, as in\n"
    "pcpad \"my notes.txt\".\n"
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

// A mistake on the command line: said on standard error, with the outside text in it escaped;
// the status is 2, and nothing has been opened or created.
int refuse(const char* before, const char* outside, const char* after, bool utf8) {
    std::vector<char> shown(strlen(outside) * 4 + 1);
    terminal::shownSafely(outside, strlen(outside), utf8, shown.data(), shown.size());
    fprintf(stderr, "pcpad: %s%s%s\n", before, shown.data(), after);
    return 2;
}

// Digits only, at least one; a number too large for any text stays at a large one.
bool readDecimal(const char* from, const char* to, uint32_t& value) {
    if (from == to) {
        return false;
    }
    value = 0;
    for (const char* p = from; p != to; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        value = value >= 100000000 ? value : value * 10 + static_cast<uint32_t>(*p - '0');
    }
    return true;
}

// `+LINE`, `+LINE,COLUMN` or `+` alone (the last line), as editors take it from less, visudo
// and the like.
bool readStartPosition(const char* argument, uint32_t& line, uint32_t& column) {
    const char* digits = argument + 1;
    column = 1;
    if (*digits == '\0') {
        line = platform::kLastLine;
        return true;
    }
    const char* end = digits + strlen(digits);
    const char* comma = strchr(digits, ',');
    if (comma == nullptr) {
        return readDecimal(digits, end, line);
    }
    return readDecimal(digits, comma, line) && readDecimal(comma + 1, end, column);
}

constexpr int kGoOn = -1;

// An argument that begins with '-' while options are read: kGoOn, or the status to end with.
int takeOption(const char* argument, bool utf8, bool& exact, bool& options) {
    if (strcmp(argument, "--") == 0) {
        options = false;
    } else if (strcmp(argument, "-h") == 0 || strcmp(argument, "--help") == 0) {
        fputs(kUsageHead, stdout);
        fputs(kKeyHelp, stdout);
        fputs(kUsageTail, stdout);
        return 0;
    } else if (strcmp(argument, "--version") == 0) {
        printf("pcpad %s\n", PCPAD_VERSION);
        return 0;
    } else if (strcmp(argument, "--exact") == 0) {
        exact = true;
    } else {
        refuse("unknown option '", argument, "'", utf8);
        fputs("Try 'pcpad --help' for more information.\n", stderr);
        return 2;
    }
    return kGoOn;
}

}  // namespace

int main(int argc, char** argv) {
    bool utf8 = terminal::utf8Locale(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG"));
    bool exact = false;
    bool options = true;  // still reading options
    const char* name = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (options && argument[0] == '-' && argument[1] != '\0') {
            int status = takeOption(argument, utf8, exact, options);
            if (status != kGoOn) {
                return status;
            }
            continue;
        }
        if (options && argument[0] == '+') {
            uint32_t line = 0;
            uint32_t column = 0;
            if (!readStartPosition(argument, line, column)) {
                return refuse("bad line number '", argument, "'", utf8);
            }
            terminal::setStartPosition(line, column);
            continue;
        }
        options = false;  // options come before the name
        if (name != nullptr) {
            fputs("pcpad: one file at a time\n", stderr);
            return 2;
        }
        name = argument;
    }
    // The name goes to the file system as it is: one cut short would be another file's.
    if (name != nullptr && strlen(name) > platform::kMaxPath) {
        return refuse("", name, ": File name too long", utf8);
    }
    std::string fileName = name != nullptr ? name : "";
    terminal::setExact(exact);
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

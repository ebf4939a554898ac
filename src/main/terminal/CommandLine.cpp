// The pcpad program's command line as a table: each option with what --help says of it and
// the routine that reads it.
#include "CommandLine.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "KeyHelp.h"
#include "platform/Services.h"
#include "platform/terminal/ShownSafely.h"

namespace {

const char kUsageHead[] =
    "Usage: pcpad [--exact] [+LINE[,COLUMN]] [--] [FILE]\n"
    "Edits FILE (a new text when it does not exist) in the whole terminal.\n"
    "A file with LF line ends is edited as CR LF lines and saved with LF again.\n"
    "In a UTF-8 locale a UTF-8 file, or a new one, is edited a character at a time\n"
    "and takes any character typed or pasted; any other file is edited as PC\n"
    "characters. --exact reads and writes every file byte for byte.\n"
    "\n";
const char kUsageOptions[] =
    "\n"
    "Options, before FILE:\n";
const char kUsageTail[] =
    "FILE is one argument, taken exactly: a name with blanks is quoted, as in\n"
    "pcpad \"my notes.txt\".\n"
    "Environment: NO_COLOR (no colours), ESCDELAY (ms to tell Esc from a key's\n"
    "sequence, 50 by default), PCPAD_PRINTER (the printer, /dev/lp0 by default).\n"
    "More in the manual: man pcpad\n";

// A mistake on the command line: said on standard error, with the outside text in it escaped;
// the status is 2.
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

// The command line as far as it has been read.
struct Reading {
    CommandLine& line;
    bool utf8;            // the locale's: how outside text is escaped
    bool options = true;  // still reading options: they come before the name
};

// Reads one option's argument: kStartEditor to read on, or the status to end with.
using Take = int (*)(const char* argument, Reading& reading);

struct Option {
    const char* spelling;  // the whole argument, or how it begins when `prefix`
    const char* other;     // another whole argument meaning the same, or null
    bool prefix;           // the option's value follows `spelling` in the same argument
    const char* shown;     // the option as --help lists it
    const char* help;      // what it does, as --help says it: lines apart by '\n'
    Take take;
};

int showHelp(const char*, Reading&);

int showVersion(const char*, Reading&) {
    printf("pcpad %s\n", PCPAD_VERSION);
    return 0;
}

int takeExact(const char*, Reading& reading) {
    reading.line.exact = true;
    return kStartEditor;
}

int takeStart(const char* argument, Reading& reading) {
    CommandLine& line = reading.line;
    if (!readStartPosition(argument, line.startLine, line.startColumn)) {
        return refuse("bad line number '", argument, "'", reading.utf8);
    }
    line.startGiven = true;
    return kStartEditor;
}

int endOptions(const char*, Reading& reading) {
    reading.options = false;
    return kStartEditor;
}

// In the order --help lists them.
const Option kOptions[] = {
    {"-h", "--help", false, "-h, --help", "show this help and end", showHelp},
    {"--version", nullptr, false, "    --version", "show the version and end", showVersion},
    {"--exact", nullptr, false, "    --exact", "read and write FILE byte for byte", takeExact},
    {"+", nullptr, true, "+LINE[,COLUMN]",
     "start at line LINE (past the last line: the last), at COLUMN\n"
     "counted from 1; + alone starts on the last line",
     takeStart},
    {"--", nullptr, false, "--", "end the options: pcpad -- +notes edits the file +notes",
     endOptions},
};

// The option an argument is, or null.
const Option* optionFor(const char* argument) {
    for (const Option& option : kOptions) {
        bool spelled = option.prefix
                           ? strncmp(argument, option.spelling, strlen(option.spelling)) == 0
                           : strcmp(argument, option.spelling) == 0;
        if (spelled || (option.other != nullptr && strcmp(argument, option.other) == 0)) {
            return &option;
        }
    }
    return nullptr;
}

// One option's lines of --help: what it is in a column of its own, what it does beside it.
void showOption(const Option& option) {
    printf("  %-14s ", option.shown);
    const char* text = option.help;
    for (const char* end = strchr(text, '\n'); end != nullptr; end = strchr(text, '\n')) {
        printf("%.*s\n%17s", static_cast<int>(end - text), text, "");
        text = end + 1;
    }
    printf("%s\n", text);
}

int showHelp(const char*, Reading&) {
    fputs(kUsageHead, stdout);
    fputs(kKeyHelp, stdout);
    fputs(kUsageOptions, stdout);
    for (const Option& option : kOptions) {
        showOption(option);
    }
    fputs(kUsageTail, stdout);
    return 0;
}

}  // namespace

int readCommandLine(int argc, char** argv, bool utf8, CommandLine& line) {
    Reading reading{line, utf8};
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (reading.options) {
            const Option* option = optionFor(argument);
            if (option != nullptr) {
                int status = option->take(argument, reading);
                if (status != kStartEditor) {
                    return status;
                }
                continue;
            }
            if (argument[0] == '-' && argument[1] != '\0') {
                refuse("unknown option '", argument, "'", utf8);
                fputs("Try 'pcpad --help' for more information.\n", stderr);
                return 2;
            }
        }
        reading.options = false;  // options come before the name
        if (line.name != nullptr) {
            fputs("pcpad: one file at a time\n", stderr);
            return 2;
        }
        line.name = argument;
    }
    // The name goes to the file system as it is: one cut short would be another file's.
    if (line.name != nullptr && strlen(line.name) > platform::kMaxPath) {
        return refuse("", line.name, ": File name too long", utf8);
    }
    return kStartEditor;
}

// The pcpad program's command line: its options, what --help says of each, and how each is read.
#pragma once

#include <stdint.h>

// What the command line asks of the editor, once read.
struct CommandLine {
    const char* name = nullptr;  // FILE, exactly as given; null when there is none
    bool exact = false;          // --exact: every file byte for byte
    bool startGiven = false;     // +LINE[,COLUMN] was given (the last one counts)
    uint32_t startLine = 0;      // counted from 1; platform::kLastLine for + alone
    uint32_t startColumn = 1;    // counted from 1
};

// What readCommandLine answers when the editor is to start.
constexpr int kStartEditor = -1;

// Reads the arguments after the program's name into `line`: kStartEditor, or the status to end
// with at once: 0 after --help or --version has said its text on standard output, 2 after a
// mistake has been said on standard error, its outside text escaped as a UTF-8 locale (`utf8`)
// or not wants it. Nothing is opened or created.
int readCommandLine(int argc, char** argv, bool utf8, CommandLine& line);

// The terminal platform's start: what the program's entry hands it before the editor runs.
#pragma once

#include <string>

#include "platform/terminal/TerminalKind.h"

namespace terminal {

// Takes the terminal (raw mode, signal handlers) for a terminal of `kind`; `commandTail` is
// what the core reads as the typed command line. False when input or output is not a
// terminal; nothing has changed then.
bool start(const TerminalKind& kind, const std::string& commandTail);

// With `exact`, files are read and written byte for byte, their line ends and characters not
// translated (the --exact option). Before start().
void setExact(bool exact);

}  // namespace terminal

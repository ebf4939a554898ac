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

// An allocation of the platform's own failed: the memory held in reserve is given up, so that
// the editor can still keep its text, and the editor is asked to end as on a hang-up, saying
// "Not enough memory". False when there was no reserve left.
bool memoryRanOut();

}  // namespace terminal

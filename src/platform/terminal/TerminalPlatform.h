// The terminal platform's start: what the program's entry hands it before the editor runs
// (Process.cpp).
#pragma once

#include <stdint.h>

#include <string>

#include "platform/terminal/TerminalKind.h"

namespace terminal {

// Takes the terminal (raw mode, the alternate screen, signal handlers) for a terminal of
// `kind`; `fileName` is the name from the command line, which the core takes exactly as given
// (empty: none). False when input or output is not a terminal; nothing has changed then.
bool start(const TerminalKind& kind, const std::string& fileName);

// With `exact`, files are read and written byte for byte, their line ends and characters not
// translated (the --exact option). Before start().
void setExact(bool exact);

// The cursor starts on `line` (from 1, or platform::kLastLine) at display column `column`
// (from 1): the command line's `+LINE,COLUMN`. Before start().
void setStartPosition(uint32_t line, uint32_t column);

// An allocation of the platform's own failed: the memory held in reserve is given up, so that
// the editor can still keep its text, and the editor is asked to end as on a hang-up, saying
// "Not enough memory". False when there was no reserve left.
bool memoryRanOut();

}  // namespace terminal

// The terminal's keyboard: set-up, and what must happen to its input before the program ends.
#pragma once

#include <stdint.h>

#include "platform/terminal/KeyDecoder.h"

namespace terminal {

// Sets up the decoder for the terminal's family and its Esc wait.
void startKeyboard(keys::Family family, uint32_t escapeDelayMs);

// Waits a little for the terminal's answer to the start-up queries, when it has not come yet,
// so that it reaches this program and not the shell after it.
void awaitTerminalReplies();
// Reads and drops the rest of a paste the program is ending in, so that the shell after it
// does not get it as typed commands.
void finishPaste();

}  // namespace terminal

// The terminal's PC screen: the video memory the core stores cells into, the cells the
// terminal is known to show, the hardware cursor, and the geometry the BIOS data reports.
#pragma once

#include <stdint.h>

#include "platform/terminal/ScreenWriter.h"

namespace terminal {
namespace display {

// Takes the terminal's size and the way cells are shown; the video memory is blank.
void start(screen::Style style);

// Sends the cells that changed since the last time, and the cursor. The editor calls it when
// it is about to wait for a key with none pending, and before it writes text or ends.
void flush();
// What the terminal shows is no longer known (after a stop, or a resize): clear and paint all.
void repaintAll();
// The terminal changed size: nothing is drawn beyond the new size, and everything is painted
// afresh; the video memory keeps its geometry until takeNewGeometry().
void terminalResized();
// Video memory and the BIOS data take the terminal's size (the core reads it on a resize key).
void takeNewGeometry();

// DOS line input's echo at the cursor: the character in the cell's own attribute, then the
// cursor one column on; and erasing the last `count` echoed characters.
void echo(uint8_t character);
void eraseEchoed(uint8_t count);

}  // namespace display
}  // namespace terminal

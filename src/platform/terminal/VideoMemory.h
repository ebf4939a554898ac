// The terminal's PC screen: the video memory the core stores cells into, the cells the
// terminal is known to show, the hardware cursor, and the geometry the BIOS data reports.
#pragma once

#include <stdint.h>

#include "platform/Services.h"
#include "platform/terminal/ScreenWriter.h"

namespace terminal {
namespace video {

// Takes the terminal's size and the way cells are shown; the video memory is blank.
void start(writer::Style style);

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

// DOS line input's echo. The line starts where the cursor stood when input began
// (startEcho); echoAt stores the character typed at position `index` of the line in the cell's
// own attribute and puts the cursor after it; eraseEchoed blanks positions from..to-1 and puts
// the cursor at `from`. Positions past the row's end are accepted but not shown, and the
// cursor stays in the row's last column, so the row never wraps.
void startEcho();
void echoAt(uint16_t index, uint8_t character);
void eraseEchoed(uint16_t from, uint16_t to);
// The same for a line of characters beyond the PC's: `index` counts columns, so a wide
// character is echoed as its glyph and then platform::kWideRightGlyph at the next index (the
// cursor goes after each); echoMarkAt adds a zero-width character to the cell at `index` and
// leaves the cursor alone.
void echoGlyphAt(uint16_t index, platform::Glyph glyph);
// The columns from where the echo starts to the row's end.
uint16_t echoRoom();
void echoMarkAt(uint16_t index, uint32_t codePoint);

// Adds a zero-width character to a cell of the video memory, making room among the
// compositions when they are full.
void markCell(writer::Cell& cell, uint32_t codePoint);

}  // namespace video
}  // namespace terminal

// Moving what the terminal shows instead of painting it again: the text rows scrolled as a
// region, a row's cells shifted by inserting or deleting characters. Parts of the screen
// writer, on its painter.
#pragma once

#include <stdint.h>

#include "platform/terminal/WriterParts.h"

namespace terminal {
namespace writer {

// When the text rows of [top, top + count) moved by whole rows, scrolls them as a region
// (and `shown` with them) where that is cheaper than painting; true when it did.
bool scrollRows(Painter& p, uint16_t top, uint16_t count, const uint8_t* rowChanged);
// The same for rows the program moved by `shift` (> 0 up): scrolled as told where the rows it
// keeps would cost more to paint in place; true when it did.
bool scrollAsMoved(Painter& p, uint16_t top, uint16_t count, int shift);
// Rows [top, end) wanted blank in runs, where the terminal leaves them so for certain: each
// run scrolled out of a region of its own (or deleted) where that is cheaper than erasing its
// changed rows one by one; those rows are then marked unchanged.
void eraseBlankRows(Painter& p, uint16_t top, uint16_t end, uint8_t* rowChanged);
// When the cells of `row` moved sideways from some column on (a character typed or deleted,
// the text scrolled by columns), inserts or deletes characters there (CSI n @, CSI n P)
// where that is cheaper than painting them again.
void shiftRow(Painter& p, uint16_t row);

}  // namespace writer
}  // namespace terminal

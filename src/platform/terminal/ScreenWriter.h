// The screen writer: from the cells the terminal shows and the cells it should show, the
// bytes that make it so (cursor moves, SGR changes, erases, scrolls, glyphs). Pure: no input
// or output.
//
// It sends only the cells that differ, with autowrap off on the terminal, moves the cursor the
// shortest way it knows, and changes only the parts of the SGR that differ. Runs of blanks are
// erased (CSI K, CSI n X) and the first screen cleared in its most common colour only where
// the terminal fills erased cells with the current background (bce); elsewhere (tmux, screen,
// kitty) only with the default colours, and blanks in a colour are painted as cells. A text
// area that moved by whole rows is scrolled within a region (DECSTBM, then CSI n S or T where
// the terminal has them, else LF at its bottom or RI at its top) instead of being painted
// again.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/terminal/Grid.h"
#include "platform/terminal/Style.h"

namespace terminal {
namespace writer {

struct Frame {
    uint16_t cursorRow = 0;  // where the hardware cursor is to be shown
    uint16_t cursorColumn = 0;
    uint16_t visibleRows = 0;  // the terminal's real size: nothing is written beyond it
    uint16_t visibleColumns = 0;
    bool clearFirst = false;  // what the terminal shows is not known: clear it first
    uint16_t scrollTop = 0;   // the rows that may be scrolled as a region (the text area);
    uint16_t scrollRows = 0;  // 0: none
    // The rows [movedTop, movedTop + movedRows) moved by movedBy rows (> 0 up) since the last
    // frame, as the program says: the scroll to consider in place of a search. 0: not known.
    uint16_t movedTop = 0;
    uint16_t movedRows = 0;
    int movedBy = 0;
    // Only the rows [changedTop, changedEnd) of `wanted` may differ from the last frame's; the
    // others are not looked at. (`shown` showed them as wanted after the last frame.)
    uint16_t changedTop = 0;
    uint16_t changedEnd = 0xFFFF;
    // Where not null, only the rows it marks (non-zero) may differ from the last frame's.
    const uint8_t* mayDiffer = nullptr;
    // With mayDiffer: the rows of the moved window are the last frame's, moved, but for those
    // it marks, so that once the writer made the same move only those and the rows it brought
    // in need a compare.
    bool movedAsTold = false;
    // Nearly every changed row differs all along (another screen gave way): none is scrolled
    // or shifted, only compared and painted.
    bool repaint = false;
};

// Appends to `out` the bytes that turn `shown` into `wanted` (the same size) within the
// visible part, then place the cursor there; `shown` and `state` become what the terminal then
// shows. The rows of `wanted` that hold more than PC characters must be resolved (resolveRow
// of Cells.h): a wide character is then written whole, both its columns, and never half
// overwritten. Writes nothing when nothing changed. A scroll leaves the terminal's scrolling region
// the whole screen again.
void writeFrame(std::string& out, Grid& shown, const Grid& wanted, const Frame& frame, Style style,
                TerminalState& state);

}  // namespace writer
}  // namespace terminal

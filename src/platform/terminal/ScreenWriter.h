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
#include <string.h>

#include <string>
#include <vector>

namespace screen {

// A cell: a PC character in an attribute, or what Cells.h names in `glyph` (a character of any
// code point, a half of a wide one, a mark). Cells that show alike are the same bytes, so that
// rows are compared as bytes.
struct Cell {
    uint8_t character;   // the PC character's byte (glyph 0), else the low byte of the glyph's
    uint8_t attribute;   // the CGA attribute byte
    uint16_t glyph = 0;  // 0: a PC character; else a kCell... tag of Cells.h
};

constexpr Cell kBlank{0x20, 0x07};  // what a cleared screen holds: default colours

// `count` cells from `to` on become `value`: the first one stored, then copied in doubling
// blocks, so that a screen of cells takes a few block copies, not a store for each part.
inline void fillCells(Cell* to, size_t count, Cell value) {
    if (count == 0) {
        return;
    }
    to[0] = value;
    for (size_t done = 1; done < count;) {
        size_t n = done < count - done ? done : count - done;
        memcpy(to + done, to, n * sizeof(Cell));
        done += n;
    }
}

enum class Colours : uint8_t {
    Sixteen,        // SGR 30-37/40-47, 90-97 for bright foregrounds
    EightWithBold,  // the Linux console: bold stands for a bright foreground
    Monochrome,     // NO_COLOR or no colours: reverse, bold and blink only
};

struct Style {
    Colours colours = Colours::Sixteen;
    bool utf8 = true;                 // glyphs as UTF-8, else ASCII stand-ins
    bool erasesInBackground = false;  // erased and scrolled-in cells take the current background
    bool editsCharacters = true;      // CSI n X, @ and P are known (not on the VT100 family)
    bool scrollsByCount = false;      // CSI n S and CSI n T scroll the region (indn, rin)
};

// A grid of cells, row by row.
struct Grid {
    uint16_t rows = 0;
    uint16_t columns = 0;
    std::vector<Cell> cells;

    void resize(uint16_t newRows, uint16_t newColumns, Cell fill);
    Cell& at(uint16_t row, uint16_t column) {
        return cells[static_cast<size_t>(row) * columns + column];
    }
    const Cell& at(uint16_t row, uint16_t column) const {
        return cells[static_cast<size_t>(row) * columns + column];
    }
};

// What the writer keeps of the terminal between frames beyond its cells: what it knows of the
// cursor and the colours, and its own scratch.
struct TerminalState {
    bool cursorKnown = false;
    uint16_t row = 0;
    uint16_t column = 0;
    bool attributeKnown = false;
    uint8_t attribute = 0;
    // Which rows of the frame being written differ from what is shown; kept here, with the
    // rest of the display, so that a frame allocates nothing once the first has.
    std::vector<uint8_t> rowChanged;

    // Nothing is known of the cursor or the colours any more (the screen was cleared).
    void forget() {
        cursorKnown = false;
        row = 0;
        column = 0;
        attributeKnown = false;
        attribute = 0;
    }
};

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

}  // namespace screen

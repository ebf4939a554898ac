// The cells the terminal shows, a grid of them for a screen, and what the screen writer knows
// of the terminal beyond its cells. Pure types, shared by the writer, the cells and the
// display; nothing of ours below them.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

namespace terminal {
namespace writer {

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

}  // namespace writer
}  // namespace terminal

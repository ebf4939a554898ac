// The screen writer's inner parts, shared by its files: the painter that holds a frame's
// work, and the helpers that cells, moves, erases and scrolls are built from.
#pragma once

#include <stdint.h>
#include <string.h>

#include <string>

#include "platform/terminal/Grid.h"
#include "platform/terminal/Style.h"

namespace terminal {
namespace writer {

struct Painter {
    std::string& out;
    Grid& shown;
    const Grid& wanted;
    Style style;
    TerminalState& state;
    uint16_t rows;  // the visible part
    uint16_t columns;
    unsigned moves = 0;  // cursor moves made to paint, the last one to place the cursor aside
    // An erase found to pay where a run of cells stopped, for the erase made there next.
    struct {
        uint16_t row = 0;
        uint16_t column = 0xFFFF;  // none
        uint16_t blanksEnd = 0;
        unsigned span = 0;
        Cell erased;
    } erase;
};

// The cells of a row are the same bytes in both grids (what most rows of a frame are): then
// they look alike too, and the row needs no cell-by-cell look.
inline bool sameBytes(const Grid& a, uint16_t rowA, const Grid& b, uint16_t rowB,
                      uint16_t columns) {
    return memcmp(&a.at(rowA, 0), &b.at(rowB, 0), sizeof(Cell) * columns) == 0;
}

// How many of the n cells from `a` and from `b` on are the same bytes before the first that is
// not: four cells a step, as most cells compared are the same.
inline int sameRun(const Cell* a, const Cell* b, int n) {
    static_assert(sizeof(Cell) == 4, "cells are compared as bytes");
    int i = 0;
    while (i + 4 <= n) {
        uint64_t x[2];
        uint64_t y[2];
        memcpy(x, a + i, sizeof x);
        memcpy(y, b + i, sizeof y);
        if (((x[0] ^ y[0]) | (x[1] ^ y[1])) != 0) {
            break;
        }
        i += 4;
    }
    while (i < n && memcmp(a + i, b + i, sizeof(Cell)) == 0) {
        ++i;
    }
    return i;
}

// How many of the n cells from `cells` on are the same bytes as `value`, four a step.
inline int repeatedRun(const Cell* cells, int n, Cell value) {
    uint32_t word;
    memcpy(&word, &value, sizeof word);
    const uint64_t two = word * 0x0000000100000001u;
    int i = 0;
    while (i + 4 <= n) {
        uint64_t x[2];
        memcpy(x, cells + i, sizeof x);
        if (((x[0] ^ two) | (x[1] ^ two)) != 0) {
            break;
        }
        i += 4;
    }
    while (i < n && memcmp(cells + i, &value, sizeof(Cell)) == 0) {
        ++i;
    }
    return i;
}
// How many of the n cells before `end` are the same bytes as `value`, from the last back.
inline int repeatedRunBack(const Cell* end, int n, Cell value) {
    uint32_t word;
    memcpy(&word, &value, sizeof word);
    const uint64_t two = word * 0x0000000100000001u;
    int i = 0;
    while (i + 4 <= n) {
        uint64_t x[2];
        memcpy(x, end - i - 4, sizeof x);
        if (((x[0] ^ two) | (x[1] ^ two)) != 0) {
            break;
        }
        i += 4;
    }
    while (i < n && memcmp(end - i - 1, &value, sizeof(Cell)) == 0) {
        ++i;
    }
    return i;
}

// Every cell of the row is the same bytes as its first (a row a scroll or an erase left).
inline bool oneRepeatedCell(const Cell* cells, uint16_t columns) {
    return columns == 0 || memcmp(cells + 1, cells, sizeof(Cell) * (columns - 1u)) == 0;
}

// A cell's four bytes as one word, the character in its low byte, the glyph in its high half.
inline uint32_t cellWord(Cell cell) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint32_t word;
    memcpy(&word, &cell, sizeof word);
    return word;
#else
    return uint32_t{cell.character} | uint32_t{cell.attribute} << 8 | uint32_t{cell.glyph} << 16;
#endif
}
// The word's character and glyph, without the attribute; and what of them a blank (a PC 00h
// or 20h) leaves: nothing.
constexpr uint32_t kShownPart = 0xFFFF00FFu;
constexpr uint32_t kBlankPart = 0xFFFF00DFu;

// A PC blank: 00h and 20h both show nothing.
inline bool isBlank(Cell cell) { return (cellWord(cell) & kBlankPart) == 0; }
// Cells that look alike on this terminal (00h and 20h are both blank). Most cells compared
// are the same bytes, or show different characters: those are answered here without a call.
bool sameLook(Cell a, Cell b, Style style);
inline bool sameOnScreen(Cell a, Cell b, Style style) {
    uint32_t x = cellWord(a);
    uint32_t y = cellWord(b);
    if (((x ^ y) & kShownPart) != 0 && ((x | y) & kBlankPart) != 0) {
        return false;  // what most cells that differ are: answered without a call
    }
    return x == y || a.attribute == b.attribute || sameLook(a, b, style);
}
void appendNumber(std::string& out, unsigned value);
// CSI with a count (left out when 1) and a final byte.
std::string sequence(unsigned count, char final);
// What an erase, a scroll or an inserted or deleted character leaves in a cell under
// attribute `pen`, where that is certain; false where it is not.
bool erasedCell(uint8_t pen, Style style, Cell& erased);

void setAttribute(Painter& p, uint8_t attribute);
// The cursor to (row, column) the shortest way; the scrolling region must be the whole screen.
void moveTo(Painter& p, uint16_t row, uint16_t column);

}  // namespace writer
}  // namespace terminal

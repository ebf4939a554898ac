// Video memory, the shown grid and the video services of the BIOS on a terminal.
#include "platform/terminal/VideoMemory.h"

#include <string.h>

#include <algorithm>
#include <string>

#include "platform/Services.h"
#include "platform/terminal/Cells.h"
#include "platform/terminal/Tty.h"

namespace terminal {
namespace video {
namespace {

// The core's limits, and a status row below at least one text row.
using platform::kMaxColumns;
using platform::kMaxRows;
constexpr uint16_t kMinRows = 2;
// The cells the core stores are told in blocks of this many: a store marks its block at the
// cost of a shift.
constexpr size_t kCellsABlock = 64;
// Whole words of eight blocks, as they are looked at.
constexpr size_t kBlocks =
    ((size_t{kMaxColumns} * kMaxRows + kCellsABlock - 1) / kCellsABlock + 7) / 8 * 8;

struct Display {
    writer::Style style;
    writer::Grid video;  // what the core stored
    // The video rows that may hold more than PC characters (a glyph was stored there since
    // the row was last found without one): only these are resolved for the terminal.
    std::vector<uint8_t> glyphRows;
    // The video rows that may differ from what the terminal shows: stored into or moved since
    // the last flush (the cells the core stores mark gStoredBlocks, told here at the flush).
    std::vector<uint8_t> rowStored;
    bool movedInPart = false;  // a move since the last flush took only part of its rows
    writer::Grid wanted;       // the video memory fitted to the terminal's size, where that differs
    writer::Grid shown;        // what the terminal shows, of that size
    writer::TerminalState state;
    std::string out;  // a frame's bytes: kept, so that a frame allocates nothing once one has
    tty::Size visible{25, 80};  // the terminal's real size
    bool clearFirst = true;
    bool repaint = false;  // the next frame's changed rows painted as they are
    uint16_t cursorRow = 0;
    uint16_t cursorColumn = 0;
    uint16_t echoStart = 0;  // the column where the line input began
    // The rows the core moved since the last flush, told to the writer in place of its search:
    // rows movedTop..movedBottom by movedBy (> 0 up). movedBy 0: none, or moves that do not add
    // up to one (other windows), where the writer looks for itself.
    bool moved = false;
    uint16_t movedTop = 0;
    uint16_t movedBottom = 0;
    int movedBy = 0;
};

// At namespace scope, not inside d(): the cell stores of every drawn row reach it, and a
// function's static would be checked for its first use on each of them.
Display gDisplay;
// What a cell store needs, apart, so that it is reached at fixed addresses: the video memory's
// cells, and the blocks of them stored since the last flush.
writer::Cell* gVideoCells = nullptr;
size_t gVideoCellCount = 0;
uint8_t gStoredBlocks[kBlocks];

Display& d() { return gDisplay; }

uint16_t clamp(uint16_t value, uint16_t low, uint16_t high) {
    return value < low ? low : value > high ? high : value;
}

// Video memory as big as the terminal, within what the core can address.
void sizeVideoMemory() {
    Display& s = d();
    uint16_t rows = clamp(s.visible.rows, kMinRows, kMaxRows);
    uint16_t columns = clamp(s.visible.columns, 1, kMaxColumns);
    s.video.resize(rows, columns, writer::kBlank);
    gVideoCells = s.video.cells.data();
    gVideoCellCount = s.video.cells.size();
    s.glyphRows.assign(rows, 0);
    s.rowStored.assign(rows, 1);
    s.clearFirst = true;
    s.cursorRow = clamp(s.cursorRow, 0, static_cast<uint16_t>(rows - 1));
    s.cursorColumn = clamp(s.cursorColumn, 0, static_cast<uint16_t>(columns - 1));
}

// Terminal row `row` of `rows` shows this row of the video memory, or none (-1). The status
// row is always the terminal's last: while the video memory has another size than the
// terminal (a resize the core has not taken yet, or more rows than it can address), the
// prompt there stays in sight.
int videoRowOf(uint16_t row, uint16_t rows, uint16_t videoRows) {
    if (row + 1u == rows) {
        return videoRows - 1;
    }
    return row + 1u < videoRows ? row : -1;
}

// The rows the core stored into since the last flush, from the blocks of the cells it stored
// into rowStored; the blocks are cleared.
void takeStoredRows() {
    Display& s = d();
    size_t columns = s.video.columns;
    size_t words = ((gVideoCellCount + kCellsABlock - 1) / kCellsABlock + 7) / 8;
    for (size_t word = 0; word < words; ++word) {
        uint64_t eight;
        memcpy(&eight, gStoredBlocks + 8 * word, sizeof eight);
        if (eight == 0) {
            continue;  // most blocks: nothing stored
        }
        for (size_t b = 8 * word; b < 8 * word + 8; ++b) {
            if (gStoredBlocks[b] != 0) {
                size_t first = b * kCellsABlock / columns;
                size_t last = ((b + 1) * kCellsABlock - 1) / columns;
                last = last < s.video.rows ? last : s.video.rows - 1u;
                if (first <= last) {
                    memset(&s.rowStored[first], 1, last - first + 1);
                }
            }
        }
        memset(gStoredBlocks + 8 * word, 0, 8);
    }
}

// A video row the same as the terminal's row shows (the video memory being the terminal's
// size): a row the writer showed is resolved, so this one is too. The stores are told in
// blocks of cells, which mark the rows next to a drawn row as well: these are left as they are.
bool alreadyShown(uint16_t r) {
    const Display& s = d();
    return r < s.shown.rows && s.shown.columns == s.video.columns &&
           memcmp(&s.video.at(r, 0), &s.shown.at(r, 0), sizeof(writer::Cell) * s.video.columns) ==
               0;
}

// While the video memory is the terminal's size, it is what the terminal should show: the rows
// stored or moved since the last flush are resolved in place (a row the core draws is drawn
// whole before the editor waits) and given to the writer to compare, [changedTop, changedEnd)
// and those of them that rowStored marks.
void takeVideo(uint16_t& changedTop, uint16_t& changedEnd) {
    Display& s = d();
    takeStoredRows();
    uint16_t rows = s.video.rows;
    changedTop = 0;
    changedEnd = 0;
    for (uint16_t r = 0; r < rows; ++r) {
        if (s.rowStored[r] == 0 && !s.clearFirst) {
            continue;
        }
        if (s.glyphRows[r] != 0 && !alreadyShown(r) &&
            !cells::resolveRow(&s.video.at(r, 0), s.video.columns, s.style.utf8)) {
            s.glyphRows[r] = 0;
        }
        changedTop = changedEnd == 0 ? r : changedTop;
        changedEnd = static_cast<uint16_t>(r + 1);
    }
}

// The whole screen may have changed.
void changedEverything(writer::Frame& frame) {
    frame.changedTop = 0;
    frame.changedEnd = d().video.rows;
}

// The wanted grid: the video memory mapped onto the terminal's real size, where the two differ.
void project() {
    Display& s = d();
    uint16_t rows = s.visible.rows;
    uint16_t columns = s.visible.columns;
    uint16_t changedTop = 0;
    uint16_t changedEnd = rows;
    // Row by row as blocks: the part the video memory has, then blanks beyond it.
    uint16_t copied = columns < s.video.columns ? columns : s.video.columns;
    for (uint16_t r = changedTop; r < changedEnd; ++r) {
        int from = videoRowOf(r, rows, s.video.rows);
        writer::Cell* to = &s.wanted.at(r, 0);
        uint16_t c = 0;
        if (from >= 0) {
            const writer::Cell* source = &s.video.at(static_cast<uint16_t>(from), 0);
            std::copy(source, source + copied, to);
            c = copied;
            writer::fillCells(to + c, columns - c, writer::kBlank);
            if (s.glyphRows[static_cast<size_t>(from)] != 0) {
                cells::resolveRow(to, columns, s.style.utf8);
            }
            continue;
        }
        writer::fillCells(to + c, columns - c, writer::kBlank);
    }
}

// The cursor at a column of the echoed line, kept within the row.
void placeEchoCursor(uint32_t column) {
    Display& s = d();
    uint32_t last = s.video.columns > 0 ? s.video.columns - 1u : 0u;
    s.cursorColumn = static_cast<decltype(s.cursorColumn)>(column < last ? column : last);
}

// Rows top..bottom of a grid moved by `rows` (up when > 0), `columns` wide, the rows brought in
// `blank`.
void moveRows(writer::Grid& grid, uint16_t top, uint16_t bottom, uint16_t columns, int rows,
              writer::Cell blank) {
    uint16_t width = columns < grid.columns ? columns : grid.columns;
    int count = bottom - top + 1;
    int magnitude = rows > 0 ? rows : -rows;
    magnitude = magnitude < count ? magnitude : count;
    if (width == grid.columns) {
        // Whole rows: the kept ones move as one block.
        writer::Cell* first = &grid.at(top, 0);
        size_t kept = static_cast<size_t>(count - magnitude) * width;
        size_t moved = static_cast<size_t>(magnitude) * width;
        if (rows > 0) {
            memmove(first, first + moved, kept * sizeof(writer::Cell));
            writer::fillCells(first + kept, moved, blank);
        } else {
            memmove(first + moved, first, kept * sizeof(writer::Cell));
            writer::fillCells(first, moved, blank);
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        auto to = static_cast<uint16_t>(rows > 0 ? top + i : bottom - i);
        writer::Cell* target = &grid.at(to, 0);
        if (i < count - magnitude) {
            auto from = static_cast<uint16_t>(rows > 0 ? to + magnitude : to - magnitude);
            memcpy(target, &grid.at(from, 0), width * sizeof(writer::Cell));
        } else {
            writer::fillCells(target, width, blank);
        }
    }
}

// A row's flags moved with the rows: a flag goes with its row's cells, which are all of the
// row's when they move whole (`whole`), else only a part of it, so that the row keeps its own
// as well. The rows brought in take 0, or keep theirs.
void moveFlags(std::vector<uint8_t>& flags, uint16_t top, uint16_t bottom, int rows, bool whole) {
    int count = bottom - top + 1;
    int magnitude = rows > 0 ? rows : -rows;
    magnitude = magnitude < count ? magnitude : count;
    uint8_t* first = &flags[top];
    auto kept = static_cast<size_t>(count - magnitude);
    auto moved = static_cast<size_t>(magnitude);
    if (whole) {
        if (rows > 0) {
            memmove(first, first + moved, kept);
            memset(first + kept, 0, moved);
        } else {
            memmove(first + moved, first, kept);
            memset(first, 0, moved);
        }
        return;
    }
    for (int i = 0; i < count - magnitude; ++i) {
        auto to = static_cast<uint16_t>(rows > 0 ? top + i : bottom - i);
        auto from = static_cast<uint16_t>(rows > 0 ? to + magnitude : to - magnitude);
        flags[to] = static_cast<uint8_t>(flags[to] | flags[from]);
    }
}

// Rows top..bottom of the video memory moved as the core asked: the cells stored before the
// move are told by row first, and the rows' marks move with them; the window's rows are then
// for the writer to compare.
void moveVideoRows(uint16_t top, uint16_t bottom, uint16_t columns, int rows, uint8_t attribute) {
    Display& s = d();
    bool whole = columns >= s.video.columns;
    takeStoredRows();
    moveRows(s.video, top, bottom, columns, rows, writer::Cell{0x20, attribute});
    moveFlags(s.glyphRows, top, bottom, rows, whole);
    moveFlags(s.rowStored, top, bottom, rows, whole);
    // Rows that moved in part: no scroll of the terminal moves them so.
    s.movedInPart = s.movedInPart || !whole;
}

// Moves of one window add up for the writer; another window leaves it to look for itself.
void noteMove(uint16_t top, uint16_t bottom, int rows) {
    Display& s = d();
    if (!s.moved) {
        s.moved = true;
        s.movedTop = top;
        s.movedBottom = bottom;
        s.movedBy = rows;
    } else if (s.movedTop == top && s.movedBottom == bottom && s.movedBy != 0) {
        s.movedBy += rows;
    } else {
        s.movedBy = 0;
    }
}

}  // namespace

void markCell(writer::Cell& cell, uint32_t codePoint) {
    if (!cells::addMark(cell, codePoint)) {
        // The compositions are full: those no grid shows any more make room.
        Display& s = d();
        const writer::Grid* grids[] = {&s.video, &s.wanted, &s.shown};
        cells::forgetCompositions(grids, 3);
        cells::addMark(cell, codePoint);
    }
}

void start(writer::Style style) {
    cells::takeLocale(style.utf8);
    d().style = style;
    d().visible = tty::size();
    sizeVideoMemory();
}

void flush() {
    Display& s = d();
    writer::Frame frame;
    // The shown grid takes the terminal's size only here, with the wanted grid: a new size
    // clears the screen.
    if (s.shown.rows != s.visible.rows || s.shown.columns != s.visible.columns) {
        s.wanted.resize(s.visible.rows, s.visible.columns, writer::kBlank);
        s.shown.resize(s.visible.rows, s.visible.columns, writer::kBlank);
        s.clearFirst = true;
    }
    const writer::Grid* wanted = &s.wanted;
    if (s.video.rows == s.visible.rows && s.video.columns == s.visible.columns) {
        wanted = &s.video;
        takeVideo(frame.changedTop, frame.changedEnd);
        frame.mayDiffer = s.clearFirst ? nullptr : s.rowStored.data();
    } else {
        takeStoredRows();
        project();
    }
    bool onStatusRow = s.cursorRow + 1u == s.video.rows;
    frame.cursorRow = onStatusRow ? static_cast<uint16_t>(s.visible.rows - 1) : s.cursorRow;
    frame.cursorColumn = s.cursorColumn;
    frame.visibleRows = s.visible.rows;
    frame.visibleColumns = s.visible.columns;
    frame.clearFirst = s.clearFirst;
    frame.repaint = s.repaint;
    s.repaint = false;
    // The text rows, above the status row, scroll as a region when the text moved by rows.
    frame.scrollTop = 0;
    frame.scrollRows = s.visible.rows >= 3 ? static_cast<uint16_t>(s.visible.rows - 1) : 0;
    // Video rows are the terminal's rows only while the two have one size.
    if (s.moved && s.movedBy != 0 && s.video.rows == s.visible.rows &&
        s.video.columns == s.visible.columns) {
        frame.movedTop = s.movedTop;
        frame.movedRows = static_cast<uint16_t>(s.movedBottom - s.movedTop + 1);
        frame.movedBy = s.movedBy;
        frame.movedAsTold = !s.movedInPart;
    } else if (s.moved && frame.mayDiffer != nullptr) {
        // Moves that do not add up to one: every row of theirs is for the writer to compare.
        memset(s.rowStored.data(), 1, s.rowStored.size());
        changedEverything(frame);
    }
    s.movedInPart = false;
    s.moved = false;
    s.movedBy = 0;
    s.out.clear();
    writer::writeFrame(s.out, s.shown, *wanted, frame, s.style, s.state);
    std::fill(s.rowStored.begin(), s.rowStored.end(), uint8_t{0});
    s.clearFirst = false;
    tty::send(s.out);
}

void repaintAll() { d().clearFirst = true; }

void terminalResized() {
    d().visible = tty::size();
    d().clearFirst = true;
}

void takeNewGeometry() {
    d().visible = tty::size();
    sizeVideoMemory();
}

void startEcho() { d().echoStart = d().cursorColumn; }

void echoAt(uint16_t index, uint8_t character) {
    Display& s = d();
    uint32_t column = s.echoStart + index;
    if (column < s.video.columns) {
        writer::Cell& cell = s.video.at(s.cursorRow, static_cast<uint16_t>(column));
        cell.character = character;
        cell.glyph = 0;
        s.rowStored[s.cursorRow] = 1;
    }
    placeEchoCursor(column + 1);
}

void echoGlyphAt(uint16_t index, platform::Glyph glyph) {
    Display& s = d();
    uint32_t column = s.echoStart + index;
    if (column < s.video.columns) {
        writer::Cell& cell = s.video.at(s.cursorRow, static_cast<uint16_t>(column));
        cell = cells::glyphCell(glyph, cell.attribute);
        s.rowStored[s.cursorRow] = 1;
        s.glyphRows[s.cursorRow] = cell.glyph != 0 ? 1 : s.glyphRows[s.cursorRow];
    }
    placeEchoCursor(column + 1);
}

uint16_t echoRoom() {
    const Display& s = d();
    return s.echoStart < s.video.columns ? static_cast<uint16_t>(s.video.columns - s.echoStart) : 0;
}

void echoMarkAt(uint16_t index, uint32_t codePoint) {
    Display& s = d();
    uint32_t column = s.echoStart + index;
    if (column < s.video.columns) {
        markCell(s.video.at(s.cursorRow, static_cast<uint16_t>(column)), codePoint);
        s.rowStored[s.cursorRow] = 1;
        s.glyphRows[s.cursorRow] = 1;
    }
}

void eraseEchoed(uint16_t from, uint16_t to) {
    Display& s = d();
    for (uint32_t column = s.echoStart + from; column < s.echoStart + to; ++column) {
        if (column < s.video.columns) {
            writer::Cell& cell = s.video.at(s.cursorRow, static_cast<uint16_t>(column));
            cell.character = ' ';
            cell.glyph = 0;
            s.rowStored[s.cursorRow] = 1;
        }
    }
    placeEchoCursor(s.echoStart + from);
}

}  // namespace video
}  // namespace terminal

namespace platform {

using terminal::video::d;

void setVideoMode(uint8_t) {
    // Mode 3 clears the screen: blank video memory, the terminal cleared at the next flush.
    d().cursorRow = 0;
    d().cursorColumn = 0;
    terminal::video::sizeVideoMemory();
}

bool egaInformationAnswered() { return true; }

// The terminal is an active VGA that reports its rows, colour or monochrome as its style is.
uint8_t biosDataByte(uint16_t offset) {
    if (offset == kBiosRowsMinusOne) {
        return static_cast<uint8_t>(d().video.rows - 1);
    }
    return 0;  // kBiosEgaInformation without kEgaNotActive: the adapter is active
}

uint16_t biosDataWord(uint16_t offset) {
    if (offset == kBiosColumns) {
        return d().video.columns;
    }
    if (offset == kBiosCrtPort) {
        return d().style.colours == terminal::writer::Colours::Monochrome ? kMonoCrtPort
                                                                          : kColourCrtPort;
    }
    return 0;
}

// 07h, which the screen writer shows in the terminal's own default colours.
uint8_t attributeUnderCursor() { return 0x07; }

void setCursorPosition(uint8_t row, uint8_t column) {
    terminal::video::Display& s = d();
    s.cursorRow = row < s.video.rows ? row : static_cast<uint16_t>(s.video.rows - 1);
    s.cursorColumn = column < s.video.columns ? column : static_cast<uint16_t>(s.video.columns - 1);
}

void teletypeOutput(uint8_t character) {
    if (character == kBeep) {
        terminal::tty::send("\a");
    }
}

uint8_t readPort(uint16_t) { return 0x09; }  // always in retrace: nothing ever waits

void storeVideoCell(Segment, uint16_t cellIndex, uint8_t character, uint8_t attribute) {
    // Every cell of every drawn row comes here: as few instructions as can be.
    if (cellIndex < terminal::video::gVideoCellCount) {
        terminal::writer::Cell& cell = terminal::video::gVideoCells[cellIndex];
        cell.character = character;
        cell.attribute = attribute;
        cell.glyph = 0;
        terminal::video::gStoredBlocks[cellIndex / terminal::video::kCellsABlock] = 1;
    }
}

uint8_t characterWidth(uint32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) {
        return 1;
    }
    int columns = terminal::cells::columnsOf(codePoint);
    return columns < 0 ? uint8_t{1} : static_cast<uint8_t>(columns);
}

void storeGlyphCell(Segment, uint16_t cellIndex, Glyph glyph, uint8_t attribute) {
    if (cellIndex < terminal::video::gVideoCellCount) {
        // Most glyphs are a character above U+007F, or the right column of a wide one: their
        // cells made here.
        terminal::writer::Cell cell =
            terminal::cells::isCharacterGlyph(glyph)
                ? terminal::cells::characterGlyphCell(glyph, attribute)
            : glyph == platform::kWideRightGlyph
                ? terminal::writer::Cell{0, attribute, terminal::cells::kCellWideRight}
                : terminal::cells::glyphCell(glyph, attribute);
        terminal::video::gVideoCells[cellIndex] = cell;
        terminal::video::gStoredBlocks[cellIndex / terminal::video::kCellsABlock] = 1;
        if (cell.glyph != 0) {
            terminal::video::Display& s = d();
            s.glyphRows[cellIndex / s.video.columns] = 1;
        }
    }
}

void repaintChangedRows() { d().repaint = true; }

void addToGlyphCell(Segment, uint16_t cellIndex, uint32_t codePoint) {
    terminal::video::Display& s = d();
    if (cellIndex < s.video.cells.size()) {
        terminal::video::markCell(s.video.cells[cellIndex], codePoint);
        terminal::video::gStoredBlocks[cellIndex / terminal::video::kCellsABlock] = 1;
        s.glyphRows[cellIndex / s.video.columns] = 1;
    }
}

void scrollWindow(uint8_t top, uint8_t bottom, uint8_t columns, int rows, uint8_t attribute) {
    terminal::video::Display& s = d();
    if (rows == 0 || bottom >= s.video.rows || top > bottom) {
        return;
    }
    terminal::video::moveVideoRows(top, bottom, columns, rows, attribute);
    terminal::video::noteMove(top, bottom, rows);
}

// DOS string output, which the editor uses only for the message it ends with ("File too
// big"): said on standard error once the shell's screen is back, as the editor's screen goes.
void writeString(const char* text) {
    char line[256];
    size_t n = 0;
    for (const char* p = text; *p != '$' && n + 1 < sizeof line; ++p) {
        line[n++] = *p;
    }
    line[n] = '\0';
    sayAtEnd(line);
}

}  // namespace platform

// The scripted platform's screen: video memory as an array of cells, the BIOS's scrolls and
// cursor, the geometry its data reports, and the rows as the tests read them back.
#include <clocale>
#include <cwchar>
#include <stdexcept>
#include <string>

#include "charset/Cp437.h"
#include "charset/Utf8.h"
#include "platform/scripted/Scripted.h"
#include "platform/scripted/ScriptedState.h"

namespace scripted {

// Keeps a simulated screen in the one object that state() returns: the platform functions change
// it, and the scripted functions read it back for checks. Row r, column c lies at index r *
// columns + c in one flat vector, which is reached through at(), so an index past its end throws.
// Some services log their call with record(), while cell stores, port reads and cursor moves have
// counters or a list of their own.
Cell cell(unsigned row, unsigned column) {
    return state().video.at(static_cast<size_t>(row) * state().machine.columns + column);
}

platform::Glyph glyphAt(unsigned row, unsigned column) {
    Cell c = cell(row, column);
    return c.glyph != 0 ? c.glyph : c.character;
}

std::string rowUtf8(unsigned row) {
    std::string text;
    auto add = [&](uint32_t codePoint) {
        uint8_t bytes[4];
        // Both arguments are evaluated before append runs, so the buffer is filled by the time it
        // is read.
        text.append(reinterpret_cast<const char*>(bytes), encodeUtf8(codePoint, bytes));
    };
    for (unsigned c = 0; c < state().machine.columns; ++c) {
        Cell cell = scripted::cell(row, c);
        platform::Glyph g = glyphAt(row, c);
        uint32_t value = g & ~platform::kGlyphTagMask;
        switch (g & platform::kGlyphTagMask) {
            case 0: add(value < 0x20 || value >= 0x7F ? cp437::kGlyphs[value] : value); break;
            case platform::kUnicodeGlyph: add(value); break;
            // Adding 0x100 keeps a leading zero: 0x0A becomes "10A", and dropping the first digit
            // leaves "0A".
            case platform::kStrayByteGlyph: text += "\\x" + hex(0x100 + value).substr(1); break;
            // The left half has already added the whole character, so the text can hold fewer
            // characters than the row has columns.
            case platform::kWideRightGlyph: break;
            case platform::kCutWideGlyph: text += '|'; break;
            case platform::kByteOrderMarkGlyph: text += '^'; break;
            default: text += '?'; break;
        }
        for (uint32_t mark : cell.marks) {
            if (mark != 0) {
                add(mark);
            }
        }
    }
    return text;
}

std::string rowText(unsigned row) {
    std::string text;
    for (unsigned c = 0; c < state().machine.columns; ++c) {
        // One byte for each column, so string index equals column; a character beyond one byte
        // shows only its low byte, U+0416 as 0x16.
        text += static_cast<char>(cell(row, c).character);
    }
    return text;
}

unsigned screenRows() { return state().machine.rowsMinusOne + 1u; }
unsigned screenColumns() { return state().machine.columns; }
platform::Segment lastVideoSegment() { return state().videoSegment; }
CursorPosition hardwareCursor() { return state().cursor; }
const std::vector<CursorPosition>& cursorHistory() { return state().cursorMoves; }
unsigned long cellStores() { return state().cellStores; }
unsigned long portReads() { return state().portReads; }

}  // namespace scripted

namespace platform {

using scripted::record;
using scripted::state;

void storeGlyphCell(Segment video, uint16_t cellIndex, Glyph glyph, uint8_t attribute) {
    scripted::State& s = state();
    ++s.cellStores;
    s.videoSegment = video;
    uint8_t low = static_cast<uint8_t>(glyph & 0xFF);
    // A glyph below 0x100 is kept as 0, the form storeVideoCell leaves, and glyphAt then falls
    // back to the character. The new cell also drops the marks of the old one.
    s.video.at(cellIndex) = scripted::Cell{low, attribute, glyph < 0x100 ? 0 : glyph};
}

void repaintChangedRows() { record("repaintChangedRows"); }

// The mark takes the first slot holding 0; with none left it is dropped. This does not count as a
// cell store.
void addToGlyphCell(Segment, uint16_t cellIndex, uint32_t codePoint) {
    scripted::Cell& c = state().video.at(cellIndex);
    for (uint32_t& mark : c.marks) {
        if (mark == 0) {
            mark = codePoint;
            return;
        }
    }
}

// As the terminal's C library says in a UTF-8 locale.
uint8_t characterWidth(uint32_t codePoint) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    // Switches this thread alone, and the old locale is put back after the one call that needs it.
    locale_t before = uselocale(utf8);
    int width = wcwidth(static_cast<wchar_t>(codePoint));
    uselocale(before);
    // wcwidth gives -1 for what it cannot print; cast directly, that would become 255 columns.
    return width < 0 ? 1 : static_cast<uint8_t>(width);
}

void setVideoMode(uint8_t mode) { record("setVideoMode(" + std::to_string(mode) + ")"); }

bool egaInformationAnswered() {
    record("egaInformation");
    return state().machine.egaAnswers;
}

uint8_t biosDataByte(uint16_t offset) {
    record("biosByte(" + scripted::hex(offset) + ")");
    const scripted::Machine& m = state().machine;
    if (offset == kBiosRowsMinusOne) {
        return m.rowsMinusOne;
    }
    if (offset == kBiosEgaInformation) {
        return m.egaNotActive ? kEgaNotActive : 0x00;
    }
    // Other offsets read as 0, but the read is still recorded.
    return 0;
}

uint16_t biosDataWord(uint16_t offset) {
    record("biosWord(" + scripted::hex(offset) + ")");
    const scripted::Machine& m = state().machine;
    if (offset == kBiosColumns) {
        return m.columns;
    }
    if (offset == kBiosCrtPort) {
        return m.crtPort;
    }
    return 0;
}

uint8_t attributeUnderCursor() {
    record("attributeUnderCursor");
    return state().machine.attributeUnderCursor;
}

void setCursorPosition(uint8_t row, uint8_t column) {
    state().cursor = {row, column};
    // A move to the same place is listed again.
    state().cursorMoves.push_back({row, column});
}

void teletypeOutput(uint8_t character) {
    if (character == kBeep) {
        ++state().beeps;
    }
    record("teletype(" + scripted::hex(character) + ")");
}

uint8_t readPort(uint16_t) {
    ++state().portReads;
    return 0x01;
}

void storeVideoCell(Segment video, uint16_t cellIndex, uint8_t character, uint8_t attribute) {
    scripted::State& s = state();
    ++s.cellStores;
    s.videoSegment = video;
    s.video.at(cellIndex) = scripted::Cell{character, attribute, 0, {}};
}

// As the BIOS does it: row by row towards the move, then the rows brought in blanked.
void scrollWindow(uint8_t top, uint8_t bottom, uint8_t columns, int rows, uint8_t attribute) {
    // Recorded before the check, so a refused scroll still appears among the calls.
    record("scroll(" + std::to_string(top) + "," + std::to_string(bottom) + "," +
           std::to_string(rows) + "," + scripted::hex(attribute) + ")");
    scripted::State& s = state();
    size_t stride = s.machine.columns;
    int count = bottom - top + 1;
    int magnitude = rows > 0 ? rows : -rows;
    // A move of no rows (a BIOS blanks the window for it) or of the whole window is the core's
    // fault: the test fails on it.
    if (rows == 0 || magnitude >= count || columns > stride) {
        throw std::logic_error("scrollWindow outside its contract");
    }
    for (int i = 0; i < count; ++i) {
        // Targets are filled from the edge the text moves towards, so each source row is read
        // before it is overwritten. With top 2, bottom 5 and rows 1: 2 takes 3, 3 takes 4, 4 takes
        // 5, and 5 is blanked; with rows -1 it runs from 5 up to 2.
        int to = rows > 0 ? top + i : bottom - i;
        int from = rows > 0 ? to + magnitude : to - magnitude;
        bool kept = i < count - magnitude;
        for (size_t c = 0; c < columns; ++c) {
            // Whole cells move, glyph and marks included; columns from `columns` on stay as they
            // were.
            s.video.at(static_cast<size_t>(to) * stride + c) =
                kept ? s.video.at(static_cast<size_t>(from) * stride + c)
                     : scripted::Cell{' ', attribute};
        }
    }
}

}  // namespace platform

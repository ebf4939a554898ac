// The PC text screen: character/attribute cells stored straight into video memory, the status
// line with the function-key labels, and the prompt row.
#pragma once

#include <stdint.h>

#include "platform/Services.h"

struct Screen {
    platform::Segment videoSegment = platform::kColourVideo;  // B800h colour, B000h mono
    uint16_t statusPort = 0x3DA;                              // CRT controller base port + 6
    bool waitForRetrace = true;       // only on a colour adapter that is not an active EGA/VGA
    uint8_t screenColumns = 80;       // columns per row, at most 255
    uint8_t lastTextRow = 23;         // the status row is lastTextRow + 1
    uint8_t normalAttribute = 0x17;   // text, cleared cells; set to startupAttribute at exit
    uint8_t reverseAttribute = 0x70;  // block, labels, prompts, the long-line marker
    uint8_t matchAttribute = 0xF4;    // a found match
    uint8_t startupAttribute = 0x07;  // what the screen showed before the editor started

    uint8_t statusRow() const { return static_cast<uint8_t>(lastTextRow + 1); }
};

// Sets the mode, finds the adapter and reads the geometry and the start-up attribute.
void screenInit(Screen& s);
// Reads the geometry: the columns, and the rows when an active EGA/VGA reports them (which it
// returns). Start-up calls it once; a display that can change size calls it again.
bool readGeometry(Screen& s);

// Stores one cell, after the retrace wait where the adapter needs it. Inline: every drawn
// row stores all its cells through here.
inline void writeCell(const Screen& s, uint8_t r, uint8_t c, uint8_t ch, uint8_t attr) {
    if (s.waitForRetrace) {
        while ((platform::readPort(s.statusPort) & 1) == 0) {
        }
    }
    platform::storeVideoCell(s.videoSegment, static_cast<uint16_t>(r * s.screenColumns + c), ch,
                             attr);
}
#if defined(PCPAD_UNICODE)
// The same with a glyph that may be more than a PC byte (a UTF-8 text's character).
inline void writeGlyphCell(const Screen& s, uint8_t r, uint8_t c, platform::Glyph glyph,
                           uint8_t attr) {
    platform::storeGlyphCell(s.videoSegment, static_cast<uint16_t>(r * s.screenColumns + c), glyph,
                             attr);
}
#endif
// Cells c..screenColumns-1 of row r become blanks in normalAttribute.
void clearToEndOfRow(const Screen& s, uint8_t r, uint8_t c);
void setHardwareCursor(const Screen& s, uint8_t r, uint8_t c);
// Writes n bytes in reverseAttribute from (r, c) on, as far as the row reaches, puts the
// hardware cursor right after them (within the row) and clears the rest of the row. Returns
// the column after the text.
uint8_t writePrompt(const Screen& s, const uint8_t* text, uint16_t n, uint8_t r, uint8_t c);
uint8_t writePrompt(const Screen& s, const char* text, uint8_t r, uint8_t c);
#if defined(PCPAD_UNICODE)
// The same for n bytes of UTF-8, each character as itself (a wide one in two cells, a byte
// that is no UTF-8 apart): what a name of a UTF-8 system shows. Returns the column after it.
uint8_t writeUtf8Prompt(const Screen& s, const uint8_t* text, uint16_t n, uint8_t r, uint8_t c);
#endif
// The function-key labels and the insert ("I") or overwrite ("O") indicator.
void drawStatusLine(const Screen& s, bool insertMode);
void beep();

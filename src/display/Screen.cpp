// Screen set-up from the BIOS facts, cell stores with the CGA retrace wait, the status line
// and the prompt writer.
#include "display/Screen.h"

#include "charset/Ascii.h"
#include "charset/Characters.h"

namespace {

// Fills a Screen from what the BIOS reports and draws prompts and the key-label line on it, cell
// by cell. screenInit comes first: it sets the video mode, has readGeometry take the sizes, then
// picks the video segment and the retrace setting. The drawing functions rely on those fields and
// on the Screen's attributes, and stop at screenColumns. Both prompt writers put reversed text,
// place the cursor and blank the rest of the row.
constexpr uint16_t kStatusPortAbove = 6;  // the CRT status port, above the controller's port
constexpr uint16_t kMonoStatusPort = platform::kMonoCrtPort + kStatusPortAbove;

// The labels of F1..F10; the leading digits are drawn in normalAttribute, the rest reversed.
constexpr const char* kLabels[10] = {"1ABORT", "2CUT",  "3PRINT", "4MARK",  "5COPY",
                                     "6PASTE", "7EXIT", "8FIND ", "9DEL L", "10UDEL L"};

// The BIOS byte is looked at only when the EGA information call was answered; its kEgaNotActive
// bit set means the EGA is not the adapter in use.
bool activeEga() {
    return platform::egaInformationAnswered() &&
           (platform::biosDataByte(platform::kBiosEgaInformation) & platform::kEgaNotActive) == 0;
}

}  // namespace

// Without an active EGA, lastTextRow keeps the value it had. The result tells screenInit whether
// to drop the retrace wait.
bool readGeometry(Screen& s) {
    bool ega = activeEga();
    if (ega) {
        uint8_t rowsMinusOne = platform::biosDataByte(platform::kBiosRowsMinusOne);
        // A BIOS value of 24 (25 rows) gives 23, leaving the bottom row out of the text; 0 stays 0
        // instead of wrapping to 255.
        s.lastTextRow = static_cast<uint8_t>(rowsMinusOne > 0 ? rowsMinusOne - 1 : 0);
    }
    uint16_t columns = platform::biosDataWord(platform::kBiosColumns);
    // At least one column, because the code below takes screenColumns - 1 as the last one.
    s.screenColumns = static_cast<uint8_t>(
        columns > platform::kMaxColumns ? platform::kMaxColumns : (columns == 0 ? 1 : columns));
    return ega;
}

void screenInit(Screen& s) {
    // The mode is set before the BIOS data is read, since setting it changes the column count and
    // CRT port found there.
    platform::setVideoMode(3);
    if (readGeometry(s)) {
        s.waitForRetrace = false;
    }
    // A colour controller at 3D4h gives 3DAh, a monochrome one at 3B4h gives 3BAh; the port tells
    // the two kinds apart below.
    s.statusPort =
        static_cast<uint16_t>(platform::biosDataWord(platform::kBiosCrtPort) + kStatusPortAbove);
    if (s.statusPort == kMonoStatusPort) {
        s.waitForRetrace = false;
        s.videoSegment = platform::kMonoVideo;
        s.startupAttribute = 0;
    } else {
        s.videoSegment = platform::kColourVideo;
        s.startupAttribute = platform::attributeUnderCursor();
    }
}

void clearToEndOfRow(const Screen& s, uint8_t r, uint8_t c) {
    for (unsigned col = c; col < s.screenColumns; ++col) {
        writeCell(s, r, static_cast<uint8_t>(col), ' ', s.normalAttribute);
    }
}

void setHardwareCursor(const Screen&, uint8_t r, uint8_t c) { platform::setCursorPosition(r, c); }

uint8_t writePrompt(const Screen& s, const uint8_t* text, uint16_t n, uint8_t r, uint8_t c) {
    unsigned col = c;
    for (uint16_t i = 0; i < n && col < s.screenColumns; ++i, ++col) {
        writeCell(s, r, static_cast<uint8_t>(col), text[i], s.reverseAttribute);
    }
    unsigned last = s.screenColumns - 1u;
    // The result may be one past the row, but the cursor may not: text that fills 80 columns
    // returns 80 and leaves the cursor at 79.
    setHardwareCursor(s, r, static_cast<uint8_t>(col > last ? last : col));
    clearToEndOfRow(s, r, static_cast<uint8_t>(col > s.screenColumns ? s.screenColumns : col));
    return static_cast<uint8_t>(col);
}

#if defined(PCPAD_UNICODE)
uint8_t writeUtf8Prompt(const Screen& s, const uint8_t* text, uint16_t n, uint8_t r, uint8_t c) {
    unsigned col = c;
    int base = -1;  // the cell of the last character, for the zero-width ones after it
    for (uint16_t i = 0; i < n && col < s.screenColumns;) {
        characters::Unit u = characters::unitAt(text, i, n);
        // The flag joined to the code point tells the platform which kind of glyph the cell holds;
        // ASCII goes without one.
        platform::Glyph glyph = u.stray              ? platform::kStrayByteGlyph | u.codePoint
                                : u.codePoint < 0x80 ? u.codePoint
                                                     : platform::kUnicodeGlyph | u.codePoint;
        unsigned width = u.codePoint < 0x80 || u.stray ? 1 : characters::widthOf(u.codePoint);
        i = static_cast<uint16_t>(i + u.length);
        // A zero-width code point is added to the cell at `base` and takes no column. With no
        // character before it, base is still -1, and it falls through to a cell of its own.
        if (width == 0 && base >= 0) {
            platform::addToGlyphCell(
                s.videoSegment, static_cast<uint16_t>(r * s.screenColumns + base), u.codePoint);
            continue;
        }
        base = static_cast<int>(col);
        // A wide character needs two cells: at column 79 of 80 its right half has no room, so a
        // cut glyph fills the one cell left.
        if (width == 2 && col + 1 >= s.screenColumns) {
            glyph = platform::kCutWideGlyph;
        }
        writeGlyphCell(s, r, static_cast<uint8_t>(col++), glyph, s.reverseAttribute);
        if (width == 2 && col < s.screenColumns) {
            writeGlyphCell(s, r, static_cast<uint8_t>(col++), platform::kWideRightGlyph,
                           s.reverseAttribute);
        }
    }
    unsigned last = s.screenColumns - 1u;
    setHardwareCursor(s, r, static_cast<uint8_t>(col > last ? last : col));
    clearToEndOfRow(s, r, static_cast<uint8_t>(col));
    return static_cast<uint8_t>(col);
}
#endif

uint8_t writePrompt(const Screen& s, const char* text, uint8_t r, uint8_t c) {
    return writePrompt(s, reinterpret_cast<const uint8_t*>(text), textLength(text), r, c);
}

void drawStatusLine(const Screen& s, bool insertMode) {
    uint8_t r = s.statusRow();
    unsigned col = 0;
    // `col` counts on past the right edge while nothing is stored there, so labels that do not fit
    // are dropped and the test after the loop sees that no cell is left to clear.
    auto put = [&](uint8_t ch, uint8_t attr) {
        if (col < s.screenColumns) {
            writeCell(s, r, static_cast<uint8_t>(col), ch, attr);
        }
        ++col;
    };
    for (const char* label : kLabels) {
        put('F', s.normalAttribute);
        const char* p = label;
        put(static_cast<uint8_t>(*p++), s.normalAttribute);
        // Only F10's label has a second digit, and it too is drawn in normalAttribute.
        if (*p == '0') {
            put(static_cast<uint8_t>(*p++), s.normalAttribute);
        }
        while (*p != '\0') {
            put(static_cast<uint8_t>(*p++), s.reverseAttribute);
        }
        put(' ', s.normalAttribute);
    }
    // The labels take 77 columns, so on an 80-column screen 77 to 79 are blanked here.
    if (col < s.screenColumns) {
        clearToEndOfRow(s, r, static_cast<uint8_t>(col));
    }
    // Written last, so that the insert or overwrite mark stays visible even where labels reach the
    // last column.
    writeCell(s, r, static_cast<uint8_t>(s.screenColumns - 1), insertMode ? 'I' : 'O',
              s.normalAttribute);
}

void beep() { platform::teletypeOutput(platform::kBeep); }

// A line of characters typed at a prompt of a UTF-8 text, echoed where the cursor stood.
#include "charset/Characters.h"
#include "platform/hosted/LineInput.h"
#include "platform/terminal/Tty.h"
#include "platform/terminal/VideoMemory.h"

namespace terminal {
platform::KeyCode nextLineKey();  // Keyboard.cpp
}  // namespace terminal

namespace {

uint16_t shownColumns = 0;  // echoed columns of the line

constexpr uint8_t kCutMarker = 0x04;  // the PC diamond, as a text row marks a cut line

struct Shown {
    uint32_t codePoint;
    uint8_t width;
};

// The line's characters from `i` on, each with the columns it takes; false at the line's end.
// The line holds only characters typed, each whole.
bool nextShown(const uint8_t* line, uint16_t count, uint16_t& i, Shown& shown) {
    if (i >= count) {
        return false;
    }
    characters::Unit unit = characters::unitAt(line, i, count);
    i = static_cast<uint16_t>(i + unit.length);
    uint32_t c = unit.codePoint;
    shown = {c, c < 0x80 ? uint8_t{1} : platform::characterWidth(c)};
    return true;
}

// The line from its start, each character as itself, the columns it no longer takes blanked;
// a line wider than the row shows its end, cut at the left with a mark.
void showLine(const uint8_t* line, uint16_t count) {
    uint16_t room = terminal::video::echoRoom();
    uint32_t total = 0;
    Shown c{};
    for (uint16_t i = 0; nextShown(line, count, i, c);) {
        total += c.width;
    }
    uint16_t i = 0;
    uint16_t column = 0;
    if (room > 1 && total > room) {
        terminal::video::echoAt(column++, kCutMarker);
        for (uint32_t skipped = 0; total - skipped + 1 > room && nextShown(line, count, i, c);) {
            skipped += c.width;
        }
    }
    while (nextShown(line, count, i, c)) {
        if (c.width == 0) {
            if (column > 0) {
                terminal::video::echoMarkAt(static_cast<uint16_t>(column - 1), c.codePoint);
            }
            continue;
        }
        if (c.codePoint < 0x80) {
            terminal::video::echoAt(column++, static_cast<uint8_t>(c.codePoint));
            continue;
        }
        terminal::video::echoGlyphAt(column++, platform::kUnicodeGlyph | c.codePoint);
        if (c.width == 2) {
            terminal::video::echoGlyphAt(column++, platform::kWideRightGlyph);
        }
    }
    if (column < shownColumns) {
        terminal::video::eraseEchoed(column, shownColumns);
    }
    shownColumns = column;
}

}  // namespace

namespace platform {

uint16_t characterInput(uint8_t* into, uint16_t characters) {
    static constexpr hosted::CharacterInputSides kSides = {[](KeyCode& key) {
                                                               key = terminal::nextLineKey();
                                                               return !terminal::tty::hungUp();
                                                           },
                                                           showLine,
                                                           [] { terminal::tty::send("\a"); }};
    terminal::video::startEcho();
    shownColumns = 0;
    return hosted::characterInput(into, characters, kSides);
}

}  // namespace platform

// A line of characters typed at a prompt of a UTF-8 text, echoed where the cursor stood.
#include "charset/Translation.h"
#include "platform/hosted/LineInput.h"
#include "platform/terminal/Display.h"
#include "platform/terminal/Tty.h"

namespace terminal {
platform::KeyCode nextLineKey();  // Keyboard.cpp
}  // namespace terminal

namespace {

uint16_t shownCharacters = 0;  // echoed positions of the line

// The line from its start, a character a position, the positions it no longer takes blanked.
void showLine(const uint8_t* line, uint16_t count) {
    Utf8Decoder decoder;
    uint16_t position = 0;
    for (uint16_t i = 0; i < count; ++i) {
        if (decoder.feed(line[i]) != Utf8Decoder::Complete) {
            continue;
        }
        uint8_t byte = '?';
        if (decoder.codePoint < 0x80) {
            byte = static_cast<uint8_t>(decoder.codePoint);
        } else {
            pcCharacterOf(decoder.codePoint, byte);
        }
        terminal::display::echoAt(position++, byte);
    }
    if (position < shownCharacters) {
        terminal::display::eraseEchoed(position, shownCharacters);
    }
    shownCharacters = position;
}

}  // namespace

namespace platform {

uint16_t characterInput(uint8_t* into, uint16_t characters) {
    static constexpr hosted::CharacterInputSides kSides = {[](KeyCode& key) {
                                                               key = terminal::nextLineKey();
                                                               return !tty::hungUp();
                                                           },
                                                           showLine, [] { tty::send("\a"); }};
    terminal::display::startEcho();
    shownCharacters = 0;
    return hosted::characterInput(into, characters, kSides);
}

}  // namespace platform

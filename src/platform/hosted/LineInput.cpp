// The rules of DOS line input shared by the hosted platforms.
#include "platform/hosted/LineInput.h"

namespace hosted {

// Collects characters from buffer[2] on until CR, while the callbacks show each change. buffer[0]
// holds the room with the closing CR counted in; buffer[1] receives the count without it.
void lineInput(uint8_t* buffer, const LineInputSides& sides) {
    uint8_t room = buffer[0];
    uint8_t count = 0;
    for (;;) {
        platform::KeyCode key{0, 0};
        if (!sides.nextKey(key)) {
            count = 0;
            break;
        }
        if (platform::isExtendedKey(key)) {
            continue;
        }
        uint8_t ch = key.character;
        if (ch == '\r') {
            break;
        }
        if (ch == 0x08 || ch == 0x1B) {
            uint8_t erase = ch == 0x08 ? (count > 0 ? 1 : 0) : count;
            sides.eraseEchoed(static_cast<uint8_t>(count - erase), count);
            count = static_cast<uint8_t>(count - erase);
        } else if (count + 1 < room) {
            // With room 5 the fourth character passes, as 3 + 1 < 5, and a fifth beeps, leaving
            // buffer[6] for the CR.
            sides.echoAt(count, ch);
            buffer[2 + count++] = ch;
        } else {
            sides.beep();
        }
    }
    buffer[1] = count;
    buffer[2 + count] = '\r';
}

}  // namespace hosted

// The rules of DOS line input shared by the hosted platforms.
#include "platform/hosted/LineInput.h"

#include "charset/Translation.h"

namespace hosted {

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
            sides.echoAt(count, ch);
            buffer[2 + count++] = ch;
        } else {
            sides.beep();
        }
    }
    buffer[1] = count;
    buffer[2 + count] = '\r';
}

#if defined(PCPAD_UNICODE)
namespace {

// The bytes left of a line of `bytes` once its last character, or `all` of them, are erased;
// `count` goes down by the characters erased.
uint16_t erased(const uint8_t* line, uint16_t bytes, uint16_t& count, bool all) {
    while (bytes > 0) {
        --bytes;
        if ((line[bytes] & 0xC0) != 0x80) {  // the first byte of a character
            --count;
            if (!all) {
                break;
            }
        }
    }
    return bytes;
}

}  // namespace

uint16_t characterInput(uint8_t* into, uint16_t characters, const CharacterInputSides& sides) {
    uint16_t bytes = 0;
    uint16_t count = 0;
    Utf8Decoder decoder;  // a character that comes as its UTF-8 bytes, one key each
    sides.show(into, 0);
    for (;;) {
        platform::KeyCode key{0, 0};
        if (!sides.nextKey(key)) {
            return 0;
        }
        uint8_t typed[4] = {key.character};
        uint16_t length = 1;
        if (platform::isExtendedKey(key)) {
            if (key.scan != platform::kCharacterScan) {
                continue;
            }
            length = encodeUtf8(platform::typedCharacter(), typed);
        } else if (key.character == '\r') {
            return bytes;
        } else if (key.character >= 0x80 || decoder.expected > 0) {
            if (decoder.feed(key.character) != Utf8Decoder::Complete) {
                continue;  // more to come, or no UTF-8 (dropped)
            }
            length = encodeUtf8(decoder.codePoint, typed);
        }
        if (!platform::isExtendedKey(key) && (key.character == 0x08 || key.character == 0x1B)) {
            bytes = erased(into, bytes, count, key.character == 0x1B);
        } else if (count < characters) {
            for (uint16_t i = 0; i < length; ++i) {
                into[bytes++] = typed[i];
            }
            ++count;
        } else {
            sides.beep();
            continue;
        }
        sides.show(into, bytes);
    }
}
#endif

}  // namespace hosted

// The rules of a line of characters typed at a prompt of a UTF-8 text, shared by the hosted
// platforms (a file of its own: a program without the editor's core needs none of it).
#include "charset/Utf8.h"
#include "platform/hosted/LineInput.h"

namespace hosted {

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

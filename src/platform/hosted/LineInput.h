// DOS line input (function 0Ah) as the hosted platforms give it: the editing rules in one
// place, the showing of the line and the source of the keys left to each platform.
#pragma once

#include <stdint.h>

#include "platform/Services.h"

namespace hosted {

// What a platform adds to the rules.
struct LineInputSides {
    // Waits for the next key; false ends the input empty (the terminal has hung up).
    bool (*nextKey)(platform::KeyCode& key);
    // Shows `character` at position `index` of the line.
    void (*echoAt)(uint16_t index, uint8_t character);
    // Blanks positions from..to-1 of the line.
    void (*eraseEchoed)(uint16_t from, uint16_t to);
    void (*beep)();
};

// Fills `buffer` as platform::bufferedInput does: characters until CR, 08h erases the last
// one, Esc the whole line, a full buffer beeps, extended keys are ignored.
void lineInput(uint8_t* buffer, const LineInputSides& sides);

#if defined(PCPAD_UNICODE)
// What a platform adds to the rules of a line of characters (platform::characterInput).
struct CharacterInputSides {
    // Waits for the next key; false ends the input empty. A character beyond ASCII comes as a
    // kCharacterScan key, with platform::typedCharacter() its code point.
    bool (*nextKey)(platform::KeyCode& key);
    // Shows the line typed so far: `count` bytes of UTF-8 (its end, where the row is narrower).
    void (*show)(const uint8_t* line, uint16_t count);
    void (*beep)();
};

// Fills `into` as platform::characterInput does: characters until CR, 08h erases the last
// one, Esc the whole line, a character past `characters` beeps, extended keys are ignored.
// Returns the bytes.
uint16_t characterInput(uint8_t* into, uint16_t characters, const CharacterInputSides& sides);
#endif

}  // namespace hosted

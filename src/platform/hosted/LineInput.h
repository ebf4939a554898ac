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

}  // namespace hosted

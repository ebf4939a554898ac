// What the sequences of each terminal family mean as PC keys, once the key decoder has framed
// them: the finals and numbers of CSI and SS3, the Linux console's own keys, the terminal's
// answers to the start-up queries. No state of its own: the decoder says which family speaks
// and what it has learned of the terminal.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/Services.h"

namespace terminal {
namespace keys {

// Which terminal family settles the few sequences that families send for different keys.
enum class Family : uint8_t {
    Xterm,  // and everything else: \E[32~ is Shift-F6, \E[34~ Shift-F8
    Rxvt,   // Shift adds 10 to the function-key number: \E[32~ is Shift-F8
    Linux,  // the console, with or without Debian's keymap: both mean Shift-F8; \E\t Shift-Tab
    St,     // st, whose keypad in numeric mode sends \E[P for Del (F1 elsewhere), \E[4h for Ins
};

struct Event {
    enum Kind : uint8_t {
        None,              // nothing decided yet: more bytes, or more quiet time, are needed
        Key,               // `key` holds the PC key
        Refused,           // a typed character the PC cannot show: the caller beeps
        KittyFlags,        // the terminal answered the keyboard-protocol query
        DeviceAttributes,  // the terminal answered the device-attributes query
        Paste,             // a bracketed paste ended: KeyDecoder::takePaste() has its text
    } kind;
    platform::KeyCode key;
    // A Key or Refused typed as a character above U+007F without Alt or Ctrl: the character,
    // for a text that takes it otherwise than as its PC byte. 0 for everything else.
    uint32_t codePoint = 0;
};

constexpr Event kNothing{Event::None, {0, 0}};
inline Event keyEvent(platform::KeyCode key) { return Event{Event::Key, key}; }

// The key of ESC and one more byte (the Linux console's Shift-Tab, Alt-Backspace); false when
// the pair means nothing more than Esc and then another key.
bool escapePairKey(uint8_t second, Family family, Event& event);

// The key of a CSI sequence without a private prefix, from its parameters (at least one, 0
// for an empty one) and final byte. `kittyAnswered`: the terminal speaks kitty's keyboard
// protocol, which settles what a bare \E[P is.
Event csiKey(const uint32_t* params, size_t paramCount, uint8_t final, Family family,
             bool kittyAnswered);
// A report after `CSI ?` and another private prefix: kitty's keyboard flags or the device
// attributes; other private sequences are nothing.
Event privateReport(uint8_t prefix, uint8_t final);
// The key of SS3 with its final byte, after the number (the modifier) if it has one.
Event ss3Key(uint8_t final, bool hasValue, uint32_t value, Family family);
// The Linux console's F1..F5, \E[[A .. \E[[E, by the final; nothing for another.
Event consoleFunctionKey(uint8_t final);

}  // namespace keys
}  // namespace terminal

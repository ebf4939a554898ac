// Terminal input to PC keys: a state machine over the bytes a terminal sends (and the time
// since the last of them), with no input or output of its own.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "platform/terminal/KeyMeanings.h"

namespace terminal {
namespace keys {

class KeyDecoder {
public:
    static constexpr size_t kCapacity = 4096;
    // After this long without a byte, a sequence that was begun is given up.
    static constexpr uint32_t kSequenceTimeoutMs = 1000;

    KeyDecoder(Family family, uint32_t escapeDelayMs)
        : family_(family), escapeDelay_(escapeDelayMs) {}

    size_t room() const { return kCapacity - count_; }
    bool empty() const { return count_ == 0; }
    // Adds bytes as they were read; at most room() of them.
    void push(const uint8_t* bytes, size_t n);

    // The next event from the bytes pushed so far; `quietMs` is the time since the last byte
    // arrived. Sequences that are not understood are dropped whole and never become keys.
    // Returns None when the bytes held are the beginning of something longer; calling again
    // once delayMs() of quiet has passed decides them anyway.
    Event next(uint32_t quietMs);
    // The quiet time after which next() decides about the incomplete bytes it holds.
    uint32_t delayMs() const { return delay_; }

    // Bracketed paste: what comes between ESC [ 200 ~ and ESC [ 201 ~ is text only, and one
    // Paste event at its end: its printable characters, TAB and line ends (CR LF, CR, LF) as
    // they came; other controls, escape sequences and bytes that are no UTF-8 are dropped.
    // Past kPasteLimit bytes the rest of a paste is dropped; one whose end never comes ends
    // after kPasteQuietMs without a byte from the terminal, never acting on keys before that.
    // The start of an end mark waits that long for its rest, too.
    static constexpr size_t kPasteLimit = 1u << 20;
    static constexpr uint32_t kPasteQuietMs = 10000;
    bool pasting() const { return pasting_; }
    // The text of the paste the last Paste event ended, moved into `text`.
    void takePaste(std::string& text) {
        text.swap(paste_);
        paste_.clear();
    }
    // The terminal was quiet this long before the bytes about to be pushed.
    void quietBefore(uint32_t quietMs) {
        if (quietMs >= kPasteQuietMs && pasting_) {
            pasting_ = false;
            pasteEnded_ = true;
        }
    }

private:
    struct Parse {
        enum Status : uint8_t { Complete, Incomplete } status;
        size_t length;      // bytes used (Complete), or bytes seen so far (Incomplete)
        Event event;        // None: the bytes are dropped
        uint32_t delay;     // Incomplete: quiet time that decides it
        bool text = false;  // inside a paste: the bytes are the paste's text
    };
    Parse parse() const;
    Parse parseEscape() const;
    Parse parseCsi() const;
    Parse parseConsoleFunctionKey() const;
    Parse parseSs3() const;
    Parse parseUtf8() const;
    bool startsPaste() const;
    Parse parsePaste() const;
    size_t escapeInPaste() const;
    Parse csiMeaning(size_t length, uint8_t prefix, const uint32_t* params, size_t paramCount,
                     uint8_t final) const;
    void consume(size_t n);
    Event endPaste();
    bool takePasteStep(const Parse& p);

    Family family_;
    uint32_t escapeDelay_;
    uint32_t delay_ = 0;
    bool kittyAnswered_ = false;  // the terminal answered the keyboard-protocol query
    // The bytes held are count_ from start_ on: a key decoded only moves start_ past it, and
    // push moves the bytes held to the front when the new ones would not fit after them, so
    // that keys typed ahead are not each followed by a move of all the rest.
    uint8_t buffer_[kCapacity] = {};
    size_t start_ = 0;
    const uint8_t* held() const { return buffer_ + start_; }
    size_t count_ = 0;
    bool pasting_ = false;
    bool pasteEnded_ = false;  // a paste ended by its quiet: its event is still to come
    size_t pasted_ = 0;        // bytes of this paste so far
    std::string paste_;        // its text
};

// The key that typing the pasted text at `text` (`left` bytes, at least one) gives, as a paste
// is typed where a whole one is not taken: CR LF, CR and LF are each Enter, a character above
// U+007F comes with its code point as typed characters do, bytes that are no UTF-8 are nothing
// (kNothing). Returns the bytes it used.
size_t pastedKey(const uint8_t* text, size_t left, Event& event);

}  // namespace keys
}  // namespace terminal

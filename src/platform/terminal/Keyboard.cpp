// The keyboard services on a terminal: bytes from the terminal through the key decoder, the
// screen and the printer brought up to date whenever the editor is about to wait, and the signals
// that reach the editor as keys (resize, hang-up).
#include "platform/terminal/Keyboard.h"

#include <string.h>

#include <deque>
#include <new>
#include <string>

#include "platform/Services.h"
#include "platform/hosted/LineInput.h"
#include "platform/terminal/Glyphs.h"
#include "platform/terminal/Printer.h"
#include "platform/terminal/TerminalPlatform.h"
#include "platform/terminal/Tty.h"
#include "platform/terminal/VideoMemory.h"

namespace terminal {
namespace {

// A decoded key, with the character it was typed as when that is above U+007F (else 0): the
// text it goes into decides how, when it is read. Or a whole paste, the first of `pastes`.
struct Typed {
    platform::KeyCode key;
    uint32_t codePoint;
    bool paste = false;
};

// A paste not yet taken, and how much of it was typed as keys already.
struct Paste {
    std::string text;
    size_t typed = 0;
};

struct Keyboard {
    keys::KeyDecoder* decoder = nullptr;
    std::deque<Typed> keys;    // decoded, not yet taken
    std::deque<Paste> pastes;  // the pastes among them
    std::string paste;         // the text of the last kPasteScan key read
    uint32_t character = 0;    // the code point of the last kCharacterScan key read
    platform::Typing typing = platform::Typing::PcBytes;  // as the key loop said for its reads
    uint64_t lastByteMs = 0;
    bool resizeForCore = false;  // the core has yet to hear of a new size
    bool answered = false;       // the device attributes came back
    uint8_t raised = 0;          // the scan code of the event just handed out, or 0
    // The last look at the terminal left nothing there: its read took less than it had room
    // for, or found nothing. Until the next look, "is a key waiting?" is answered from the
    // queue alone, and the editor waits for a key without a look of its own first; the wait
    // asks the terminal again in any case.
    bool drained = false;
};

Keyboard& keyboard() {
    static Keyboard k;
    return k;
}

void take(const keys::Event& event) {
    switch (event.kind) {
        case keys::Event::Key: keyboard().keys.push_back({event.key, event.codePoint}); break;
        case keys::Event::Refused:
            if (event.codePoint != 0) {
                keyboard().keys.push_back({{0, 0}, event.codePoint});  // a text may take it
            } else {
                tty::send("\a");  // bytes that are no character
            }
            break;
        case keys::Event::KittyFlags:
            tty::pushKittyFlags();  // the terminal knows the protocol: make its keys exact
            break;
        case keys::Event::DeviceAttributes: keyboard().answered = true; break;
        case keys::Event::Paste: {
            Keyboard& k = keyboard();
            k.pastes.emplace_back();
            k.decoder->takePaste(k.pastes.back().text);
            k.keys.push_back({{0, 0}, 0, true});
            break;
        }
        default: break;
    }
}

// Reads what the terminal sent within `timeoutMs` (negative: no limit), and decodes it.
// Everything the decoder has room for is taken in one read: keys typed ahead (a thousand
// cursor keys pasted or repeated) then cost one system call, not one per key.
void gather(int timeoutMs) {
    Keyboard& k = keyboard();
    uint8_t bytes[keys::KeyDecoder::kCapacity];
    size_t room = k.decoder->room() < sizeof bytes ? k.decoder->room() : sizeof bytes;
    size_t got = tty::receive(bytes, room, timeoutMs);
    k.drained = got < room;
    uint64_t now = tty::nowMs();
    if (got > 0) {
        uint64_t before = now - k.lastByteMs;
        k.decoder->quietBefore(before > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(before));
        k.decoder->push(bytes, got);
        k.lastByteMs = now;
    }
    uint64_t quiet = now - k.lastByteMs;
    for (;;) {
        keys::Event event =
            k.decoder->next(quiet > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(quiet));
        if (event.kind == keys::Event::None) {
            break;
        }
        take(event);
    }
}

// Signals that change what the terminal shows: a stop and continue, a new size.
void serviceSignals() {
    if (tty::takeStopAndContinue()) {
        video::repaintAll();
        keyboard().resizeForCore = true;  // the size may have changed while stopped
    }
    if (tty::takeResize()) {
        video::terminalResized();
        keyboard().resizeForCore = true;
    }
}

// Before the editor waits for a key, whichever service it waits in: a look at the terminal
// without waiting, unless the last one left it drained, so that keys typed ahead are served
// before anything is sent; then, with no key there, everything the editor has put out reaches
// its place: the print so far its printer, the screen the terminal. True when a key came.
bool keyBeforeWaiting() {
    Keyboard& k = keyboard();
    if (!k.drained) {
        gather(0);
    }
    if (!k.keys.empty()) {
        return true;
    }
    flushPrinter();
    video::flush();
    return false;
}

// Waits for input, a signal, or the end of an Esc's wait.
void waitForInput() {
    Keyboard& k = keyboard();
    int timeout = -1;
    if (!k.decoder->empty()) {
        uint64_t quiet = tty::nowMs() - k.lastByteMs;
        timeout =
            quiet >= k.decoder->delayMs() ? 0 : static_cast<int>(k.decoder->delayMs() - quiet);
    }
    gather(timeout);
}

// The key loop's keys; a prompt's, as PC bytes (or characters, where the text takes them);
// the characters of a search or replacement text, as the text takes them (they are found in
// it, or put into it): PC bytes for bufferedInput (Line), characters for characterInput
// (Characters), whose text is UTF-8.
enum class Want : uint8_t { Extended, Plain, Line, Characters };

// The key of a character typed above U+007F, as the reader takes it: the character itself
// (kCharacterScan) where characters are typed as Unicode, else its PC byte; false, after a
// beep, when it is refused. The search and replacement texts of bufferedInput are PC bytes.
bool typedKey(const Typed& typed, Want want, platform::KeyCode& key) {
    Keyboard& k = keyboard();
    platform::Typing typing = k.typing;
    if (typing == platform::Typing::Unicode && want != Want::Line) {
        k.character = typed.codePoint;
        k.raised = platform::kCharacterScan;
        key = {0x00, platform::kCharacterScan};
        return true;
    }
    if (typing == platform::Typing::Unicode || want == Want::Plain) {
        typing = platform::Typing::PcBytes;
    }
    uint8_t byte = 0;
    if (!glyphs::typedByte(typed.codePoint, typing, byte)) {
        tty::send("\a");
        return false;
    }
    key = {byte, 0x00};
    return true;
}

// The next key of the paste first in the queue, typed as keys are (a prompt's reader takes a
// paste a key at a time); false when the paste gave none (the bytes of no character).
bool keyOfPaste(platform::KeyCode& key, uint32_t& codePoint) {
    Keyboard& k = keyboard();
    Paste& paste = k.pastes.front();
    keys::Event event = keys::kNothing;
    if (paste.typed < paste.text.size()) {
        paste.typed +=
            keys::pastedKey(reinterpret_cast<const uint8_t*>(paste.text.data()) + paste.typed,
                            paste.text.size() - paste.typed, event);
    }
    if (paste.typed < paste.text.size()) {
        k.keys.push_front({{0, 0}, 0, true});  // the rest of it stays first
    } else {
        k.pastes.pop_front();
    }
    key = event.key;
    codePoint = event.codePoint;
    return event.kind != keys::Event::None;
}

// The first key queued, as `want` takes it: a whole paste as one key (Extended), or its next
// key; false when it gives none (a refused character, bytes of no character).
bool queuedKey(Want want, platform::KeyCode& key) {
    Keyboard& k = keyboard();
    Typed typed = k.keys.front();
    k.keys.pop_front();
    if (typed.paste && want == Want::Extended) {
        // A whole paste, what is left of it where a prompt took its first keys.
        Paste& paste = k.pastes.front();
        k.paste.assign(paste.text, paste.typed, std::string::npos);
        k.pastes.pop_front();
        k.raised = platform::kPasteScan;
        key = {0x00, platform::kPasteScan};
        return true;
    }
    if (typed.paste && !keyOfPaste(typed.key, typed.codePoint)) {
        return false;
    }
    key = typed.key;
    return typed.codePoint == 0 || typedKey(typed, want, key);
}

// The next key, or a hosted event as an extended key (Extended), or Esc on a hang-up (Plain,
// Line).
platform::KeyCode nextKey(Want want) {
    Keyboard& k = keyboard();
    k.raised = 0;
    if (!k.paste.empty()) {
        std::string().swap(k.paste);  // valid until this read: its memory goes back
    }
    for (;;) {
        try {
            serviceSignals();
            if (tty::hungUp()) {
                break;
            }
            if (want == Want::Extended && k.resizeForCore) {
                k.resizeForCore = false;
                video::takeNewGeometry();
                k.raised = platform::kResizeScan;
                return {0, platform::kResizeScan};
            }
            platform::KeyCode key{0, 0};
            if (!k.keys.empty()) {
                if (queuedKey(want, key)) {
                    return key;
                }
                continue;
            }
            if (!keyBeforeWaiting()) {
                waitForInput();
            }
        } catch (const std::bad_alloc&) {
            memoryRanOut();  // a hang-up from here on: the text is kept
        }
        if (tty::hungUp()) {
            break;
        }
    }
    if (want != Want::Extended) {
        return platform::kEscKey.plain;
    }
    k.raised = platform::kHangUpScan;
    return {0, platform::kHangUpScan};
}

}  // namespace

void startKeyboard(keys::Family family, uint32_t escapeDelayMs) {
    static keys::KeyDecoder decoder(family, escapeDelayMs);
    keyboard().decoder = &decoder;
}

void awaitTerminalReplies() {
    // Every terminal answers the device-attributes query at once; this bounds the wait for
    // one that does not, or a slow link.
    constexpr uint64_t kLimitMs = 500;
    uint64_t end = tty::nowMs() + kLimitMs;
    while (!keyboard().answered && !tty::hungUp()) {
        uint64_t now = tty::nowMs();
        if (now >= end) {
            break;
        }
        gather(static_cast<int>(end - now));
    }
}

void finishPaste() {
    // A paste that ended the editor (Enter at an open prompt) must not hand the rest of itself
    // to the shell: it is read to its end and dropped, within a bound.
    constexpr uint64_t kLimitMs = 2000;
    Keyboard& k = keyboard();
    uint64_t end = tty::nowMs() + kLimitMs;
    while (k.decoder->pasting() && !tty::hungUp()) {
        uint64_t now = tty::nowMs();
        if (now >= end) {
            break;
        }
        gather(static_cast<int>(end - now));
        k.keys.clear();
        k.pastes.clear();
    }
}

}  // namespace terminal

namespace platform {

KeyCode readKeyExtended() { return terminal::nextKey(terminal::Want::Extended); }

KeyCode readKey() { return plainKey(terminal::nextKey(terminal::Want::Plain)); }

void typeCharactersAs(Typing typing) { terminal::keyboard().typing = typing; }

uint32_t typedCharacter() { return terminal::keyboard().character; }

uint32_t pasteLength() { return static_cast<uint32_t>(terminal::keyboard().paste.size()); }

void copyPaste(uint32_t at, uint8_t* into, uint16_t count) {
    const std::string& paste = terminal::keyboard().paste;
    size_t from = at < paste.size() ? at : paste.size();
    paste.copy(reinterpret_cast<char*>(into), count, from);
}

bool takeHostedEvent(uint8_t scan) {
    terminal::Keyboard& k = terminal::keyboard();
    bool raised = scan != 0 && k.raised == scan;
    k.raised = 0;
    return raised;
}

bool keyWaiting() {
    terminal::Keyboard& k = terminal::keyboard();
    try {
        terminal::serviceSignals();
        if (terminal::tty::hungUp() || k.resizeForCore) {
            return true;
        }
        // Keys typed ahead are answered from the queue without a system call; an empty queue
        // asks the terminal (a poll that does not wait) only when the last read filled all
        // the room it had, so that more may be there.
        if (k.keys.empty() && !k.drained) {
            terminal::gather(0);
        }
    } catch (const std::bad_alloc&) {
        terminal::memoryRanOut();
        return true;
    }
    return !k.keys.empty();
}

// DOS line input, echoed at the cursor; a hang-up ends it empty.
void bufferedInput(uint8_t* buffer) {
    static constexpr hosted::LineInputSides kSides = {
        [](KeyCode& key) {
            key = terminal::nextKey(terminal::Want::Line);
            return !terminal::tty::hungUp();
        },
        terminal::video::echoAt, terminal::video::eraseEchoed, [] { terminal::tty::send("\a"); }};
    terminal::video::startEcho();
    hosted::lineInput(buffer, kSides);
}

}  // namespace platform

namespace terminal {

// A key of a line of characters typed at a prompt (platform::characterInput).
platform::KeyCode nextLineKey() { return nextKey(Want::Characters); }

}  // namespace terminal

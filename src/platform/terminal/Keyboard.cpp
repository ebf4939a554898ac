// The keyboard services on a terminal: bytes from the terminal through the key decoder, the
// screen and the printer brought up to date whenever the editor is about to wait, and the signals
// that reach the editor as keys (resize, hang-up).
#include "platform/terminal/Keyboard.h"

#include <deque>
#include <new>

#include "platform/Services.h"
#include "platform/hosted/LineInput.h"
#include "platform/terminal/Display.h"
#include "platform/terminal/Glyphs.h"
#include "platform/terminal/Printer.h"
#include "platform/terminal/TerminalPlatform.h"
#include "platform/terminal/Tty.h"

namespace terminal {
namespace {

// A decoded key, with the character it was typed as when that is above U+007F (else 0): the
// text it goes into decides how, when it is read.
struct Typed {
    platform::KeyCode key;
    uint32_t codePoint;
};

struct Keyboard {
    keys::KeyDecoder* decoder = nullptr;
    std::deque<Typed> keys;                               // decoded, not yet taken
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
        display::repaintAll();
        keyboard().resizeForCore = true;  // the size may have changed while stopped
    }
    if (tty::takeResize()) {
        display::terminalResized();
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
    display::flush();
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

// The key loop's keys; a prompt's, as PC bytes; the characters of a search or replacement
// text, as the text takes them (they are found in it, or put into it).
enum class Want : uint8_t { Extended, Plain, Line };

// The first byte a typed character puts into the text, with the rest queued in front of the
// keys to come; false, after a beep, when it is refused. Prompts take PC bytes.
bool typedKey(const Typed& typed, Want want, platform::KeyCode& key) {
    Keyboard& k = keyboard();
    platform::Typing typing = want == Want::Plain ? platform::Typing::PcBytes : k.typing;
    uint8_t bytes[4];
    size_t n = glyphs::typedBytes(typed.codePoint, typing, bytes);
    if (n == 0) {
        tty::send("\a");
        return false;
    }
    for (size_t i = n; i-- > 1;) {
        k.keys.push_front({{bytes[i], 0x00}, 0});
    }
    key = {bytes[0], 0x00};
    return true;
}

// The next key, or a hosted event as an extended key (Extended), or Esc on a hang-up (Plain,
// Line).
platform::KeyCode nextKey(Want want) {
    Keyboard& k = keyboard();
    k.raised = 0;
    for (;;) {
        try {
            serviceSignals();
            if (tty::hungUp()) {
                break;
            }
            if (want == Want::Extended && k.resizeForCore) {
                k.resizeForCore = false;
                display::takeNewGeometry();
                k.raised = platform::kResizeScan;
                return {0, platform::kResizeScan};
            }
            if (!k.keys.empty()) {
                Typed typed = k.keys.front();
                k.keys.pop_front();
                platform::KeyCode key = typed.key;
                if (typed.codePoint == 0 || typedKey(typed, want, key)) {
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
        return {0x1B, 0x01};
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
    }
}

}  // namespace terminal

namespace platform {

KeyCode readKeyExtended() { return terminal::nextKey(terminal::Want::Extended); }

KeyCode readKey() {
    KeyCode key = terminal::nextKey(terminal::Want::Plain);
    if (key.character == 0xE0 && key.scan != 0) {
        key.character = 0;  // the plain service gives gray keys as 00h
    }
    return key;
}

void typeCharactersAs(Typing typing) { terminal::keyboard().typing = typing; }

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
        if (tty::hungUp() || k.resizeForCore) {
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
            return !tty::hungUp();
        },
        terminal::display::echoAt, terminal::display::eraseEchoed, [] { tty::send("\a"); }};
    terminal::display::startEcho();
    hosted::lineInput(buffer, kSides);
}

}  // namespace platform

namespace terminal {

// A key of a line of characters typed at a prompt (platform::characterInput).
platform::KeyCode nextLineKey() { return nextKey(Want::Line); }

}  // namespace terminal

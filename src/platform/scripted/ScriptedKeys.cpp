// The scripted platform's keyboard: the keys, pastes and typed characters of the script in
// turn, with its pauses, breaks and events among them, and DOS line input over them.
#include <cstring>
#include <utility>

#include "charset/Cp437.h"
#include "platform/hosted/LineInput.h"
#include "platform/scripted/Scripted.h"
#include "platform/scripted/ScriptedState.h"

namespace scripted {
namespace {

[[noreturn]] void scriptRanOut(bool inKeyLoop) { throw EndOfRun{RunEnd{false, 0, inKeyLoop}}; }

// A break item runs the break hook, as Ctrl-Break would.
void pressBreak() {
    State& s = state();
    if (s.breakHook) {
        s.hookRedraw = true;
    }
}

// Runs the breaks ahead; stops at a pause or a key.
void takeBreaks() {
    State& s = state();
    while (s.next < s.script.size() && s.script[s.next].kind == ScriptItem::Break) {
        pressBreak();
        ++s.next;
    }
}

// Moves past pauses and breaks to the next key.
void skipToKey() {
    State& s = state();
    while (s.next < s.script.size() && s.script[s.next].kind != ScriptItem::Key) {
        if (s.script[s.next].kind == ScriptItem::Break) {
            pressBreak();
        }
        ++s.next;
    }
}

// A hang-up waits for the key loop: a prompt that reads plain keys gets Esc and ends, as on a
// terminal, and an input line ends empty.
bool hangUpNext() {
    State& s = state();
    skipToKey();
    return s.hungUp || (s.next < s.script.size() && s.script[s.next].hosted &&
                        s.script[s.next].key.scan == platform::kHangUpScan);
}

platform::KeyCode takeKey(bool forKeyLoop = false, bool unicode = false) {
    State& s = state();
    if (s.hungUp) {
        // Every read after a hang-up reports it again, as a terminal that went away does: a
        // command that read it in passing hands it on to the key loop.
        s.raised = platform::kHangUpScan;
        return {0, platform::kHangUpScan};
    }
    skipToKey();
    if (s.next == s.script.size()) {
        scriptRanOut(forKeyLoop);
    }
    const ScriptItem& item = s.script[s.next++];
    if (item.key.scan == platform::kPasteScan && item.hosted) {
        if (!forKeyLoop) {
            return takeKey(forKeyLoop, unicode);  // only the key loop takes pastes
        }
        s.paste = item.paste;
    }
    if (item.key.scan == platform::kCharacterScan && item.hosted && !unicode) {
        // As a terminal types it into a PC text, or a prompt: its PC byte, or a beep.
        uint8_t byte = 0;
        if (pcCharacterOf(item.codePoint, byte)) {
            s.raised = 0;
            return {byte, 0};
        }
        ++s.beeps;
        return takeKey(forKeyLoop, unicode);
    }
    s.typedCharacter = item.codePoint;
    s.raised = item.hosted ? item.key.scan : 0;
    s.hungUp = item.hosted && item.key.scan == platform::kHangUpScan;
    if (item.resizeColumns != 0) {
        s.machine.columns = item.resizeColumns;
        s.machine.rowsMinusOne = static_cast<uint8_t>(item.resizeRows - 1);
        s.video.assign(static_cast<size_t>(item.resizeColumns) * item.resizeRows, Cell{0, 0});
    }
    return item.key;
}

}  // namespace

platform::Typing typing() { return state().typing; }

void beforeEveryKey(std::function<void(size_t)> hook) { state().beforeEveryKey = std::move(hook); }

}  // namespace scripted

namespace platform {

using scripted::record;
using scripted::state;

KeyCode readKeyExtended() {
    if (state().beforeEveryKey) {
        state().beforeEveryKey(state().next);
    }
    return scripted::takeKey(true, state().typing == Typing::Unicode);
}

uint32_t typedCharacter() { return state().typedCharacter; }

uint32_t pasteLength() { return static_cast<uint32_t>(state().paste.size()); }

void copyPaste(uint32_t at, uint8_t* into, uint16_t count) {
    std::memcpy(into, state().paste.data() + at, count);
}

// The script's keys are the PC's: only what the key loop said is kept, for the tests.
void typeCharactersAs(Typing typing) { state().typing = typing; }

bool takeHostedEvent(uint8_t scan) {
    bool raised = scan != 0 && state().raised == scan;
    state().raised = 0;
    return raised;
}

bool keyWaiting() {
    scripted::takeBreaks();
    const scripted::State& s = state();
    return s.next < s.script.size() && s.script[s.next].kind == scripted::ScriptItem::Key;
}

KeyCode readKey() {
    if (scripted::hangUpNext()) {
        return kEscKey.plain;
    }
    return plainKey(scripted::takeKey());
}

// DOS 0Ah from the script, with nothing shown; a full buffer's beep is counted.
void bufferedInput(uint8_t* buffer) {
    static constexpr hosted::LineInputSides kSides = {
        [](KeyCode& key) {
            if (scripted::hangUpNext()) {
                return false;
            }
            key = scripted::takeKey();
            return true;
        },
        [](uint16_t, uint8_t) {}, [](uint16_t, uint16_t) {}, [] { ++state().beeps; }};
    record("bufferedInput");
    hosted::lineInput(buffer, kSides);
}

// A line of characters from the script, with nothing shown; the line's bytes at each change are
// recorded, and a full line's beep is counted.
uint16_t characterInput(uint8_t* into, uint16_t characters) {
    static constexpr hosted::CharacterInputSides kSides = {[](KeyCode& key) {
                                                               if (scripted::hangUpNext()) {
                                                                   return false;
                                                               }
                                                               key = scripted::takeKey(false, true);
                                                               return true;
                                                           },
                                                           [](const uint8_t*, uint16_t) {},
                                                           [] { ++state().beeps; }};
    record("characterInput");
    return hosted::characterInput(into, characters, kSides);
}

}  // namespace platform

// What the scripted platform's files share: the machine's state during a run, the calls it
// records, and the way it writes numbers in them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/scripted/Scripted.h"

namespace scripted {

// The machine during a run: the script and its faults, and all that the services did.
struct State {
    Machine machine;
    Faults faults;
    std::vector<ScriptItem> script;
    size_t next = 0;
    std::function<void(size_t)> beforeEveryKey;
    std::vector<Cell> video;
    platform::Segment videoSegment = 0;
    CursorPosition cursor{0, 0};
    std::vector<CursorPosition> cursorMoves;
    std::vector<std::string> calls;
    unsigned long cellStores = 0;
    unsigned long portReads = 0;
    unsigned beeps = 0;
    std::string messages;
    std::string saidAtEnd;
    uint8_t raised = 0;   // the scan code of the event just handed out, or 0
    bool hungUp = false;  // a hang-up was handed out: the terminal stays gone
    std::string printed;
    bool breakHook = false;
    bool criticalErrorHook = false;
    platform::FarAddress chainedCriticalError = 0;
    bool hookRedraw = false;
    int fileCalls = 0;
    int reads = 0;
    uint8_t tail[4096] = {};
    platform::Typing typing = platform::Typing::PcBytes;  // as the key loop last said
    uint32_t typedCharacter = 0;
    std::string paste;
};

// The one machine; prepare() makes it afresh.
State& state();
// Adds `call` to calls().
void record(const std::string& call);
// `value` in hexadecimal, upper case, no leading zeros: as the calls write numbers.
std::string hex(unsigned value);

}  // namespace scripted

// The scripted platform's machine: its state and the preparation of a run, the calls the run
// made, and the services of the process (memory, the printer, DOS output, the vectors, the
// command line, the end).
#include "platform/scripted/Scripted.h"

#include <cstdio>
#include <cstring>

#include "platform/hosted/HostedMemory.h"
#include "platform/scripted/ScriptedState.h"

namespace scripted {
namespace {

std::vector<std::string>& fallbackFolders() {
    static std::vector<std::string> folders;
    return folders;
}

}  // namespace

State& state() {
    static State s;
    return s;
}

void record(const std::string& call) { state().calls.push_back(call); }

std::string hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

void setFallbackFolders(const std::vector<std::string>& folders) { fallbackFolders() = folders; }

void prepare(const Machine& machine, const std::vector<ScriptItem>& keys, const Faults& faults) {
    State& s = state();
    s = State{};
    s.machine = machine;
    s.faults = faults;
    s.script = keys;
    s.video.assign(static_cast<size_t>(machine.columns) * (machine.rowsMinusOne + 1u), Cell{0, 0});
    size_t n =
        machine.commandTail.size() < sizeof s.tail ? machine.commandTail.size() : sizeof s.tail;
    std::memcpy(s.tail, machine.commandTail.data(), n);
    hosted::releaseAllBlocks();
    hosted::setJournalBound(faults.journalBytes);
}

// ---- What the run did ---------------------------------------------------------------------

const std::vector<std::string>& calls() { return state().calls; }
unsigned beeps() { return state().beeps; }
std::string messages() { return state().messages; }
std::string endLines() { return state().saidAtEnd; }
std::string printed() { return state().printed; }

}  // namespace scripted

// ---- The services -------------------------------------------------------------------------

namespace platform {

using scripted::record;
using scripted::state;

uint8_t printerStatus() {
    record("printerStatus");
    return state().faults.printerStatus;
}

uint8_t printByte(uint8_t byte) {
    scripted::State& s = state();
    s.printed += static_cast<char>(byte);
    if (s.faults.printReplies.empty()) {
        return s.faults.printReply;
    }
    uint8_t reply = s.faults.printReplies.front();
    s.faults.printReplies.pop_front();
    return reply;
}

DosError shrinkProgramBlock(uint16_t paragraphs) {
    record("shrink(" + scripted::hex(paragraphs) + ")");
    return kOk;
}

DosError allocateBlock(uint16_t paragraphs, Segment& block) {
    scripted::State& s = state();
    record("allocate(" + scripted::hex(paragraphs) + ")");
    int number = 0;
    for (const std::string& c : s.calls) {
        number += c.rfind("allocate(", 0) == 0 ? 1 : 0;
    }
    if (number == s.faults.refuseAllocation || !hosted::allocateBlock(block)) {
        return kInsufficientMemory;
    }
    return kOk;
}

void writeString(const char* text) {
    std::string message;
    for (const char* p = text; *p != '$'; ++p) {
        message += *p;
    }
    record("writeString(" + message + ")");
    state().messages += message;
}

FarAddress getVector(uint8_t number) {
    record("getVector(" + scripted::hex(number) + ")");
    return number == kCriticalErrorVector ? 0xF000'1234u : 0;
}

void setVector(uint8_t number, Hook hook, FarAddress chainTo) {
    record("setVector(" + scripted::hex(number) + ")");
    if (hook == Hook::Break) {
        state().breakHook = true;
    } else {
        state().criticalErrorHook = true;
        state().chainedCriticalError = chainTo;
    }
}

bool takeHookRedraw() {
    bool posted = state().hookRedraw;
    state().hookRedraw = false;
    return posted;
}

const uint8_t* commandTail(uint16_t& count) {
    count = static_cast<uint16_t>(state().machine.commandTail.size());
    return state().tail;
}

bool commandTailIsName() { return state().machine.tailIsName; }

bool startPosition(uint32_t& line, uint32_t& column) {
    const scripted::Machine& m = state().machine;
    line = m.startLine;
    column = m.startColumn;
    return m.startLine != 0;
}

bool fallbackPlace(uint8_t index, const char* fileName, char* into, uint16_t size) {
    const std::vector<std::string>& folders = scripted::fallbackFolders();
    const char* slash = std::strrchr(fileName, '/');
    std::string path = index < folders.size()
                           ? folders[index] + "/" + (slash != nullptr ? slash + 1 : fileName)
                           : std::string();
    if (path.empty() || path.size() + 1 > size) {
        into[0] = '\0';
        return false;
    }
    std::memcpy(into, path.c_str(), path.size() + 1);
    return true;
}

uint32_t processNumber() { return 4321; }

void sayAtEnd(const char* line) {
    record(std::string("sayAtEnd(") + line + ")");
    state().saidAtEnd += std::string(line) + "\n";
}

void endProcess(uint8_t exitCode) {
    record("endProcess(" + std::to_string(exitCode) + ")");
    throw scripted::EndOfRun{scripted::RunEnd{true, exitCode, false}};
}

}  // namespace platform

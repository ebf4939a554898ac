// The services of the scripted platform.
#include "platform/scripted/Scripted.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/hosted/HostedMemory.h"
#include "platform/hosted/PosixFiles.h"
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

namespace {

// A critical error raised during a file service: the hook posts a redraw, puts the cursor at
// the top-left corner and hands on to the old vector, whose answer here is "fail the call".
bool criticalError() {
    State& s = state();
    if (s.fileCalls++ != s.faults.criticalErrorOnCall) {
        return false;
    }
    if (s.criticalErrorHook) {
        s.hookRedraw = true;
        platform::setCursorPosition(0, 0);
        record("criticalError->" + hex(s.chainedCriticalError));
    }
    return true;
}

}  // namespace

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

DosError openForReading(const char* name, FileHandle& file) {
    record(std::string("open(") + name + ")");
    if (scripted::criticalError()) {
        return kFailOnCriticalError;
    }
    return posixfiles::openForReading(name, file);
}

DosError createFile(const char* name, const char* replacing, FileHandle& file) {
    record(std::string("create(") + name + ")");
    if (scripted::criticalError() || state().faults.createFails.count(name) != 0) {
        return kAccessDenied;
    }
    return posixfiles::createFile(name, replacing, file);
}

DosError createNewFile(const char* name, FileHandle& file) {
    record(std::string("createNew(") + name + ")");
    if (scripted::criticalError() || state().faults.createFails.count(name) != 0) {
        return kAccessDenied;
    }
    return posixfiles::createNewFile(name, file);
}

DosError readFile(FileHandle file, Segment block, Offset at, uint16_t count, uint16_t& got) {
    record("read(" + std::to_string(count) + ")");
    const scripted::Faults& f = state().faults;
    if (scripted::criticalError() || f.readFails) {
        got = 0;
        return kAccessDenied;
    }
    if (state().reads++ == f.failingRead) {
        posixfiles::readFile(file, block, at, f.failingReadStores, got);
        return kAccessDenied;
    }
    return posixfiles::readFile(file, block, at, count, got);
}

// A write of the text from its block and one of translated bytes from near memory meet the
// same faults.
DosError writeFile(FileHandle file, Segment block, Offset at, uint16_t count, uint16_t& wrote) {
    return writeNearFile(file, hosted::blockAddress(block) + at, count, wrote);
}

DosError writeNearFile(FileHandle file, const uint8_t* bytes, uint16_t count, uint16_t& wrote) {
    record("write(" + std::to_string(count) + ")");
    const scripted::Faults& f = state().faults;
    if (scripted::criticalError() || f.writeFails) {
        wrote = 0;
        return kAccessDenied;
    }
    if (f.writeLimit >= 0 && count > f.writeLimit) {
        count = static_cast<uint16_t>(f.writeLimit);
    }
    return posixfiles::writeNearFile(file, bytes, count, wrote);
}

DosError closeFile(FileHandle file, FileStamp* stamp) {
    record("close");
    DosError result = posixfiles::closeFile(file, stamp);
    return state().faults.closeFails ? kAccessDenied : result;
}

DosError deleteFile(const char* name) {
    record(std::string("delete(") + name + ")");
    if (scripted::criticalError() || state().faults.deleteFails.count(name) != 0) {
        return kAccessDenied;
    }
    return posixfiles::deleteFile(name);
}

DosError renameFile(const char* from, const char* to) {
    record(std::string("rename(") + from + "," + to + ")");
    if (scripted::criticalError() || state().faults.renameFails.count(to) != 0) {
        return kAccessDenied;
    }
    return posixfiles::renameFile(from, to);
}

DosError fileAttributes(const char* name, uint16_t& attributes, FileStamp* stamp) {
    record(std::string("attributes(") + name + ")");
    if (stamp != nullptr) {
        *stamp = FileStamp{};
    }
    if (scripted::criticalError()) {
        return kFailOnCriticalError;
    }
    DosError result = posixfiles::fileAttributes(name, attributes, stamp);
    auto dos = state().faults.attributes.find(name);
    if (result == kOk && dos != state().faults.attributes.end()) {
        attributes = static_cast<uint16_t>(attributes | dos->second);
    }
    return result;
}

DosError setFileAttributes(const char* name, uint16_t attributes) {
    record(std::string("setAttributes(") + name + "," + scripted::hex(attributes) + ")");
    return posixfiles::setFileAttributes(name, attributes);
}

DosError resolveName(const char* name, char* into, uint16_t size) {
    record(std::string("resolve(") + name + ")");
    return posixfiles::resolveName(name, into, size);
}

DosError copyFile(const char* from, const char* to) {
    record(std::string("copy(") + from + "," + to + ")");
    scripted::Faults& f = state().faults;
    if (f.copyFails.count(to) != 0) {
        return kAccessDenied;
    }
    if (f.copyBreaks.erase(to) != 0) {
        struct stat st {};
        DosError copied = posixfiles::copyFile(from, to);
        if (copied == kOk && stat(from, &st) == 0 && truncate(to, st.st_size / 2) != 0) {
            return kInvalidHandle;
        }
        return copied == kOk ? kAccessDenied : copied;
    }
    return posixfiles::copyFile(from, to);
}

bool renamesOver() { return state().machine.renamesOver; }

DosError renameOver(const char* from, const char* to) {
    record(std::string("renameOver(") + from + "," + to + ")");
    if (scripted::criticalError() || state().faults.renameFails.count(to) != 0) {
        return kAccessDenied;
    }
    return posixfiles::renameOver(from, to);
}

DosError linkFile(const char* from, const char* to) {
    record(std::string("link(") + from + "," + to + ")");
    if (scripted::criticalError() || state().faults.linkFails.count(to) != 0) {
        return kAccessDenied;
    }
    return posixfiles::linkFile(from, to);
}

DosError flushFolder(const char* name) {
    record(std::string("flushFolder(") + name + ")");
    return posixfiles::flushFolder(name);
}

DosError fileStamp(const char* name, FileStamp& stamp) {
    record(std::string("stamp(") + name + ")");
    if (scripted::criticalError()) {
        return kFailOnCriticalError;
    }
    return posixfiles::fileStamp(name, stamp);
}

uint16_t longestNamePart(const char* name) { return posixfiles::longestNamePart(name); }

bool translatesFiles() { return state().machine.translatesFiles; }
bool utf8System() { return state().machine.translatesFiles && state().machine.utf8System; }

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
    return number == 0x24 ? 0xF000'1234u : 0;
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

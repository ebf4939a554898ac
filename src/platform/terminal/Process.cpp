// The process on a terminal: its start and end, the command tail, the hooks, memory, whether
// files are translated, and what is said once the terminal is the shell's again.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <memory>

#include "platform/Services.h"
#include "platform/hosted/HostedMemory.h"
#include "platform/terminal/Keyboard.h"
#include "platform/terminal/Printer.h"
#include "platform/terminal/ShownSafely.h"
#include "platform/terminal/TerminalPlatform.h"
#include "platform/terminal/Tty.h"
#include "platform/terminal/VideoMemory.h"

namespace terminal {
namespace {

struct Process {
    std::string tail;  // the file's name from the command line, which the core reads whole
    // Lines for standard error once the terminal is restored, their outside text escaped (a
    // path may take four times its length); a fixed buffer, as memory may have run out when
    // they are said.
    char saidAtEnd[24576] = {};
    size_t said = 0;
    std::unique_ptr<char[]> reserve;  // given up when memory runs out
    bool breakHook = false;           // the core installed its break hook
    bool exact = false;               // --exact: every file read and written byte for byte
    bool startGiven = false;          // +LINE,COLUMN was given: where the cursor starts
    uint32_t startLine = 0;
    uint32_t startColumn = 0;
    bool utf8 = false;  // the locale's characters are UTF-8 (typing, names, escaped text)
};

Process& process() {
    static Process p;
    return p;
}

}  // namespace

void setExact(bool exact) { process().exact = exact; }

void setStartPosition(uint32_t line, uint32_t column) {
    process().startGiven = true;
    process().startLine = line;
    process().startColumn = column;
}

bool start(const TerminalKind& kind, const std::string& fileName) {
    // Enough for the end of the editor: the emergency save and the messages.
    constexpr size_t kReserveBytes = size_t{256} * 1024;
    process().reserve.reset(new char[kReserveBytes]);
    // Not on the Linux console: in application mode its keypad sends \EOP for NumLock and
    // \EOQ..\EOS for / * -, and the same \EOq for 1 and End whatever NumLock says.
    if (!tty::enter(kind.family != keys::Family::Linux, kind.alternateScreen)) {
        return false;
    }
    process().tail = fileName;
    process().utf8 = kind.style.utf8;
    startKeyboard(kind.family, kind.escapeDelayMs);
    video::start(kind.style);
    return true;
}

bool memoryRanOut() {
    bool had = process().reserve != nullptr;
    process().reserve.reset();
    if (had) {
        platform::sayAtEnd("Not enough memory");
    }
    tty::askToEnd();
    return had;
}

}  // namespace terminal

namespace platform {

using terminal::process;

DosError shrinkProgramBlock(uint16_t) { return kOk; }

DosError allocateBlock(uint16_t, Segment& block) {
    return hosted::allocateBlock(block) ? kOk : kInsufficientMemory;
}

bool translatesFiles() { return !terminal::process().exact; }
bool utf8System() { return !terminal::process().exact && terminal::process().utf8; }

// No POSIX condition raises the critical-error hook; the break hook is SIGINT.
FarAddress getVector(uint8_t) { return 0; }

void setVector(uint8_t, Hook hook, FarAddress) {
    if (hook == Hook::Break) {
        process().breakHook = true;
    }
}

bool takeHookRedraw() { return terminal::tty::takeBreak() && process().breakHook; }

const uint8_t* commandTail(uint16_t& count) {
    const std::string& tail = process().tail;
    count = static_cast<uint16_t>(tail.size() < 0xFFFF ? tail.size() : 0xFFFF);
    return reinterpret_cast<const uint8_t*>(tail.data());
}

bool commandTailIsName() { return true; }

bool startPosition(uint32_t& line, uint32_t& column) {
    line = process().startLine;
    column = process().startColumn;
    return process().startGiven;
}

void endProcess(uint8_t exitCode) {
    try {
        terminal::flushPrinter();
        terminal::video::flush();
        terminal::awaitTerminalReplies();
        terminal::finishPaste();
    } catch (const std::bad_alloc&) {
        terminal::memoryRanOut();  // the screen is not brought up to date; the end goes on
    }
    terminal::tty::leave();
    terminal::tty::sayOnStandardError(process().saidAtEnd, process().said);
    exit(exitCode);
}

// Only where the build makes the checks: the shell's screen back first, so that the line stays
// to be read, then the abort, which the fatal-signal handling lets through.
void assertionFailed(const char* condition, const char* file, int line) {
    terminal::tty::leave();
    char said[1024];
    int n =
        snprintf(said, sizeof said, "pcpad: assertion failed: %s (%s:%d)\n", condition, file, line);
    if (n > 0) {
        terminal::tty::sayOnStandardError(
            said, static_cast<size_t>(n) < sizeof said ? static_cast<size_t>(n) : sizeof said - 1);
    }
    abort();
}

// $HOME, then $TMPDIR (or /tmp when it is unset or empty).
bool fallbackPlace(uint8_t index, const char* fileName, char* into, uint16_t size) {
    into[0] = '\0';
    const char* folder = nullptr;
    if (index == 0) {
        folder = getenv("HOME");
    } else if (index == 1) {
        folder = getenv("TMPDIR");
        folder = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    }
    if (folder == nullptr || *folder == '\0') {
        return false;
    }
    const char* slash = strrchr(fileName, '/');
    std::string path = std::string(folder) + "/" + (slash != nullptr ? slash + 1 : fileName);
    if (path.size() + 1 > size) {
        return false;
    }
    memcpy(into, path.c_str(), path.size() + 1);
    return true;
}

uint32_t processNumber() { return static_cast<uint32_t>(getpid()); }

// The line may hold outside text (a path, $HOME, an error's text): it is escaped.
void sayAtEnd(const char* line) {
    terminal::Process& p = process();
    constexpr char kHead[] = "pcpad: ";
    constexpr size_t kHeadLength = sizeof kHead - 1;
    if (p.said + kHeadLength + 2 > sizeof p.saidAtEnd) {
        return;
    }
    memcpy(p.saidAtEnd + p.said, kHead, kHeadLength);
    p.said += kHeadLength;
    // Room is kept for the line end.
    p.said += terminal::shownSafely(line, strlen(line), p.utf8, p.saidAtEnd + p.said,
                                    sizeof p.saidAtEnd - p.said - 1);
    p.saidAtEnd[p.said++] = '\n';
}

}  // namespace platform

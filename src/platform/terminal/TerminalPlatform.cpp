// The rest of the services on a terminal: start and end of the process, the command tail, the
// hooks, memory, files (the POSIX services shared with the tests) and the printer.
#include "platform/terminal/TerminalPlatform.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "platform/Services.h"
#include "platform/hosted/HostedMemory.h"
#include "platform/hosted/PosixFiles.h"
#include "platform/terminal/Display.h"
#include "platform/terminal/Keyboard.h"
#include "platform/terminal/Tty.h"

namespace terminal {
namespace {

struct Process {
    std::string tail;        // the command tail the core reads
    bool breakHook = false;  // the core installed its break hook
    int printer = -1;        // the open printer, or -1
};

Process& process() {
    static Process p;
    return p;
}

// The printer is /dev/lp0, or what PCPAD_PRINTER names; a file named there (not a device) is
// created when missing, and written at its end.
int openPrinter() {
    const char* named = getenv("PCPAD_PRINTER");
    bool own = named != nullptr && *named != '\0';
    const char* path = own ? named : "/dev/lp0";
    int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC;
    if (own && strncmp(path, "/dev/", 5) != 0) {
        flags |= O_CREAT;
    }
    return open(path, flags, 0666);
}

}  // namespace

bool start(const TerminalKind& kind, const std::string& commandTail) {
    // Not on the Linux console: in application mode its keypad sends \EOP for NumLock and
    // \EOQ..\EOS for / * -, and the same \EOq for 1 and End whatever NumLock says.
    if (!tty::enter(kind.family != keys::Family::Linux)) {
        return false;
    }
    process().tail = commandTail;
    startKeyboard(kind.family, kind.escapeDelayMs);
    display::start(kind.style);
    return true;
}

}  // namespace terminal

namespace platform {

using terminal::process;

constexpr uint8_t kPrinterReady = kPrinterNotBusy | 0x10;  // not busy, selected
constexpr uint8_t kPrinterError = 0x08;                    // I/O error: not there

uint8_t printerStatus() {
    // Each print asks for the status first: the port is opened afresh for it.
    if (process().printer >= 0) {
        close(process().printer);
    }
    process().printer = terminal::openPrinter();
    return process().printer >= 0 ? kPrinterReady : kPrinterError;
}

uint8_t printByte(uint8_t byte) {
    if (process().printer < 0) {
        process().printer = terminal::openPrinter();
    }
    for (;;) {
        ssize_t wrote = process().printer >= 0 ? write(process().printer, &byte, 1) : -1;
        if (wrote == 1) {
            return kPrinterReady;
        }
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        return kPrinterReady | kPrinterTimeOut;
    }
}

DosError shrinkProgramBlock(uint16_t) { return kOk; }

DosError allocateBlock(uint16_t, Segment& block) {
    constexpr DosError kInsufficientMemory = 8;
    return hosted::allocateBlock(block) ? kOk : kInsufficientMemory;
}

DosError openForReading(const char* name, FileHandle& file) {
    return posixfiles::openForReading(name, file);
}
DosError createFile(const char* name, const char* replacing, FileHandle& file) {
    return posixfiles::createFile(name, replacing, file);
}
DosError readFile(FileHandle file, Segment block, Offset at, uint16_t count, uint16_t& got) {
    return posixfiles::readFile(file, block, at, count, got);
}
DosError writeFile(FileHandle file, Segment block, Offset at, uint16_t count, uint16_t& wrote) {
    return posixfiles::writeFile(file, block, at, count, wrote);
}
DosError closeFile(FileHandle file) { return posixfiles::closeFile(file); }
DosError deleteFile(const char* name) { return posixfiles::deleteFile(name); }
DosError renameFile(const char* from, const char* to) { return posixfiles::renameFile(from, to); }
DosError fileAttributes(const char* name, uint16_t& attributes) {
    return posixfiles::fileAttributes(name, attributes);
}

// No POSIX condition raises the critical-error hook; the break hook is SIGINT.
FarAddress getVector(uint8_t) { return 0; }

void setVector(uint8_t, Hook hook, FarAddress) {
    if (hook == Hook::Break) {
        process().breakHook = true;
    }
}

bool takeHookRedraw() { return tty::takeBreak() && process().breakHook; }

const uint8_t* commandTail(uint16_t& count) {
    const std::string& tail = process().tail;
    count = static_cast<uint16_t>(tail.size() < 0xFFFF ? tail.size() : 0xFFFF);
    return reinterpret_cast<const uint8_t*>(tail.data());
}

void endProcess(uint8_t exitCode) {
    terminal::display::flush();
    terminal::awaitTerminalReplies();
    // The command processor starts its prompt on a new line, as the PC's does: below the text.
    tty::send("\r\n");
    tty::leave();
    exit(exitCode);
}

}  // namespace platform

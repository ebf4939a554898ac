// The rest of the services on a terminal: start and end of the process, the command tail, the
// hooks, memory, files (the POSIX services shared with the tests) and the printer.
#include "platform/terminal/TerminalPlatform.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "platform/Services.h"
#include "platform/hosted/HostedMemory.h"
#include "platform/hosted/PosixFiles.h"
#include "platform/terminal/Display.h"
#include "platform/terminal/Keyboard.h"
#include "platform/terminal/ShownSafely.h"
#include "platform/terminal/Tty.h"

namespace terminal {
namespace {

// A printer that is a plain file takes the bytes of a print a buffer at a time, the last part
// once the print has ended (the key loop asks for posted redraws after every command); any
// other printer gets each byte when it is printed. The buffer is small on purpose: it is part
// of the program's fixed memory, which must stay small for a tight address-space limit.
struct Printer {
    int fd = -1;  // the open printer, or -1
    bool plainFile = false;
    uint32_t pending = 0;
    uint8_t buffer[4096];  // 16 writes for the largest block
};

struct Process {
    std::string tail;  // the file's name from the command line, which the core reads whole
    // Lines for standard error once the terminal is restored, their outside text escaped (a
    // path may take four times its length); a fixed buffer, as memory may have run out when
    // they are said.
    char saidAtEnd[24576] = {};
    size_t said = 0;
    std::unique_ptr<char[]> reserve;  // given up when memory runs out
    bool breakHook = false;           // the core installed its break hook
    Printer printer;
    bool exact = false;  // --exact: every file read and written byte for byte
    bool utf8 = false;   // the locale's characters are UTF-8 (typing, names, escaped text)
};

Process& process() {
    static Process p;
    return p;
}

// The printer is /dev/lp0, or what PCPAD_PRINTER names; a file named there (not a device) is
// created when missing, and written at its end. It is opened without waiting: a FIFO without
// a reader, or a device that does not answer, is not ready.
void openPrinter(Printer& printer) {
    const char* named = getenv("PCPAD_PRINTER");
    bool own = named != nullptr && *named != '\0';
    const char* path = own ? named : "/dev/lp0";
    int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    if (own && strncmp(path, "/dev/", 5) != 0) {
        flags |= O_CREAT;
    }
    printer.fd = open(path, flags, 0666);
    struct stat st {};
    printer.plainFile = printer.fd >= 0 && fstat(printer.fd, &st) == 0 && S_ISREG(st.st_mode);
    printer.pending = 0;
}

// Writes all of `count` bytes, or fails; a printer that would make the editor wait has failed.
bool writeAll(int fd, const uint8_t* bytes, uint32_t count) {
    while (count > 0) {
        ssize_t wrote = write(fd, bytes, count);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        bytes += wrote;
        count -= static_cast<uint32_t>(wrote);
    }
    return true;
}

bool flushPrinter(Printer& printer) {
    bool ok = printer.pending == 0 || writeAll(printer.fd, printer.buffer, printer.pending);
    printer.pending = 0;
    return ok;
}

}  // namespace

void setExact(bool exact) { process().exact = exact; }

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
    display::start(kind.style);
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

constexpr uint8_t kPrinterReady = kPrinterNotBusy | 0x10;  // not busy, selected
constexpr uint8_t kPrinterError = 0x08;                    // I/O error: not there

uint8_t printerStatus() {
    // Each print asks for the status first: the port is opened afresh for it.
    terminal::Printer& printer = process().printer;
    if (printer.fd >= 0) {
        terminal::flushPrinter(printer);
        close(printer.fd);
    }
    terminal::openPrinter(printer);
    return printer.fd >= 0 ? kPrinterReady : kPrinterError;
}

uint8_t printByte(uint8_t byte) {
    terminal::Printer& printer = process().printer;
    if (printer.fd < 0) {
        terminal::openPrinter(printer);
    }
    if (printer.fd < 0) {
        return kPrinterReady | kPrinterTimeOut;
    }
    if (printer.plainFile) {
        printer.buffer[printer.pending++] = byte;
        if (printer.pending < sizeof printer.buffer || terminal::flushPrinter(printer)) {
            return kPrinterReady;
        }
        return kPrinterReady | kPrinterTimeOut;
    }
    return terminal::writeAll(printer.fd, &byte, 1) ? kPrinterReady
                                                    : kPrinterReady | kPrinterTimeOut;
}

DosError shrinkProgramBlock(uint16_t) { return kOk; }

DosError allocateBlock(uint16_t, Segment& block) {
    return hosted::allocateBlock(block) ? kOk : kInsufficientMemory;
}

DosError openForReading(const char* name, FileHandle& file) {
    return posixfiles::openForReading(name, file);
}
DosError createFile(const char* name, const char* replacing, FileHandle& file) {
    return posixfiles::createFile(name, replacing, file);
}
DosError createNewFile(const char* name, FileHandle& file) {
    return posixfiles::createNewFile(name, file);
}
DosError readFile(FileHandle file, Segment block, Offset at, uint16_t count, uint16_t& got) {
    return posixfiles::readFile(file, block, at, count, got);
}
DosError writeFile(FileHandle file, Segment block, Offset at, uint16_t count, uint16_t& wrote) {
    return posixfiles::writeFile(file, block, at, count, wrote);
}
DosError writeNearFile(FileHandle file, const uint8_t* bytes, uint16_t count, uint16_t& wrote) {
    return posixfiles::writeNearFile(file, bytes, count, wrote);
}
DosError closeFile(FileHandle file) { return posixfiles::closeFile(file); }
DosError deleteFile(const char* name) { return posixfiles::deleteFile(name); }
DosError renameFile(const char* from, const char* to) { return posixfiles::renameFile(from, to); }
DosError fileAttributes(const char* name, uint16_t& attributes) {
    return posixfiles::fileAttributes(name, attributes);
}
bool translatesFiles() { return !terminal::process().exact; }
bool utf8System() { return !terminal::process().exact && terminal::process().utf8; }
DosError setFileAttributes(const char* name, uint16_t attributes) {
    return posixfiles::setFileAttributes(name, attributes);
}
DosError resolveName(const char* name, char* into, uint16_t size) {
    return posixfiles::resolveName(name, into, size);
}
DosError copyFile(const char* from, const char* to) { return posixfiles::copyFile(from, to); }
DosError flushFolder(const char* name) { return posixfiles::flushFolder(name); }
DosError fileStamp(const char* name, FileStamp& stamp) {
    return posixfiles::fileStamp(name, stamp);
}
uint16_t longestNamePart(const char* name) { return posixfiles::longestNamePart(name); }

// No POSIX condition raises the critical-error hook; the break hook is SIGINT.
FarAddress getVector(uint8_t) { return 0; }

void setVector(uint8_t, Hook hook, FarAddress) {
    if (hook == Hook::Break) {
        process().breakHook = true;
    }
}

// The key loop asks once after every command: a print that has ended reaches its file here.
bool takeHookRedraw() {
    terminal::flushPrinter(process().printer);
    return tty::takeBreak() && process().breakHook;
}

const uint8_t* commandTail(uint16_t& count) {
    const std::string& tail = process().tail;
    count = static_cast<uint16_t>(tail.size() < 0xFFFF ? tail.size() : 0xFFFF);
    return reinterpret_cast<const uint8_t*>(tail.data());
}

bool commandTailIsName() { return true; }

void endProcess(uint8_t exitCode) {
    try {
        terminal::flushPrinter(process().printer);
        terminal::display::flush();
        terminal::awaitTerminalReplies();
        terminal::finishPaste();
    } catch (const std::bad_alloc&) {
        terminal::memoryRanOut();  // the screen is not brought up to date; the end goes on
    }
    tty::leave();
    tty::sayOnStandardError(process().saidAtEnd, process().said);
    exit(exitCode);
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

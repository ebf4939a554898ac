// The printer services on a terminal: the port is a device or a file, opened afresh for each
// print.
#include "platform/terminal/Printer.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Services.h"

namespace terminal {
namespace {

// A printer that is a plain file takes the bytes of a print a buffer at a time, the last part
// before the editor waits for a key, once the print has ended; any other printer gets each
// byte when it is printed. The buffer is small on purpose: it is part of the program's fixed
// memory, which must stay small for a tight address-space limit.
struct Printer {
    int fd = -1;  // the open printer, or -1
    bool plainFile = false;
    uint32_t pending = 0;
    uint8_t buffer[4096];  // 16 writes for the largest block
};

Printer& printer() {
    static Printer p;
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

bool flush(Printer& printer) {
    bool ok = printer.pending == 0 || writeAll(printer.fd, printer.buffer, printer.pending);
    printer.pending = 0;
    return ok;
}

}  // namespace

void flushPrinter() { flush(printer()); }

}  // namespace terminal

namespace platform {

constexpr uint8_t kPrinterReady = kPrinterNotBusy | 0x10;  // not busy, selected
constexpr uint8_t kPrinterError = 0x08;                    // I/O error: not there

uint8_t printerStatus() {
    // Each print asks for the status first: the port is opened afresh for it.
    terminal::Printer& printer = terminal::printer();
    if (printer.fd >= 0) {
        terminal::flush(printer);
        close(printer.fd);
    }
    terminal::openPrinter(printer);
    return printer.fd >= 0 ? kPrinterReady : kPrinterError;
}

uint8_t printByte(uint8_t byte) {
    terminal::Printer& printer = terminal::printer();
    if (printer.fd < 0) {
        terminal::openPrinter(printer);
    }
    if (printer.fd < 0) {
        return kPrinterReady | kPrinterTimeOut;
    }
    if (printer.plainFile) {
        printer.buffer[printer.pending++] = byte;
        if (printer.pending < sizeof printer.buffer || terminal::flush(printer)) {
            return kPrinterReady;
        }
        return kPrinterReady | kPrinterTimeOut;
    }
    return terminal::writeAll(printer.fd, &byte, 1) ? kPrinterReady
                                                    : kPrinterReady | kPrinterTimeOut;
}

}  // namespace platform

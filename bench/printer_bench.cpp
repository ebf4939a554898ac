// Prints one 64 KiB block through the terminal platform's printer service to a plain file, as
// F3 does (the status, then every byte and a CR, then the next pass of the key loop), and
// reports the write system calls (from /proc/self/io) and the time it took.
// Usage: printer_bench FILE   (bench/printer.sh builds and runs it)
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <string>

#include "platform/Services.h"

namespace {

unsigned long writeCalls() {
    std::ifstream io("/proc/self/io");
    std::string key;
    unsigned long value = 0;
    while (io >> key >> value) {
        if (key == "syscw:") {
            return value;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: printer_bench FILE\n");
        return 2;
    }
    setenv("PCPAD_PRINTER", argv[1], 1);
    constexpr unsigned kBlock = 65535;
    unsigned long before = writeCalls();
    auto start = std::chrono::steady_clock::now();
    platform::printerStatus();
    for (unsigned i = 0; i < kBlock; ++i) {
        platform::printByte(static_cast<uint8_t>(i % 64 == 63 ? '\n' : 'a' + i % 26));
    }
    platform::printByte('\r');
    platform::takeHookRedraw();  // the key loop's next pass
    auto end = std::chrono::steady_clock::now();
    unsigned long calls = writeCalls() - before;
    double ms = std::chrono::duration<double, std::milli>(end - start).count();
    printf("printing a 64 KiB block to a plain file: %lu write calls, %.2f ms\n", calls, ms);
    return 0;
}

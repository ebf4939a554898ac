// The DOS device names that a file name must not land on.
#include "platform/dos/DeviceNames.h"

#include <stdint.h>

namespace dos {
namespace {

// One test cuts the stem out of a name's last part and compares it with this table, whose entries
// must stay upper case because only the name is folded; the other scans the whole name.
constexpr const char* kDevices[] = {"PRN",  "CON",  "AUX",  "NUL",  "COM1", "COM2",
                                    "COM3", "COM4", "LPT1", "LPT2", "LPT3"};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameIgnoringCase(const char* base, uint16_t length, const char* device) {
    uint16_t i = 0;
    for (; i < length; ++i) {
        // The device's NUL is tested first, so a longer base such as COM10 stops there.
        if (device[i] == '\0' || upper(base[i]) != device[i]) {
            return false;
        }
    }
    // A mere prefix fails: CO leaves the N of CON unread, and an empty base matches nothing.
    return device[i] == '\0';
}

}  // namespace

bool namesDevice(const char* name) {
    const char* base = name;
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') {
            base = p + 1;
        }
    }
    uint16_t length = 0;
    while (base[length] != '\0' && base[length] != '.') {
        ++length;
    }
    // For C:\con .txt the length goes from 4 to 3, leaving con.
    while (length > 0 && base[length - 1] == ' ') {
        --length;
    }
    for (const char* device : kDevices) {
        if (sameIgnoringCase(base, length, device)) {
            return true;
        }
    }
    return false;
}

bool holdsWildcard(const char* name) {
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == '*' || *p == '?') {
            return true;
        }
    }
    return false;
}

}  // namespace dos

// Feeds the escaping of outside text arbitrary bytes and room, and checks what a terminal could
// act on never comes out: no C0 control or DEL, and in a UTF-8 locale only valid UTF-8 without
// C1 controls; in any other, no byte 80h..9Fh. The output stays within its room, NUL-ended.
#include <stdint.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/terminal/ShownSafely.h"

namespace {

[[noreturn]] void broken(const char* what, size_t at) {
    std::fprintf(stderr, "shown safely: %s (at %zu)\n", what, at);
    std::abort();
}

// Checks one output; `n` bytes before its NUL.
void check(const std::vector<char>& out, size_t n, bool utf8) {
    if (n >= out.size() || out[n] != '\0') {
        broken("not NUL-ended within its room", n);
    }
    const auto* p = reinterpret_cast<const uint8_t*>(out.data());
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = p[i];
        if (b < 0x20 || b == 0x7F) {
            broken("a control byte", i);
        }
        if (b < 0x80) {
            continue;
        }
        if (!utf8) {
            if (b <= 0x9F) {
                broken("an 8-bit C1 control", i);
            }
            continue;
        }
        size_t need = b >= 0xC2 && b <= 0xDF   ? 2
                      : b >= 0xE0 && b <= 0xEF ? 3
                      : b >= 0xF0 && b <= 0xF4 ? 4
                                               : 0;
        if (need == 0 || i + need > n) {
            broken("not UTF-8", i);
        }
        if (b == 0xC2 && p[i + 1] <= 0x9F) {
            broken("a C1 control", i);
        }
        for (size_t k = 1; k < need; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                broken("not UTF-8", i + k);
            }
        }
        i += need - 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    size_t room = 1 + data[0] % 64 * 8;  // from no room at all to more than any text needs
    const char* text = reinterpret_cast<const char*>(data + 1);
    for (bool utf8 : {true, false}) {
        std::vector<char> out(room);
        size_t n = terminal::shownSafely(text, size - 1, utf8, out.data(), out.size());
        check(out, n, utf8);
        std::vector<char> whole((size - 1) * 4 + 1);
        n = terminal::shownSafely(text, size - 1, utf8, whole.data(), whole.size());
        check(whole, n, utf8);
    }
    return 0;
}

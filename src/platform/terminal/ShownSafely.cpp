// Escaping outside text for the terminal.
#include "platform/terminal/ShownSafely.h"

#include <stdint.h>

#include "charset/Utf8.h"

namespace terminal {
namespace {

// The length of the valid UTF-8 character at `p` (`left` bytes there), or 0.
size_t utf8CharacterAt(const uint8_t* p, size_t left) {
    Utf8Decoder decoder;
    Utf8Decoder::Step step = Utf8Decoder::More;
    size_t n = 0;
    while (step == Utf8Decoder::More && n < left) {
        step = decoder.feed(p[n++]);
    }
    return step == Utf8Decoder::Complete ? n : 0;
}

// The letter of a control's escape (\n, \r, \t, \\), or 0 for none.
char letterEscape(uint8_t byte) {
    switch (byte) {
        case '\n': return 'n';
        case '\r': return 'r';
        case '\t': return 't';
        case '\\': return '\\';
        default: return 0;
    }
}

struct Out {
    char* into;
    size_t room;
    size_t at = 0;
    bool full = false;
    // Appends all of `bytes` or, once one does not fit, nothing more.
    void put(const char* bytes, size_t n) {
        if (full || at + n + 1 > room) {
            full = true;
            return;
        }
        for (size_t i = 0; i < n; ++i) {
            into[at++] = bytes[i];
        }
    }
    void octal(uint8_t byte) {
        char e[4] = {'\\', static_cast<char>('0' + (byte >> 6)),
                     static_cast<char>('0' + ((byte >> 3) & 7)),
                     static_cast<char>('0' + (byte & 7))};
        put(e, sizeof e);
    }
};

// How many bytes at `p` (`left` there, the first 80h or above) are one character shown as it
// is; 0 when the first byte is to be escaped.
size_t shownAsItIs(const uint8_t* p, size_t left, bool utf8) {
    if (!utf8) {
        return p[0] > 0x9F ? 1 : 0;
    }
    size_t length = utf8CharacterAt(p, left);
    bool c1 = length == 2 && p[0] == 0xC2 && p[1] <= 0x9F;  // U+0080..U+009F
    return c1 ? 0 : length;
}

}  // namespace

size_t shownSafely(const char* text, size_t n, bool utf8, char* into, size_t room) {
    Out out{into, room};
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    size_t i = 0;
    while (i < n && !out.full) {
        uint8_t byte = p[i];
        size_t plain = byte >= 0x20 && byte < 0x7F && byte != '\\' ? 1
                       : byte >= 0x80                              ? shownAsItIs(p + i, n - i, utf8)
                                                                   : 0;
        if (plain > 0) {
            out.put(text + i, plain);
            i += plain;
            continue;
        }
        char letter = letterEscape(byte);
        if (letter != 0) {
            char e[2] = {'\\', letter};
            out.put(e, sizeof e);
        } else {
            out.octal(byte);
        }
        ++i;
    }
    if (room > 0) {
        into[out.at] = '\0';
    }
    return out.at;
}

}  // namespace terminal

// Outside text written to the terminal: every byte a terminal could act on comes out escaped.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/ShownSafely.h"

namespace {

// Checks how outside bytes are turned into printable text, in a UTF-8 locale and in any other, and
// what happens when the buffer is small. This helper passes the length explicitly, so a NUL inside
// the input is data and not its end. The room given counts the closing NUL, while the returned
// length does not. Filling the buffer with '#' first makes a NUL that was not written inside it
// show up.
std::string shown(const std::string& text, bool utf8, size_t room = 256) {
    std::string into(room, '#');
    size_t n = terminal::shownSafely(text.data(), text.size(), utf8, &into[0], room);
    EXPECT_EQ(into[n], '\0');
    return into.substr(0, n);
}

TEST(ShownSafely, ControlsAndInvalidBytesAreEscaped) {
    // Outside UTF-8 each byte is judged alone: 80h to 9Fh are escaped and A0h upwards pass, so E2
    // 80 94 keeps its first byte only. In UTF-8 a malformed sequence has each of its bytes
    // escaped, and so has a well-formed one that encodes a control, such as C2 9B.
    const struct {
        const char* name;
        std::string text;
        const char* utf8;   // shown in a UTF-8 locale
        const char* other;  // shown in any other
    } cases[] = {
        {"plain", "/home/ann/notes.txt", "/home/ann/notes.txt", "/home/ann/notes.txt"},
        {"title and clear", "\x1b]0;PWNED\x07\x1b[2J", "\\033]0;PWNED\\007\\033[2J",
         "\\033]0;PWNED\\007\\033[2J"},
        {"line controls", "a\nb\rc\td", "a\\nb\\rc\\td", "a\\nb\\rc\\td"},
        {"NUL, DEL, backslash", std::string("x\0y\x7fz\\", 6), "x\\000y\\177z\\\\",
         "x\\000y\\177z\\\\"},
        {"UTF-8 characters", "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80",
         "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80",
         "caf\xc3\xa9 \xe2\\200\\224 \xf0\\237\\230\\200"},
        {"a C1 control as UTF-8 (CSI)",
         "\xc2\x9b"
         "2J",
         "\\302\\2332J", "\xc2\\2332J"},
        {"a lone 8-bit CSI",
         "\x9b"
         "2J",
         "\\2332J", "\\2332J"},
        {"Latin-1 bytes", "caf\xe9", "caf\\351", "caf\xe9"},
        {"cut character at the end", "ab\xe2\x80", "ab\\342\\200", "ab\xe2\\200"},
        {"overlong slash", "\xc0\xaf", "\\300\\257", "\xc0\xaf"},
        {"surrogate", "\xed\xa0\x80", "\\355\\240\\200", "\xed\xa0\\200"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\364\\220\\200\\200", "\xf4\\220\\200\\200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(c.text, true), c.utf8);
        EXPECT_EQ(shown(c.text, false), c.other);
    }
}

TEST(ShownSafely, AnEscapeThatDoesNotFitIsLeftOutWhole) {
    // The literal is split because a hex escape takes in every hex digit after it, and c is one.
    EXPECT_EQ(shown("ab\x1b"
                    "c",
                    true, 6),
              "ab");  // "\033" needs 4 more and the NUL
    EXPECT_EQ(shown("ab\x1b"
                    "c",
                    true, 7),
              "ab\\033");
    // The character's two bytes and the NUL need 3, so with room for 2 nothing is written but the
    // NUL.
    EXPECT_EQ(shown("\xc3\xa9", true, 2), "");  // a character is never cut either
    EXPECT_EQ(shown("abc", true, 1), "");
}

}  // namespace

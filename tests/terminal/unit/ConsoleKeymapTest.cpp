// The keymap shipped for the Linux console: every string it gives a key is one the decoder
// turns into that key's PC code.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "platform/terminal/KeyDecoder.h"

namespace {

// "string F25 = "\033[1;5P"" -> F25 and the bytes.
std::map<std::string, std::string> keymapStrings(const char* path) {
    std::map<std::string, std::string> strings;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // Only lines that begin with this word count; an unopened file yields no lines and so an
        // empty map.
        if (line.rfind("string ", 0) != 0) {
            continue;
        }
        std::string name = line.substr(7, line.find(' ', 7) - 7);
        size_t open = line.find('"');
        // The last quote on the line closes the string, so a quote inside it stays part of the
        // bytes.
        size_t close = line.rfind('"');
        std::string quoted = line.substr(open + 1, close - open - 1);
        std::string bytes;
        for (size_t i = 0; i < quoted.size(); ++i) {
            // Only this escape is translated; other characters are copied as they stand. The nine
            // characters \033[1;5P become six bytes, the loop's own step skipping the fourth
            // character of the escape.
            if (quoted.compare(i, 4, "\\033") == 0) {
                bytes += '\x1b';
                i += 3;
            } else {
                bytes += quoted[i];
            }
        }
        strings[name] = bytes;
    }
    return strings;
}

TEST(ConsoleKeymap, EveryStringIsItsKey) {
    const std::map<std::string, uint8_t> expectedScan = {
        {"F25", 0x5E},  {"F26", 0x5F},  {"F27", 0x60}, {"F28", 0x61},  {"F29", 0x62},
        {"F30", 0x63},  {"F31", 0x64},  {"F32", 0x65}, {"F33", 0x66},  {"F34", 0x67},
        {"F35", 0x5B},  {"F36", 0x54},  {"F37", 0x5C}, {"F200", 0x84}, {"F201", 0x76},
        {"F202", 0x73}, {"F203", 0x74},
    };
    std::map<std::string, std::string> strings = keymapStrings(PCPAD_CONSOLE_KEYMAP);
    // With equal sizes and each name looked up below, neither side can hold a key the other lacks.
    ASSERT_EQ(strings.size(), expectedScan.size());
    for (const auto& [name, bytes] : strings) {
        SCOPED_TRACE(name);
        ASSERT_EQ(expectedScan.count(name), 1u);
        // A fresh decoder for each string keeps bytes left by one from joining the next.
        terminal::keys::KeyDecoder d(terminal::keys::Family::Linux, 50);
        d.push(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        terminal::keys::Event e = d.next(0);
        ASSERT_EQ(e.kind, terminal::keys::Event::Key);
        EXPECT_EQ(e.key.scan, expectedScan.at(name));
        // The string must be used up by that one event.
        EXPECT_TRUE(d.empty());
    }
}

}  // namespace

// What a run of PCPAD.COM under DOSBox with the key feeder takes and leaves: the feeder's key
// words from a key script in the scripted platform's notation, and the screen record it writes
// when the program ends. The DOS differential tests share it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace dosrun {

void writeBytes(const std::filesystem::path& path, const std::string& bytes);
std::string readBytes(const std::filesystem::path& path);  // empty when missing

// The feeder's words for `keys`: scan << 8 | character; FFFFh a pause, FFFEh Ctrl-Break,
// FFFDh a critical error, which only the feeder can raise and which is written <critical>.
// A key the feeder cannot send, or a resize, ends the program with status 2.
std::string keyWords(const std::string& keys);

// A screen as the key feeder records it: a 10-byte header, then character/attribute pairs.
struct ScreenRecord {
    unsigned columns = 0;
    unsigned rows = 0;
    unsigned cursorColumn = 0;
    unsigned cursorRow = 0;
    unsigned exitCode = 0;  // EEh: the keys ran out while the program still ran
    std::string cells;

    uint8_t character(unsigned r, unsigned c) const {
        return static_cast<uint8_t>(cells.at(2 * (r * columns + c)));
    }
    uint8_t attribute(unsigned r, unsigned c) const {
        return static_cast<uint8_t>(cells.at(2 * (r * columns + c) + 1));
    }
};

// False when the file is missing or not a whole record.
bool readScreen(const std::filesystem::path& path, ScreenRecord& s);
// A row's characters, printable ASCII as itself and every other byte as '.'.
std::string rowText(const ScreenRecord& s, unsigned r);
// A row's attributes as two hexadecimal digits each.
std::string rowAttributes(const ScreenRecord& s, unsigned r);

}  // namespace dosrun

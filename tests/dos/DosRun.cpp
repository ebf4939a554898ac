// The key feeder's words and its screen record.
#include "DosRun.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/scripted/Scripted.h"

namespace fs = std::filesystem;

namespace dosrun {

// Binary mode keeps a 0Ah byte from being turned into a line ending on hosts that translate them;
// an existing file is replaced whole.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string keyWords(const std::string& keys) {
    const std::string critical = "<critical>";
    std::string words;
    // Words go out low byte first: scan 1Eh with character 61h is the word 1E61h, stored as 61h
    // 1Eh.
    auto add = [&words](uint16_t word) {
        words += static_cast<char>(word & 0xFF);
        words += static_cast<char>(word >> 8);
    };
    size_t from = 0;
    for (;;) {
        size_t at = keys.find(critical, from);
        // After the last <critical>, `at` is npos and the count is far too large, which substr
        // cuts to the end of the script.
        for (const scripted::ScriptItem& item :
             scripted::parseKeys(std::string_view(keys).substr(from, at - from))) {
            if (item.kind == scripted::ScriptItem::Break) {
                add(0xFFFE);
            } else if (item.kind == scripted::ScriptItem::Pause) {
                add(0xFFFF);
            } else if (item.resizeColumns != 0) {
                std::fprintf(stderr, "a PC screen does not change size\n");
                std::exit(2);
            } else {
                uint16_t word = static_cast<uint16_t>(item.key.scan << 8 | item.key.character);
                // FFFDh to FFFFh are the feeder's markers, so a key with such a word would be
                // taken for one of them.
                if (word >= 0xFFFD) {
                    std::fprintf(stderr, "a key that the feeder cannot send\n");
                    std::exit(2);
                }
                add(word);
            }
        }
        if (at == std::string::npos) {
            return words;
        }
        add(0xFFFD);
        from = at + critical.size();
    }
}

bool readScreen(const fs::path& path, ScreenRecord& s) {
    std::string bytes = readBytes(path);
    // A missing file reads as empty and fails here, before the header bytes are indexed.
    if (bytes.size() < 10 || bytes.compare(0, 4, "PCSD") != 0) {
        return false;
    }
    // The casts keep values from 80h up positive where char is signed.
    s.columns = static_cast<uint8_t>(bytes[4]);
    s.rows = static_cast<uint8_t>(bytes[5]);
    s.cursorColumn = static_cast<uint8_t>(bytes[6]);
    s.cursorRow = static_cast<uint8_t>(bytes[7]);
    s.exitCode = static_cast<uint8_t>(bytes[8]);
    s.cells = bytes.substr(10);
    // An 80 by 25 screen needs exactly 4000 bytes of cells. On a mismatch `s` has already been
    // overwritten.
    return s.cells.size() == 2u * s.columns * s.rows;
}

std::string rowText(const ScreenRecord& s, unsigned r) {
    std::string text;
    for (unsigned c = 0; c < s.columns; ++c) {
        uint8_t ch = s.character(r, c);
        text += ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '.';
    }
    return text;
}

std::string rowAttributes(const ScreenRecord& s, unsigned r) {
    std::string text;
    for (unsigned c = 0; c < s.columns; ++c) {
        // Two digits and the terminating null fit, as an attribute is one byte; column c's digits
        // start at 2 * c.
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", s.attribute(r, c));
        text += hex;
    }
    return text;
}

}  // namespace dosrun

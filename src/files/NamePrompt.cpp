// The file-name prompt: the current name shown after the prompt text and edited at its end.
#include "editor/Commands.h"
#include "files/FileCommands.h"

namespace {
constexpr uint8_t kNameColumn = 11;  // every prompt text is 11 characters long
constexpr uint8_t kBackspace = 0x08;
}  // namespace

uint8_t promptForName(Editor& e, const char* prompt, char* name) {
    uint8_t row = e.screen.statusRow();
    for (;;) {
        writePrompt(e.screen, prompt, row, 0);
        writePrompt(e.screen, name, row, kNameColumn);
        uint8_t ch = platform::readKey().character;
        uint16_t n = textLength(name);
        if (ch == 0x00) {
            continue;  // an extended key
        }
        if (ch == kEsc || ch == kCR) {
            return ch;
        }
        if (ch == kBackspace) {
            if (n > 0) {
                name[n - 1] = '\0';
            }
        } else if (n < kMaxTypedName) {
            name[n] = static_cast<char>(ch);
            name[n + 1] = '\0';
        }
    }
}

bool sameName(const char* a, const char* b) {
    uint16_t i = 0;
    while (a[i] != '\0' && a[i] == b[i]) {
        ++i;
    }
    return a[i] == b[i];
}

bool derivedName(const char* name, const char* extension, char* into, uint16_t size) {
    // Only the file's own name counts: a dot in a folder's name, or the leading dots of a
    // hidden file's name, would put the derived file elsewhere or share it between files.
    uint16_t n = 0;
    for (uint16_t i = 0; name[i] != '\0'; ++i) {
        if (platform::separatesPath(name[i])) {
            n = static_cast<uint16_t>(i + 1);
        }
    }
    while (name[n] == '.') {
        ++n;
    }
    while (name[n] != '\0' && name[n] != '.') {
        ++n;
    }
    uint16_t extensionLength = textLength(extension);
    if (static_cast<uint32_t>(n) + extensionLength + 1 > size) {
        into[0] = '\0';
        return false;
    }
    for (uint16_t i = 0; i < n; ++i) {
        into[i] = name[i];
    }
    for (uint16_t i = 0; i <= extensionLength; ++i) {
        into[n + i] = extension[i];
    }
    return true;
}

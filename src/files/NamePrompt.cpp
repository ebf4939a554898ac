// The file-name prompt: the current name shown after the prompt text and edited at its end.
#include "charset/Names.h"
#include "editor/Commands.h"
#include "files/FileCommands.h"

namespace {
constexpr uint8_t kNameColumn = 11;  // every prompt text is 11 characters long
constexpr uint8_t kBackspace = 0x08;

// Applies one typed character to the NUL-terminated `name`: 08h erases the last character,
// any other is appended while the name holds fewer than 56. False when nothing changed.
bool editName(char* name, uint8_t ch) {
    uint16_t n = textLength(name);
    if (ch == kBackspace) {
        if (n == 0) {
            return false;
        }
        name[n - 1] = '\0';
        return true;
    }
    if (n >= kMaxTypedName) {
        return false;
    }
    name[n] = static_cast<char>(ch);
    name[n + 1] = '\0';
    return true;
}

}  // namespace

uint8_t promptForName(Editor& e, const char* prompt, char* name) {
    // Where names are UTF-8 on the file system, the prompt shows and edits the name's PC
    // characters, and the name becomes their UTF-8 at the first edit: until then it stays the
    // bytes it was, whatever they hold, so a name given on the command line is used as given.
    bool converts = platform::utf8System();
    char shown[kNameSize];
    if (converts) {
        nameToShown(name, shown, sizeof shown);
    }
    char* edited = converts ? shown : name;
    uint8_t row = e.screen.statusRow();
    for (;;) {
        writePrompt(e.screen, prompt, row, 0);
        writePrompt(e.screen, edited, row, kNameColumn);
        uint8_t ch = platform::readKey().character;
        if (ch == 0x00) {
            continue;  // an extended key
        }
        if (ch == kEsc || ch == kCR) {
            return ch;
        }
        if (editName(edited, ch) && converts && !shownToName(shown, name, kNameSize)) {
            nameToShown(name, shown, sizeof shown);  // its UTF-8 would not fit: not taken
        }
    }
}

bool appendText(char* into, uint16_t& at, uint16_t size, const char* text) {
    for (uint16_t i = 0; text[i] != '\0'; ++i) {
        if (at + 1 >= size) {
            return false;
        }
        into[at++] = text[i];
    }
    into[at] = '\0';
    return true;
}

// The file-name prompt: the current name shown after the prompt text and edited at its end.
#include "files/NamePrompt.h"

#include "charset/Ascii.h"
#include "charset/Cp437.h"

namespace {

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

#if defined(PCPAD_UNICODE)
// The same for a name kept as UTF-8: 08h erases its last character (all the bytes of it), and
// a typed character (a PC byte stands for its glyph, `typed` for a character beyond them) goes
// on as its UTF-8 while the name has fewer than 56 characters and room for it. A byte that is
// no UTF-8 is a character of its own.
bool editUtf8Name(char* name, uint8_t ch, uint32_t typed) {
    auto* bytes = reinterpret_cast<uint8_t*>(name);
    uint16_t n = textLength(name);
    if (ch == kBackspace) {
        if (n == 0) {
            return false;
        }
        name[n - characters::unitBefore(bytes, n).length] = '\0';
        return true;
    }
    uint16_t count = 0;
    for (uint16_t i = 0; i < n;
         i = static_cast<uint16_t>(i + characters::unitAt(bytes, i, n).length)) {
        ++count;
    }
    uint8_t glyph[4];
    uint32_t codePoint = ch == 0x00 ? typed : ch >= 0x20 && ch < 0x7F ? ch : cp437::kGlyphs[ch];
    uint16_t length = encodeUtf8(codePoint, glyph);
    if (count >= kMaxTypedName || n + length >= kNameSize) {
        return false;
    }
    for (uint16_t i = 0; i < length; ++i) {
        bytes[n + i] = glyph[i];
    }
    name[n + length] = '\0';
    return true;
}
#endif

// The prompt text in the columns before the name, blanks after a shorter one: the name's own
// write clears the rest of the row and places the cursor, once for both. PCPAD.COM clears
// twice: in video memory that costs next to nothing, and the program stays smaller.
void writePromptText(const Screen& s, const char* prompt, uint8_t row) {
#if defined(PCPAD_DOS16)
    writePrompt(s, prompt, row, 0);
#else
    bool ended = false;
    for (uint8_t c = 0; c < kNameColumn && c < s.screenColumns; ++c) {
        ended = ended || prompt[c] == '\0';
        writeCell(s, row, c, ended ? ' ' : static_cast<uint8_t>(prompt[c]),
                  ended ? s.normalAttribute : s.reverseAttribute);
    }
#endif
}

}  // namespace

uint8_t promptForName(Editor& e, PromptText prompt, char* name) {
    uint8_t row = e.screen.statusRow();
#if defined(PCPAD_UNICODE)
    // The prompt takes the place of the labels: the next frame paints the row as it is.
    platform::repaintChangedRows();
    // Where names are UTF-8 on the file system, the name is edited as UTF-8 and shown as its
    // characters; a name given on the command line stays the bytes it was, whatever they hold.
    // Any character can be typed there (the key loop says again how to type before its next
    // read).
    if (platform::utf8System()) {
        platform::typeCharactersAs(platform::Typing::Unicode);
        for (;;) {
            writePromptText(e.screen, prompt.text, row);
            writeUtf8Prompt(e.screen, reinterpret_cast<const uint8_t*>(name), textLength(name), row,
                            kNameColumn);
            platform::KeyCode key = platform::readKey();
            uint8_t ch = key.character;
            if (ch == kEsc || ch == kCR) {
                return ch;
            }
            if (ch != 0x00) {
                editUtf8Name(name, ch, 0);
            } else if (key.scan == platform::kCharacterScan &&
                       platform::takeHostedEvent(key.scan)) {
                editUtf8Name(name, ch, platform::typedCharacter());
            }
        }
    }
#endif
    for (;;) {
        writePromptText(e.screen, prompt.text, row);
        writePrompt(e.screen, name, row, kNameColumn);
        uint8_t ch = platform::readKey().character;
        if (ch == 0x00) {
            continue;  // an extended key
        }
        if (ch == kEsc || ch == kCR) {
            return ch;
        }
        editName(name, ch);
    }
}

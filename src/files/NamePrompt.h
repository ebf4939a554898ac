// The file-name prompt on the status row.
#pragma once

#include <stddef.h>

#include "editor/Editor.h"

constexpr uint8_t kNameColumn = 11;  // where the name starts, after the prompt text

// A prompt text of promptForName. The name is drawn from column kNameColumn on, so only a text
// of exactly that many characters is one: the build checks each where it is written.
struct PromptText {
    template <size_t N>
    constexpr PromptText(const char (&prompt)[N]) : text(prompt) {
        static_assert(N == kNameColumn + 1, "a name prompt is kNameColumn characters long");
    }
    const char* text;
};

// Edits the NUL-terminated `name` (kNameSize bytes) in place at the end of `prompt` on the
// status row; returns the key that ended it, CR or Esc. At most 56 characters are typed; only
// 08h erases. Where the system's names are UTF-8 the prompt shows the name's PC characters and
// the name becomes their UTF-8 once edited; until then it keeps its bytes.
uint8_t promptForName(Editor& e, PromptText prompt, char* name);

// What kind of terminal the program runs in, from TERM, NO_COLOR, ESCDELAY and the locale:
// the colours it shows, the key family that settles conflicting sequences, the Esc wait.
#pragma once

#include <stdint.h>

#include "platform/terminal/KeyDecoder.h"
#include "platform/terminal/Style.h"

namespace terminal {

constexpr uint32_t kDefaultEscapeDelayMs = 50;

struct TerminalKind {
    writer::Style style;
    keys::Family family = keys::Family::Xterm;
    uint32_t escapeDelayMs = kDefaultEscapeDelayMs;
    // The terminal has an alternate screen (?1049): the shell's screen comes back at the end.
    bool alternateScreen = true;
};

// Whether the locale the environment names for characters (LC_ALL, else LC_CTYPE, else LANG,
// the first that is set and not empty) uses UTF-8: its codeset, after the '.', is UTF-8 or utf8.
// Read from the names alone, so that no locale files need loading at start.
bool utf8Locale(const char* lcAll, const char* lcCtype, const char* lang);

// The kind of the terminal, into `kind`. False when no full-screen program can run there: TERM
// unset, empty or "dumb". Null arguments stand for unset variables; `utf8Locale` tells whether
// the locale's codeset is UTF-8.
bool terminalKind(const char* term, const char* noColor, const char* escapeDelay, bool utf8Locale,
                  TerminalKind& kind);

}  // namespace terminal

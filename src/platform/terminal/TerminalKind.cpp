// Choosing the colours, the key family and the Esc wait from the environment.
#include "platform/terminal/TerminalKind.h"

#include <ctype.h>
#include <string.h>

namespace terminal {
namespace {

bool startsWith(const char* text, const char* prefix) {
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

bool endsWith(const char* text, const char* suffix) {
    size_t n = strlen(text);
    size_t m = strlen(suffix);
    return n >= m && strcmp(text + n - m, suffix) == 0;
}

// st's own entries: "st", "st-256color" and the like, and Debian's "stterm".
bool isSt(const char* term) {
    return strcmp(term, "st") == 0 || startsWith(term, "st-") || startsWith(term, "stterm");
}

// Terminals whose terminfo entries have no colours (the DEC family, xterm-mono and the like).
bool monochromeTerm(const char* term) {
    static const char* const kPrefixes[] = {"vt52", "vt100", "vt102", "vt220", "vt320", "vt420"};
    for (const char* prefix : kPrefixes) {
        if (startsWith(term, prefix)) {
            return true;
        }
    }
    return endsWith(term, "-mono") || endsWith(term, "-m") || strstr(term, "-mono-") != nullptr;
}

// Terminals known to fill erased and scrolled-in cells with the current background (bce in
// their terminfo entries: xterm, VTE, rxvt, the Linux console). kitty's TERM begins like
// xterm's but its entry has no bce; tmux and screen have none either.
bool erasesInBackground(const char* term) {
    if (startsWith(term, "xterm-kitty")) {
        return false;
    }
    static const char* const kPrefixes[] = {"xterm", "vte", "gnome", "rxvt", "linux"};
    for (const char* prefix : kPrefixes) {
        if (startsWith(term, prefix)) {
            return true;
        }
    }
    return false;
}

// Terminals whose terminfo entries have no alternate screen (no smcup): the Linux console, the
// DEC VTs (vt52, vt100, ..., not VTE's "vte"), the ANSI and BSD console entries.
bool hasAlternateScreen(const char* term) {
    if (startsWith(term, "vt") && isdigit(static_cast<unsigned char>(term[2])) != 0) {
        return false;
    }
    return !startsWith(term, "linux") && !startsWith(term, "ansi") && !startsWith(term, "cons25");
}

// The VT100 family has no CSI n X, @ or P (erase, insert and delete characters).
bool knowsCharacterEditing(const char* term) {
    return !startsWith(term, "vt52") && !startsWith(term, "vt100") && !startsWith(term, "vt102");
}

// Terminals whose entries have indn and rin (CSI n S, CSI n T): xterm's own entries but the
// oldest and the monochrome one, rxvt-unicode (not rxvt), st, VTE, and tmux and screen, which
// do it for the terminal outside. kitty's is not known here; the Linux console has neither.
bool scrollsByCount(const char* term) {
    if (startsWith(term, "xterm")) {
        static const char* const kWithout[] = {"xterm-color", "xterm-r5", "xterm-r6",
                                               "xterm-kitty"};
        for (const char* name : kWithout) {
            if (startsWith(term, name)) {
                return false;
            }
        }
        return !endsWith(term, "-mono");
    }
    static const char* const kPrefixes[] = {"rxvt-unicode", "vte", "screen", "tmux"};
    for (const char* prefix : kPrefixes) {
        if (startsWith(term, prefix)) {
            return true;
        }
    }
    return isSt(term);
}

// ESCDELAY in milliseconds, as ncurses reads it; anything else keeps the default.
uint32_t escapeDelayFrom(const char* text) {
    if (text == nullptr || *text == '\0') {
        return kDefaultEscapeDelayMs;
    }
    uint32_t value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9' || value > 100000) {
            return kDefaultEscapeDelayMs;
        }
        value = value * 10 + static_cast<uint32_t>(*p - '0');
    }
    return value > 10000 ? 10000 : value;
}

}  // namespace

bool terminalKind(const char* term, const char* noColor, const char* escapeDelay, bool utf8Locale,
                  TerminalKind& kind) {
    if (term == nullptr || *term == '\0' || strcmp(term, "dumb") == 0) {
        return false;
    }
    kind = TerminalKind{};
    kind.style.utf8 = utf8Locale;
    if (startsWith(term, "rxvt")) {
        kind.family = keys::Family::Rxvt;
    } else if (startsWith(term, "linux")) {
        kind.family = keys::Family::Linux;
    } else if (isSt(term)) {
        kind.family = keys::Family::St;
    }
    if ((noColor != nullptr && *noColor != '\0') || monochromeTerm(term)) {
        kind.style.colours = writer::Colours::Monochrome;
    } else if (kind.family == keys::Family::Linux) {
        kind.style.colours = writer::Colours::EightWithBold;
    }
    kind.style.erasesInBackground = erasesInBackground(term);
    kind.style.editsCharacters = knowsCharacterEditing(term);
    kind.style.scrollsByCount = scrollsByCount(term);
    kind.escapeDelayMs = escapeDelayFrom(escapeDelay);
    kind.alternateScreen = hasAlternateScreen(term);
    return true;
}

bool utf8Locale(const char* lcAll, const char* lcCtype, const char* lang) {
    const char* name = lang;
    if (lcAll != nullptr && lcAll[0] != '\0') {
        name = lcAll;
    } else if (lcCtype != nullptr && lcCtype[0] != '\0') {
        name = lcCtype;
    }
    if (name == nullptr) {
        return false;
    }
    const char* dot = strchr(name, '.');
    if (dot == nullptr) {
        return false;
    }
    // The codeset runs from the dot to a modifier ('@') or the end; case and '-' do not count.
    char codeset[8];
    size_t n = 0;
    for (const char* p = dot + 1; *p != '\0' && *p != '@'; ++p) {
        if (*p == '-') {
            continue;
        }
        if (n == sizeof codeset - 1) {
            return false;
        }
        codeset[n++] = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
    }
    codeset[n] = '\0';
    return strcmp(codeset, "utf8") == 0;
}

}  // namespace terminal

// The terminal's kind from the environment: refused terminals, colours, key family, Esc wait.
#include <gtest/gtest.h>

#include "platform/terminal/TerminalKind.h"

namespace {

using terminal::keys::Family;
using terminal::writer::Colours;

// Each row hands the three settings to terminalKind as plain strings, so the result does not
// depend on the environment the test runs in. An unset, empty or "dumb" terminal name is refused;
// an unfamiliar name such as "status" is accepted and gets the Xterm family, so starting with "st"
// is not enough to be taken for St.
TEST(TerminalKind, FromTheEnvironment) {
    const struct {
        const char* term;
        // Null and "" both leave the colours alone, while "1" and "yes" both give Monochrome. The
        // key family is unaffected: "linux" with "1" goes from EightWithBold to Monochrome but
        // stays Family::Linux.
        const char* noColor;
        const char* escapeDelay;
        bool usable;
        Colours colours;
        Family family;
        // Null and "abc" give the default of 50, and "0" is a real value, not a missing one. 25000
        // is cut to 10000, yet 999999999999, too big for 32 bits, falls back to 50 instead of the
        // cap.
        uint32_t delayMs;
    } cases[] = {
        {nullptr, nullptr, nullptr, false, Colours::Sixteen, Family::Xterm, 50},
        {"", nullptr, nullptr, false, Colours::Sixteen, Family::Xterm, 50},
        {"dumb", nullptr, nullptr, false, Colours::Sixteen, Family::Xterm, 50},
        {"xterm-256color", nullptr, nullptr, true, Colours::Sixteen, Family::Xterm, 50},
        {"tmux-256color", nullptr, "10", true, Colours::Sixteen, Family::Xterm, 10},
        {"screen", nullptr, nullptr, true, Colours::Sixteen, Family::Xterm, 50},
        {"xterm-kitty", nullptr, nullptr, true, Colours::Sixteen, Family::Xterm, 50},
        {"rxvt-unicode-256color", nullptr, nullptr, true, Colours::Sixteen, Family::Rxvt, 50},
        {"linux", nullptr, nullptr, true, Colours::EightWithBold, Family::Linux, 50},
        {"st-256color", nullptr, nullptr, true, Colours::Sixteen, Family::St, 50},
        {"st", nullptr, nullptr, true, Colours::Sixteen, Family::St, 50},
        {"stterm-256color", nullptr, nullptr, true, Colours::Sixteen, Family::St, 50},
        {"status", nullptr, nullptr, true, Colours::Sixteen, Family::Xterm, 50},
        {"linux", "1", nullptr, true, Colours::Monochrome, Family::Linux, 50},
        {"xterm-256color", "", nullptr, true, Colours::Sixteen, Family::Xterm, 50},
        {"xterm-256color", "yes", nullptr, true, Colours::Monochrome, Family::Xterm, 50},
        {"vt100", nullptr, nullptr, true, Colours::Monochrome, Family::Xterm, 50},
        {"vt220", nullptr, nullptr, true, Colours::Monochrome, Family::Xterm, 50},
        {"xterm-mono", nullptr, nullptr, true, Colours::Monochrome, Family::Xterm, 50},
        {"xterm", nullptr, "0", true, Colours::Sixteen, Family::Xterm, 0},
        {"xterm", nullptr, "abc", true, Colours::Sixteen, Family::Xterm, 50},
        {"xterm", nullptr, "999999999999", true, Colours::Sixteen, Family::Xterm, 50},
        {"xterm", nullptr, "25000", true, Colours::Sixteen, Family::Xterm, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term == nullptr ? "(unset)" : c.term);
        // Declared inside the loop so that no row can pass on values left by the row before it.
        terminal::TerminalKind kind;
        ASSERT_EQ(terminal::terminalKind(c.term, c.noColor, c.escapeDelay, true, kind), c.usable);
        // For a refused terminal only the return value is checked; the colours, family and delay
        // in those rows are never compared.
        if (!c.usable) {
            continue;
        }
        EXPECT_EQ(kind.style.colours, c.colours);
        EXPECT_EQ(kind.family, c.family);
        EXPECT_EQ(kind.escapeDelayMs, c.delayMs);
        EXPECT_TRUE(kind.style.utf8);
    }
    terminal::TerminalKind kind;
    // The fourth argument alone decides style.utf8 here: the loop passes true throughout, so the
    // false case needs a call of its own.
    ASSERT_TRUE(terminal::terminalKind("xterm", nullptr, nullptr, false, kind));
    EXPECT_FALSE(kind.style.utf8);
}

// The first name that is neither null nor empty decides, in the order LC_ALL, LC_CTYPE, LANG, even
// when a later one says UTF-8. The codeset after the dot must match as a whole: "utf8" counts and
// "@euro" may follow, but "UTF-8-and-more" does not.
TEST(TerminalKind, Utf8FromTheLocaleNames) {
    const struct {
        const char* lcAll;
        const char* lcCtype;
        const char* lang;
        bool utf8;
    } cases[] = {
        {nullptr, nullptr, "C.UTF-8", true},
        {nullptr, nullptr, "en_US.utf8", true},
        {nullptr, nullptr, "de_DE.UTF-8@euro", true},
        {nullptr, nullptr, "en_US.ISO-8859-1", false},
        {nullptr, nullptr, "C", false},
        {nullptr, nullptr, nullptr, false},
        {"", "", "C.UTF-8", true},         // empty ones do not count
        {"C", nullptr, "C.UTF-8", false},  // LC_ALL wins
        {nullptr, "POSIX", "C.UTF-8", false},
        {nullptr, "en_GB.UTF-8", "C", true},
        {nullptr, nullptr, "xx.UTF-8-and-more", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang == nullptr ? "(no LANG)" : c.lang);
        EXPECT_EQ(terminal::utf8Locale(c.lcAll, c.lcCtype, c.lang), c.utf8);
    }
}

// A family prefix does not settle these abilities: "xterm" scrolls by count but "xterm-mono" and
// "xterm-r6" do not, and "rxvt-unicode-256color" does where "rxvt" does not.
TEST(TerminalKind, WhichTerminalsEraseInTheBackgroundHaveAnAlternateScreenAndScrollByCount) {
    const struct {
        const char* term;
        // When false, the writer paints coloured blanks as cells, since an erase may leave them in
        // another background.
        bool erasesInBackground;
        bool editsCharacters;
        bool alternateScreen;
        bool scrollsByCount;  // indn and rin in the terminal's entry
    } cases[] = {
        {"xterm-256color", true, true, true, true},
        {"xterm", true, true, true, true},
        {"xterm-mono", true, true, true, false},
        {"xterm-r6", true, true, true, false},
        {"vte-256color", true, true, true, true},
        {"rxvt-unicode-256color", true, true, true, true},
        {"rxvt", true, true, true, false},
        {"st-256color", false, true, true, true},
        {"linux", true, true, false, false},
        {"xterm-kitty", false, true, true, false},
        {"tmux-256color", false, true, true, true},
        {"screen-256color", false, true, true, true},
        {"vt100", false, false, false, false},
        {"vt220", false, true, false, false},
        {"ansi", false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        terminal::TerminalKind kind;
        // A refusal ends the whole test here, as the fields below would mean nothing; the EXPECT
        // checks let the remaining rows run.
        ASSERT_TRUE(terminal::terminalKind(c.term, nullptr, nullptr, true, kind));
        EXPECT_EQ(kind.style.erasesInBackground, c.erasesInBackground);
        EXPECT_EQ(kind.style.editsCharacters, c.editsCharacters);
        EXPECT_EQ(kind.alternateScreen, c.alternateScreen);
        EXPECT_EQ(kind.style.scrollsByCount, c.scrollsByCount);
    }
}

}  // namespace

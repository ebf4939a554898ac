// The key decoder on the sequences real terminals send, whole and split across reads, and
// on the lone Esc, refused characters, replies and sequences it does not know.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Drain.h"
#include "platform/terminal/KeyDecoder.h"

namespace {

using terminal::keys::Event;
using terminal::keys::Family;
using terminal::keys::KeyDecoder;

constexpr uint32_t kLongQuiet = 100000;

// Events as text, for readable failures: "00/3B" for a key, "beep", "kitty", "da".
std::string describe(const Event& e) {
    char text[16];
    switch (e.kind) {
        case Event::Key:
            snprintf(text, sizeof text, "%02X/%02X", e.key.character, e.key.scan);
            return text;
        case Event::Refused: return "beep";
        case Event::KittyFlags: return "kitty";
        case Event::DeviceAttributes: return "da";
        case Event::Paste: return "paste";
        default: return "none";
    }
}

const unit::Drain drain{describe, " "};

// All bytes in one read, then quiet.
std::string decodeWhole(Family family, const std::string& bytes) {
    KeyDecoder d(family, 50);
    d.push(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::string out = drain(d, 0);
    std::string later = drain(d, kLongQuiet);
    return out.empty() ? later : later.empty() ? out : out + " " + later;
}

// One byte per read, no time between them: a slow link or a busy terminal.
std::string decodeSplit(Family family, const std::string& bytes) {
    KeyDecoder d(family, 50);
    std::string out;
    for (char c : bytes) {
        uint8_t b = static_cast<uint8_t>(c);
        d.push(&b, 1);
        std::string got = drain(d, 0);
        out += (out.empty() || got.empty() ? "" : " ") + got;
    }
    std::string later = drain(d, kLongQuiet);
    return out.empty() ? later : later.empty() ? out : out + " " + later;
}

struct DecodeCase {
    const char* name;
    Family family;
    std::string bytes;
    const char* expected;
};

constexpr Family X = Family::Xterm;
constexpr Family R = Family::Rxvt;
constexpr Family L = Family::Linux;
constexpr Family S = Family::St;

// clang-format off
const DecodeCase kCases[] = {
    // Function keys: xterm and its followers, rxvt, the Linux console, kitty's flag 1.
    {"F1 xterm", X, "\x1bOP", "00/3B"},           {"F1 rxvt", R, "\x1b[11~", "00/3B"},
    {"F1 linux", L, "\x1b[[A", "00/3B"},          {"F1 kitty", X, "\x1b[?1u\x1b[P", "kitty 00/3B"},
    {"F2 xterm", X, "\x1bOQ", "00/3C"},           {"F2 linux", L, "\x1b[[B", "00/3C"},
    {"F3 xterm", X, "\x1bOR", "00/3D"},           {"F3 rxvt", R, "\x1b[13~", "00/3D"},
    {"F4 xterm", X, "\x1bOS", "00/3E"},           {"F4 linux", L, "\x1b[[D", "00/3E"},
    {"F5", X, "\x1b[15~", "00/3F"},               {"F5 linux", L, "\x1b[[E", "00/3F"},
    {"F6", X, "\x1b[17~", "00/40"},               {"F7", X, "\x1b[18~", "00/41"},
    {"F8", X, "\x1b[19~", "00/42"},               {"F9", X, "\x1b[20~", "00/43"},
    {"F10", X, "\x1b[21~", "00/44"},              {"F11 xterm", X, "\x1b[23~", "00/85"},
    {"Shift-F8 xterm", X, "\x1b[19;2~", "00/5B"}, {"Shift-F8 rxvt", R, "\x1b[32~", "00/5B"},
    {"Shift-F8 linux", L, "\x1b[34~", "00/5B"},   {"Shift-F8 kernel map", L, "\x1b[32~", "00/5B"},
    {"F20 xterm is Shift-F8", X, "\x1b[34~", "00/5B"},
    {"F18 xterm is Shift-F6", X, "\x1b[32~", "00/59"},
    {"F20 rxvt is Shift-F10", R, "\x1b[34~", "00/5D"},
    {"Shift-F9 xterm", X, "\x1b[20;2~", "00/5C"}, {"Shift-F9 rxvt", R, "\x1b[33~", "00/5C"},
    {"Shift-F9 kernel map", L, "\x1b[33~", "00/5C"},
    {"F19 xterm is Shift-F7", X, "\x1b[33~", "00/5A"},
    {"Ctrl-F1 xterm", X, "\x1b[1;5P", "00/5E"},   {"Ctrl-F1 konsole", X, "\x1bO5P", "00/5E"},
    {"Ctrl-F1 rxvt", R, "\x1b[11^", "00/5E"},     {"Ctrl-F2 xterm", X, "\x1b[1;5Q", "00/5F"},
    {"Ctrl-F2 konsole", X, "\x1bO5Q", "00/5F"},   {"Ctrl-F2 rxvt", R, "\x1b[12^", "00/5F"},
    {"Ctrl-F5", X, "\x1b[15;5~", "00/62"},        {"Ctrl-F5 rxvt", R, "\x1b[15^", "00/62"},
    {"Ctrl-F6", X, "\x1b[17;5~", "00/63"},        {"Ctrl-F7", X, "\x1b[18;5~", "00/64"},
    {"Ctrl-F7 rxvt", R, "\x1b[18^", "00/64"},     {"Ctrl-F8", X, "\x1b[19;5~", "00/65"},
    // Cursor and editing keys in both cursor-key modes, and every family's Home and End.
    {"Up", X, "\x1b[A", "E0/48"},                 {"Up application", X, "\x1bOA", "E0/48"},
    {"Down", X, "\x1b[B", "E0/50"},               {"Down application", X, "\x1bOB", "E0/50"},
    {"Right", X, "\x1b[C", "E0/4D"},              {"Left application", X, "\x1bOD", "E0/4B"},
    {"Home xterm", X, "\x1b[H", "E0/47"},         {"Home application", X, "\x1bOH", "E0/47"},
    {"Home tmux", X, "\x1b[1~", "E0/47"},         {"Home rxvt", R, "\x1b[7~", "E0/47"},
    {"End xterm", X, "\x1b[F", "E0/4F"},          {"End application", X, "\x1bOF", "E0/4F"},
    {"End tmux", X, "\x1b[4~", "E0/4F"},          {"End rxvt", R, "\x1b[8~", "E0/4F"},
    {"PgUp", X, "\x1b[5~", "E0/49"},              {"PgDn", X, "\x1b[6~", "E0/51"},
    {"Ins", X, "\x1b[2~", "E0/52"},               {"Del", X, "\x1b[3~", "E0/53"},
    {"Ctrl-PgUp", X, "\x1b[5;5~", "E0/84"},       {"Ctrl-PgUp rxvt", R, "\x1b[5^", "E0/84"},
    {"Ctrl-PgDn", X, "\x1b[6;5~", "E0/76"},       {"Ctrl-PgDn rxvt", R, "\x1b[6^", "E0/76"},
    {"Ctrl-Left", X, "\x1b[1;5D", "E0/73"},       {"Ctrl-Left rxvt", R, "\x1bOd", "E0/73"},
    {"Ctrl-Right", X, "\x1b[1;5C", "E0/74"},      {"Ctrl-Right rxvt", R, "\x1bOc", "E0/74"},
    {"Alt-Left", X, "\x1b[1;3D", "00/9B"},        {"Shift-Up rxvt", R, "\x1b[a", "E0/48"},
    {"Shift-Tab", X, "\x1b[Z", "00/0F"},          {"Shift-Tab linux", L, "\x1b\t", "00/0F"},
    // Single bytes: Backspace, Ctrl-H, Enter in its forms, Tab, Ctrl-letters, text.
    {"Backspace", X, "\x7f", "08/0E"},            {"Ctrl-H", X, "\x08", "08/23"},
    {"Enter", X, "\r", "0D/1C"},                  {"keypad Enter in tmux", X, "\n", "0D/1C"},
    {"keypad Enter DECKPAM", X, "\x1bOM", "0D/E0"},
    // st: its editing keys with the keypad numeric (F1 and nothing elsewhere) and applied.
    {"Del st", S, "\x1b[P", "E0/53"},            {"Ins st", S, "\x1b[4h", "E0/52"},
    {"Ctrl-Del st", S, "\x1b[M", "E0/93"},       {"Ctrl-Ins st", S, "\x1b[L", "E0/92"},
    {"Shift-Del st", S, "\x1b[2K", "E0/53"},     {"Shift-End st", S, "\x1b[K", "E0/4F"},
    {"Ctrl-End st", S, "\x1b[J", "E0/75"},       {"Shift-Home st", S, "\x1b[2J", "E0/47"},
    {"Del st keypad applied", S, "\x1b[3~", "E0/53"},
    {"F1 st", S, "\x1bOP", "00/3B"},             {"Ctrl-F1 st", S, "\x1b[1;5P", "00/5E"},
    {"Shift-F1 st", S, "\x1b[1;2P", "00/54"},    {"Ins xterm is no key", X, "\x1b[4hx", "78/2D"},
    // The keypad in application mode with NumLock off (st, rxvt): its editing keys; its
    // operators as characters. The console's keypad then sends \EOP..\EOS for NumLock / * -.
    {"keypad Up", R, "\x1bOx", "E0/48"},         {"keypad Home", S, "\x1bOw", "E0/47"},
    {"keypad End", R, "\x1bOq", "E0/4F"},        {"keypad PgDn", R, "\x1bOs", "E0/51"},
    {"keypad Left", R, "\x1bOt", "E0/4B"},       {"keypad Right", R, "\x1bOv", "E0/4D"},
    {"keypad Down", R, "\x1bOr", "E0/50"},       {"keypad PgUp", R, "\x1bOy", "E0/49"},
    {"keypad Ins", R, "\x1bOp", "E0/52"},        {"keypad Del", R, "\x1bOn", "E0/53"},
    {"keypad centre", R, "\x1bOu", "00/4C"},     {"keypad plus", X, "\x1bOk", "2B/4E"},
    {"keypad star", X, "\x1bOj", "2A/37"},       {"keypad minus", X, "\x1bOm", "2D/4A"},
    {"keypad slash", X, "\x1bOo", "2F/E0"},      {"keypad comma", X, "\x1bOl", "2C/33"},
    {"st Del under another TERM", X, "\x1b[P", "E0/53"},
    {"Tab", X, "\t", "09/0F"},                    {"Ctrl-A", X, "\x01", "01/1E"},
    {"Ctrl-Q", X, "\x11", "11/10"},               {"Ctrl-Z", X, "\x1a", "1A/2C"},
    {"Ctrl-@", X, std::string(1, '\0'), "00/03"},
    {"Ctrl-]", X, "\x1d", "1D/1B"},               {"letters", X, "aA1 ", "61/1E 41/1E 31/02 20/39"},
    // kitty's flag 1 and xterm's modifyOtherKeys: the keys legacy bytes cannot tell apart.
    {"kitty Esc", X, "\x1b[27u", "1B/01"},        {"kitty Ctrl-H", X, "\x1b[104;5u", "08/23"},
    {"kitty Ctrl-Backspace", X, "\x1b[127;5u", "7F/0E"},
    {"kitty Ctrl-M", X, "\x1b[109;5u", "0D/32"},  {"kitty keypad Enter", X, "\x1b[57414u", "0D/E0"},
    {"kitty keypad 1", X, "\x1b[57400u", "31/4F"},
    {"kitty Ctrl-A", X, "\x1b[97;5u", "01/1E"},   {"kitty Alt-A", X, "\x1b[97;3u", "00/1E"},
    {"kitty Shift-Tab", X, "\x1b[9;2u", "00/0F"}, {"kitty Ctrl-Enter", X, "\x1b[13;5u", "0A/1C"},
    {"kitty alternate keys", X, "\x1b[97:65;2u", "41/1E"},
    {"kitty Caps Lock is no key", X, "\x1b[57358u", ""},
    {"modifyOtherKeys Ctrl-H", X, "\x1b[27;5;104~", "08/23"},
    {"modifyOtherKeys shifted @", X, "\x1b[27;2;64~", "40/03"},
    // Typed Unicode: stored as its CP437 byte, refused when the PC has no such character.
    {"e acute", X, "\xc3\xa9", "82/00"},          {"smiling face", X, "\xe2\x98\xba", "01/00"},
    {"light shade", X, "\xe2\x96\x91", "B0/00"},  {"xterm Alt-A is a-acute", X, "\xc3\xa1", "A0/00"},
    {"euro sign refused", X, "\xe2\x82\xac", "beep"},
    {"emoji refused", X, "\xf0\x9f\x98\x80x", "beep 78/2D"},
    {"stray continuation", X, "\x80" "a", "beep 61/1E"},
    {"overlong: the lead refused, then the byte after it", X, "\xe0\x80" "a", "beep beep 61/1E"},
    {"surrogate", X, "\xed\xa0\x80", "beep beep beep"},
    {"broken sequence", X, "\xc3" "a", "beep 61/1E"},
    {"overlong form", X, "\xc0\xaf", "beep beep"},
    // Esc followed by other keys; replies; sequences nobody asked for.
    {"Esc then a key", X, "\x1b" "a", "1B/01 61/1E"},
    {"Esc Esc", X, "\x1b\x1b", "1B/01 1B/01"},
    {"rxvt Alt-Left", R, "\x1b\x1b[D", "1B/01 E0/4B"},
    {"Alt-Backspace as Esc DEL", X, "\x1b\x7f", "00/0E"},
    {"Alt-Backspace rxvt", R, "\x1b\x7f", "00/0E"},
    {"Alt-Backspace kitty", X, "\x1b[127;3u", "00/0E"},
    {"Ctrl-F3 xterm", X, "\x1b[1;5R", "00/60"},   {"Ctrl-F4 xterm", X, "\x1b[1;5S", "00/61"},
    {"Ctrl-F9 xterm", X, "\x1b[20;5~", "00/66"},  {"Ctrl-F10 xterm", X, "\x1b[21;5~", "00/67"},
    {"Ctrl-F3 rxvt", R, "\x1b[13^", "00/60"},     {"Ctrl-F10 rxvt", R, "\x1b[21^", "00/67"},
    {"Ctrl-F9 rxvt", R, "\x1b[20^", "00/66"},     {"Shift-F1 xterm", X, "\x1b[1;2P", "00/54"},
    {"Shift-F1 rxvt is its F11", R, "\x1b[23~", "00/54"},
    {"Shift-F2 rxvt is its F12", R, "\x1b[24~", "00/55"},
    {"Shift-F1 linux", L, "\x1b[25~", "00/54"},
    {"kitty reply", X, "\x1b[?1u", "kitty"},      {"DA1 reply", X, "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", "da"},
    {"a bracketed paste is one event", X, "\x1b[200~x\x1b[201~y", "paste 79/15"},
    {"unknown final dropped", X, "\x1b[1;5Yx", "78/2D"},
    {"unknown number dropped", X, "\x1b[99~x", "78/2D"},
    {"unknown SS3 dropped", X, "\x1bO~x", "78/2D"},
    {"Linux unknown dropped", L, "\x1b[[Zx", "78/2D"},
    {"intermediate byte dropped", X, "\x1b[1 qx", "78/2D"},
    {"control byte breaks a sequence", X, "\x1b[1;\r", "0D/1C"},
    {"Esc breaks a sequence", X, "\x1b[1\x1b[A", "E0/48"},
    {"huge parameter", X, "\x1b[99999999999999999999~x", "78/2D"},
};

// The console's keypad in application mode, as another program may leave it (pcpad does not
// put it so): NumLock and / * - send what other terminals send for F1..F4.
const DecodeCase kConsoleKeypadCases[] = {
    {"console NumLock", L, "\x1bOPx", "78/2D"},  {"console keypad slash", L, "\x1bOQ", "2F/E0"},
    {"console keypad star", L, "\x1bOR", "2A/37"},
    {"console keypad minus", L, "\x1bOS", "2D/4A"},
    {"konsole Ctrl-F1 under linux", L, "\x1bO5P", "00/5E"},
};
// clang-format on

TEST(KeyDecoder, RealSequencesWholeAndSplit) {
    auto check = [](const DecodeCase& c) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeWhole(c.family, c.bytes), c.expected);
        EXPECT_EQ(decodeSplit(c.family, c.bytes), c.expected);
    };
    for (const DecodeCase& c : kCases) {
        check(c);
    }
    for (const DecodeCase& c : kConsoleKeypadCases) {
        check(c);
    }
}

// The keys that lose the text after a y: no sequence a terminal sends for another key, in the
// modes pcpad puts it in, may become one of them, whatever family TERM names.
// A character above U+007F comes with the character it was typed as, for the text to decide how
// it goes in; keys do not, nor do characters with Alt or Ctrl, nor kitty's keypad keys.
TEST(KeyDecoder, TypedCharactersKeepTheirCodePoint) {
    const struct {
        const char* name;
        const char* bytes;
        Event::Kind kind;
        uint32_t codePoint;
    } cases[] = {
        {"e acute", "\xc3\xa9", Event::Key, 0xE9},
        {"section sign, 15h", "\xc2\xa7", Event::Key, 0xA7},
        {"euro sign: refused unless the text takes it", "\xe2\x82\xac", Event::Refused, 0x20AC},
        {"emoji", "\xf0\x9f\x98\x80", Event::Refused, 0x1F600},
        {"e acute as CSI u", "\x1b[233u", Event::Key, 0xE9},
        {"Alt-e-acute as CSI u", "\x1b[233;3u", Event::Refused, 0},
        {"kitty keypad 0", "\x1b[57399u", Event::Key, 0},
        {"a letter", "a", Event::Key, 0},
        {"a broken sequence", "\xc3", Event::Refused, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder d(Family::Xterm, 50);
        d.push(reinterpret_cast<const uint8_t*>(c.bytes), strlen(c.bytes));
        Event e = d.next(kLongQuiet);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.codePoint, c.codePoint);
    }
}

TEST(KeyDecoder, NoOtherKeyBecomesAbortOrNewFile) {
    for (const DecodeCase& c : kCases) {
        std::string own = decodeWhole(c.family, c.bytes);
        for (Family f : {X, R, L, S}) {
            SCOPED_TRACE(std::string(c.name) + " in family " + std::to_string(int(f)));
            std::string got = decodeWhole(f, c.bytes);
            for (const char* losing : {"00/3B", "00/5F"}) {
                if (own.find(losing) == std::string::npos) {
                    EXPECT_EQ(got.find(losing), std::string::npos) << got;
                }
            }
        }
    }
}

TEST(KeyDecoder, LoneEscWaitsForTheDelay) {
    KeyDecoder d(Family::Xterm, 50);
    const uint8_t esc = 0x1B;
    d.push(&esc, 1);
    EXPECT_EQ(drain(d, 0), "");
    EXPECT_EQ(d.delayMs(), 50u);
    EXPECT_EQ(drain(d, 49), "");
    EXPECT_EQ(drain(d, 50), "1B/01");
    EXPECT_TRUE(d.empty());

    // The rest of a sequence arriving within the delay completes it.
    d.push(&esc, 1);
    EXPECT_EQ(drain(d, 10), "");
    const uint8_t rest[] = {'[', 'A'};
    d.push(rest, 2);
    EXPECT_EQ(drain(d, 0), "E0/48");
}

TEST(KeyDecoder, EscapeDelayComesFromTheCaller) {
    KeyDecoder d(Family::Xterm, 200);
    const uint8_t esc = 0x1B;
    d.push(&esc, 1);
    EXPECT_EQ(drain(d, 150), "");
    EXPECT_EQ(drain(d, 200), "1B/01");
}

TEST(KeyDecoder, BeginningsThatNeverEndAreGivenUp) {
    const struct {
        const char* name;
        const char* bytes;
        const char* expected;
    } cases[] = {
        {"Esc then [ typed", "\x1b[", "1B/01 5B/1A"},
        {"Esc then O typed", "\x1bO", "1B/01 4F/18"},
        {"half a sequence", "\x1b[1;5", ""},
        {"half a character", "\xe2\x98", "beep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder d(Family::Xterm, 50);
        std::string bytes = c.bytes;
        d.push(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(drain(d, 60), "");  // a sequence is given longer than a lone Esc
        EXPECT_EQ(drain(d, KeyDecoder::kSequenceTimeoutMs), c.expected);
        EXPECT_TRUE(d.empty());
    }
}

TEST(KeyDecoder, FullBufferIsDecidedWithoutWaiting) {
    KeyDecoder d(Family::Xterm, 50);
    std::vector<uint8_t> bytes(KeyDecoder::kCapacity, 'a');
    bytes.back() = 0x1B;
    d.push(bytes.data(), bytes.size());
    EXPECT_EQ(d.room(), 0u);
    size_t keys = 0;
    for (Event e = d.next(0); e.kind == Event::Key; e = d.next(0)) {
        ++keys;
    }
    EXPECT_EQ(keys, KeyDecoder::kCapacity - 1);
    EXPECT_EQ(drain(d, 50), "1B/01");
}

// Random streams made mostly of the bytes sequences are built from: however they are split
// into reads, they decode to the same events, and the decoder always ends empty.
TEST(KeyDecoder, AnySplitGivesTheSameEvents) {
    const std::string alphabet = std::string("\x1b\x1b\x1b[[O;;0123456789~u^$@ABCDHFPQRSZ?>abcd") +
                                 "\xc3\xa9\xe2\x98\xba\x80\xff\r\n\t\x7f\x08 x";
    std::mt19937 random(20261222);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        size_t length = random() % 40;
        for (size_t i = 0; i < length; ++i) {
            bytes += alphabet[random() % alphabet.size()];
        }
        std::string whole = decodeWhole(Family::Xterm, bytes);
        KeyDecoder d(Family::Xterm, 50);
        std::string split;
        for (size_t at = 0; at < bytes.size();) {
            size_t n = 1 + random() % 6;
            n = n > bytes.size() - at ? bytes.size() - at : n;
            d.push(reinterpret_cast<const uint8_t*>(bytes.data() + at), n);
            at += n;
            std::string got = drain(d, 0);
            split += (split.empty() || got.empty() ? "" : " ") + got;
        }
        std::string later = drain(d, kLongQuiet);
        split += (split.empty() || later.empty() ? "" : " ") + later;
        ASSERT_EQ(split, whole) << "round " << round;
        ASSERT_TRUE(d.empty());
    }
}

}  // namespace

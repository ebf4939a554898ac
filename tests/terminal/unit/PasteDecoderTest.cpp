// Bracketed paste in the key decoder: what a paste holds is text, never a key, whole or split
// across reads, and one event at its end; the paste's end makes keys keys again. And a paste
// typed as keys, where a reader takes it a key at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/KeyDecoder.h"

namespace {

using terminal::keys::Event;
using terminal::keys::Family;
using terminal::keys::KeyDecoder;

constexpr uint32_t kLongQuiet = 100000;
const std::string kStart = "\x1b[200~";
const std::string kEnd = "\x1b[201~";

// Typed characters as themselves ('\r' for Enter), "{F7}"-like codes for other keys, '!' for a
// refused character, "[text]" for a paste.
std::string describe(const Event& e) {
    if (e.kind == Event::Refused) {
        return "!";
    }
    if (e.kind == Event::Key && e.key.character != 0 && e.key.character != 0xE0) {
        return std::string(1, static_cast<char>(e.key.character));
    }
    if (e.kind == Event::Key) {
        char code[16];
        snprintf(code, sizeof code, "{%02X}", e.key.scan);
        return code;
    }
    return "";
}

// Every event the decoder gives now, a paste with its text.
std::string drain(KeyDecoder& d, uint32_t quietMs) {
    std::string out;
    for (;;) {
        Event e = d.next(quietMs);
        if (e.kind == Event::None) {
            return out;
        }
        if (e.kind == Event::Paste) {
            std::string text;
            d.takePaste(text);
            out += "[" + text + "]";
        } else {
            out += describe(e);
        }
    }
}

void push(KeyDecoder& d, const std::string& bytes) {
    d.push(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string decode(const std::string& bytes, bool split) {
    KeyDecoder d(Family::Xterm, 50);
    std::string out;
    if (split) {
        for (char c : bytes) {
            push(d, std::string(1, c));
            out += drain(d, 0);
        }
    } else {
        push(d, bytes);
        out += drain(d, 0);
    }
    return out + drain(d, kLongQuiet);
}

TEST(PasteDecoder, APasteIsTextOnly) {
    const struct {
        const char* name;
        std::string pasted;
        std::string typed;
    } cases[] = {
        {"plain text", "hello, world", "hello, world"},
        {"line ends as they came", "a\r\nb\nc\rd\n\ne", "a\r\nb\nc\rd\n\ne"},
        {"TAB kept, other controls dropped",
         "a\tb\x01\x03\x08\x7f\x1a"
         "c",
         "a\tbc"},
        {"F7 and F1 y: their characters do not become keys", "x\x1b[18~y\x1bOPy", "xyy"},
        {"a sequence with parameters; Esc and a character: a sequence, dropped whole",
         "1\x1b[1;5A2\x1b"
         "3\x1bz4\x1b\x01"
         "5",
         "1245"},
        {"a title set and a string command, to BEL or ST",
         "a\x1b]0;title\x07"
         "b\x1bPq\x1b\\c",
         "abc"},
        {"an end mark with parameters is no end", "a\x1b[201;5~b", "ab"},
        {"a nested start mark is dropped", "a" + kStart + "b", "ab"},
        {"UTF-8 as it came, whatever the PC has", "\xc3\xa9\xe2\x96\x91\xe2\x82\xac",
         "\xc3\xa9\xe2\x96\x91\xe2\x82\xac"},
        {"bytes of no character dropped",
         "a\xe2\x82"
         "b\xff"
         "c\xc3\xa9",
         "abc\xc3\xa9"},
    };
    for (const auto& c : cases) {
        for (bool split : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (split ? ", split" : ", whole"));
            // Keys after the paste are keys again: F7.
            EXPECT_EQ(decode(kStart + c.pasted + kEnd + "\x1b[18~", split),
                      "[" + c.typed + "]{41}");
        }
    }
}

TEST(PasteDecoder, APasteThatNeverEnds) {
    // Past the limit the rest of the paste is dropped, keys among it too, up to its end.
    KeyDecoder d(Family::Xterm, 50);
    push(d, kStart);
    std::string text(4000, 'p');
    for (size_t sent = 0; sent < KeyDecoder::kPasteLimit + 8000; sent += text.size()) {
        push(d, sent % 40000 == 0 ? "\x1b[18~" + text.substr(5) : text);
        EXPECT_EQ(drain(d, 0), "");
    }
    push(d, "\x1b[18~q" + kEnd + "\x1b[18~");
    std::string all = drain(d, 0);
    EXPECT_LE(all.size(), KeyDecoder::kPasteLimit + 2 + 4);
    EXPECT_GT(all.size(), KeyDecoder::kPasteLimit - 8000);
    EXPECT_EQ(all.substr(all.size() - 7), "pp]{41}");

    // A paste whose end never comes ends once the terminal has been quiet long enough.
    KeyDecoder quiet(Family::Xterm, 50);
    push(quiet, kStart + "abc\x1b[18~");
    EXPECT_EQ(drain(quiet, 0), "");
    quiet.quietBefore(1000);
    push(quiet, "\x1b[18~d");
    EXPECT_EQ(drain(quiet, 0), "");  // still in the paste
    quiet.quietBefore(KeyDecoder::kPasteQuietMs);
    push(quiet, "\x1b[18~x");
    EXPECT_EQ(drain(quiet, 0), "[abcd]{41}x");
}

// An end mark split on a slow link waits for its rest as long as a paste may be quiet, not the
// key time-out; one whose rest never comes ends the paste after that quiet time.
TEST(PasteDecoder, ASplitEndMarkWaitsForItsRest) {
    for (const std::string& part : {std::string("\x1b"), std::string("\x1b[2"),
                                    std::string("\x1b[20"), std::string("\x1b[201")}) {
        SCOPED_TRACE(part.substr(1));
        KeyDecoder d(Family::Xterm, 50);
        push(d, kStart + "abc" + part);
        EXPECT_EQ(drain(d, 0), "");
        EXPECT_EQ(drain(d, 1300), "");  // past the key time-out: still waiting
        EXPECT_EQ(d.delayMs(), KeyDecoder::kPasteQuietMs);
        d.quietBefore(1300);
        push(d, kEnd.substr(part.size()) + "\x1b[18~x");
        EXPECT_EQ(drain(d, 0), "[abc]{41}x");
        EXPECT_FALSE(d.pasting());

        KeyDecoder never(Family::Xterm, 50);
        push(never, kStart + "abc" + part);
        EXPECT_EQ(drain(never, 0), "");
        EXPECT_EQ(drain(never, KeyDecoder::kPasteQuietMs), "[abc]");  // the paste over
        EXPECT_FALSE(never.pasting());
        push(never, "\x1b[18~x");
        EXPECT_EQ(drain(never, 0), "{41}x");
    }
    // Another sequence begun inside a paste still has the key time-out only.
    KeyDecoder d(Family::Xterm, 50);
    push(d, kStart + "a\x1b[1;");
    EXPECT_EQ(drain(d, 0), "");
    EXPECT_EQ(d.delayMs(), KeyDecoder::kSequenceTimeoutMs);
}

// A paste typed a key at a time: a line end of any kind is one Enter, a character above U+007F
// keeps its code point, bytes of no character give nothing.
TEST(PasteDecoder, APasteTypedAsKeys) {
    const std::string text = "a\r\nb\nc\rd\t\xc3\xa9\xe2\x82\xac\xe2\x82x";
    std::string typed;
    std::vector<uint32_t> codes;
    size_t at = 0;
    while (at < text.size()) {
        Event e = terminal::keys::kNothing;
        size_t used = terminal::keys::pastedKey(reinterpret_cast<const uint8_t*>(text.data()) + at,
                                                text.size() - at, e);
        ASSERT_GT(used, 0u);
        at += used;
        typed += e.kind == Event::None ? "-" : describe(e);
        if (e.codePoint != 0) {
            codes.push_back(e.codePoint);
        }
    }
    EXPECT_EQ(typed, "a\rb\rc\rd\t\x82!-x");
    EXPECT_EQ(codes, (std::vector<uint32_t>{0xE9, 0x20AC}));
}

}  // namespace

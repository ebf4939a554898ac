// A bracketed paste: the text a terminal sends between the paste brackets, put in at the cursor
// whole or not at all, as one change.
#include "editor/TypedPaste.h"

#include "charset/Ascii.h"
#include "charset/Cp437.h"
#include "editor/Placement.h"
#include "editor/Redraw.h"

#if defined(PCPAD_UNICODE)
namespace {

constexpr uint16_t kChunk = 512;

// The paste as the text holds it: each CR LF, lone CR and lone LF a CR LF, no escape sequence
// and no other control byte but TAB; in a UTF-8 text the other bytes as they came, in a PC
// text each character as its PC byte. Fed the paste's bytes in order, it hands each byte of
// the text to `put`.
struct PasteReader {
    explicit PasteReader(bool utf8Text) : utf8(utf8Text) {}

    bool utf8;
    enum Escape : uint8_t { None, Begun, Control, String, StringEsc };
    Escape escape = None;  // where in an escape sequence the paste is
    bool heldCr = false;   // a CR came last: an LF after it is the same line end
    bool refused = false;  // a character a PC text lacks, or bytes that are no UTF-8
    uint32_t breaks = 0;
    Utf8Decoder decoder;

    // True when b is part of an escape sequence or another control, left out.
    bool leftOut(uint8_t b) {
        switch (escape) {
            case Begun: escape = b == '[' ? Control : b == ']' ? String : None; return true;
            case Control: escape = b >= 0x40 && b <= 0x7E ? None : Control; return true;
            case String: escape = b == kBell ? None : b == kEsc ? StringEsc : String; return true;
            case StringEsc: escape = None; return true;
            case None: break;
        }
        if (b == kEsc) {
            escape = Begun;
            heldCr = false;
            return true;
        }
        return (b < 0x20 && b != kTab && b != kCR && b != kLF) || b == kDelete;
    }

    template <typename Put>
    void feed(uint8_t b, Put put) {
        if (leftOut(b)) {
            return;
        }
        if (heldCr && b == kLF) {
            heldCr = false;
            return;
        }
        heldCr = b == kCR;
        if (b == kCR || b == kLF) {
            ++breaks;
            put(kCR);
            put(kLF);
            return;
        }
        if (utf8) {
            put(b);
            return;
        }
        Utf8Decoder::Step step = decoder.feed(b);
        uint8_t pc = 0;
        if (step == Utf8Decoder::Invalid) {
            refused = true;
        } else if (step == Utf8Decoder::Complete) {
            if (decoder.codePoint < 0x80) {
                put(static_cast<uint8_t>(decoder.codePoint));
            } else if (pcCharacterOf(decoder.codePoint, pc)) {
                put(pc);
            } else {
                refused = true;
            }
        }
    }

    // Runs the whole paste through feed().
    template <typename Put>
    void readAll(Put put) {
        uint8_t chunk[kChunk];
        uint32_t length = platform::pasteLength();
        for (uint32_t at = 0; at < length && !refused;) {
            uint16_t n = length - at < kChunk ? static_cast<uint16_t>(length - at) : kChunk;
            platform::copyPaste(at, chunk, n);
            for (uint16_t i = 0; i < n; ++i) {
                feed(chunk[i], put);
            }
            at += n;
        }
        refused = refused || (!utf8 && decoder.expected != 0);  // a character cut off
    }
};

}  // namespace

void PasteTyped(Editor& e) {
    TextBuffer& t = e.text;
    uint32_t length = 0;
    PasteReader count(t.utf8);
    count.readAll([&](uint8_t) { ++length; });
    if (count.refused || t.length + length > kMaxLength) {
        beep();
        return;
    }
    Offset c = e.view.cursor;
    if (length == 0 || !t.openGap(c, length)) {
        return;
    }
    uint8_t out[kChunk];
    uint16_t filled = 0;
    Offset to = c;
    PasteReader fill(t.utf8);
    fill.readAll([&](uint8_t b) {
        out[filled++] = b;
        if (filled == kChunk) {
            t.copyIn(to, out, filled);
            to = static_cast<Offset>(to + filled);
            filled = 0;
        }
    });
    t.copyIn(to, out, filled);
    // The cursor after the paste, its line as far down as the lines pasted take it.
    uint32_t row = e.view.row + count.breaks;
    place(e, static_cast<Offset>(c + length),
          static_cast<uint8_t>(row > e.screen.lastTextRow ? e.screen.lastTextRow : row));
    postRedrawAll(e);
}
#endif

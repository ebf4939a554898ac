// The text being edited: one contiguous run of at most 65,535 bytes in a 64 KiB block, and
// the line primitives. A line ends at the two bytes CR LF; no other byte breaks a line.
#pragma once

#include <stdint.h>

#include "charset/Ascii.h"
#include "charset/Characters.h"
#include "platform/Services.h"

using Offset = platform::Offset;

constexpr uint16_t kMaxLength = 65535;

class Journal;

// A position together with whether the scan that gave it found what it looked for.
struct Found {
    Offset at;
    bool found;
};

struct TextBuffer {
    platform::Segment block = 0;  // the 64 KiB area holding the bytes
    Offset length = 0;            // bytes 0..length-1 are the text
    // Names the bytes as they are now: every change of the text (of at least one byte) gives a
    // version never handed out before, so two equal versions mean the same bytes. Undo may set an
    // older one back.
    uint32_t version = 0;
    uint32_t newestVersion = 0;  // the last version handed out
    Journal* journal = nullptr;  // told of every change below before it is made; null: none

#if defined(PCPAD_UNICODE)
    // A UTF-8 text: stepped through by characters of one or more bytes and one, two or no
    // columns (see charset/Characters.h). Otherwise every byte is a character of one column.
    bool utf8 = false;
    // A UTF-8 text in which some byte above 7Fh may be (every change that can bring one says
    // so): until then it is all ASCII, one column a byte, and takes the paths of a PC text.
    bool highBytes = false;
    bool byCharacters() const { return highBytes; }
    const uint8_t* bytes() const { return platform::hostedBlockBase[block]; }
    // The n bytes at `at` were put into the block: highBytes when one of them is above 7Fh.
    void noteBytes(Offset at, uint32_t n) {
        highBytes = highBytes || (utf8 && characters::firstHigh(bytes(), at, at + n) != at + n);
    }
#endif

    uint8_t byteAt(Offset p) const { return platform::blockByte(block, p); }
    // The offset after the character at p (p < length), and where the one before p begins
    // (0 < p), never below `floor`. A CR or an LF byte is always a character of its own.
#if defined(PCPAD_UNICODE)
    Offset nextCharacter(Offset p) const {
        // An ASCII byte with no byte above 7Fh after it is a character alone: the first test.
        if (byCharacters() && (byteAt(p) >= 0x80 || (p + 1u < length && byteAt(p + 1u) >= 0x80))) {
            return static_cast<Offset>(characters::nextCharacter(bytes(), p, length));
        }
        return static_cast<Offset>(p + 1);
    }
    Offset previousCharacter(Offset p, Offset floor) const {
        if (byCharacters() && byteAt(static_cast<Offset>(p - 1)) >= 0x80) {
            return static_cast<Offset>(characters::previousCharacter(bytes(), p, floor));
        }
        return static_cast<Offset>(p - 1);
    }
#else
    static Offset nextCharacter(Offset p) { return static_cast<Offset>(p + 1); }
    static Offset previousCharacter(Offset p, Offset) { return static_cast<Offset>(p - 1); }
#endif
    // The columns the character at p takes when it starts at display column `column`, and in
    // `next` the offset after it.
    uint32_t stepAt(Offset p, uint32_t column, Offset& next) const {
        uint8_t b = byteAt(p);
#if defined(PCPAD_UNICODE)
        if (byCharacters() && (b >= 0x80 || (p + 1u < length && byteAt(p + 1u) >= 0x80))) {
            uint32_t after = 0;
            uint32_t columns = characters::step(bytes(), p, length, column, after);
            next = static_cast<Offset>(after);
            return columns;
        }
#endif
        next = static_cast<Offset>(p + 1);
        return b == kTab ? 8 - (column & 7) : 1;
    }
    void store(Offset p, uint8_t b);
    // The first / last offset in [from, to) holding b, or `to`.
    Offset findByteForward(Offset from, Offset to, uint8_t b) const {
        return platform::findByteForward(block, from, to, b);
    }
    Offset findByteBackward(Offset from, Offset to, uint8_t b) const {
        return platform::findByteBackward(block, from, to, b);
    }

    // True when a CR LF pair starts at p.
    bool breakAt(Offset p) const;

    // Makes room for n bytes at `at`, moving the tail up; fails, changing nothing, when the
    // text would pass 65,535 bytes. The n bytes at `at` are then the caller's to fill.
    bool openGap(Offset at, uint32_t n);
    // Removes n bytes at `at`; callers keep at + n <= length.
    void removeBytes(Offset at, Offset n);
    // The bytes were replaced outside these primitives (a file read in, the text emptied): a
    // version of their own for them.
    void replaced() { changed(); }
    // Copies bytes of the text out to / into near memory.
    void copyOut(uint8_t* to, Offset from, Offset n) const;
    void copyIn(Offset to, const uint8_t* from, Offset n);

    // A change made in place in several moves, which the journal takes as one: the n bytes at
    // `at` are to become m bytes, made by the calls up to endRewrite (openGap, removeBytes,
    // copyIn, moveBytes), of which the journal is told nothing more. The old bytes stay
    // readable wherever the caller has not written yet.
    void beginRewrite(Offset at, Offset n, uint32_t m);
    void endRewrite();
    // Copies n bytes of the text from `from` to `to` (the two may overlap); within a rewrite.
    void moveBytes(Offset to, Offset from, Offset n);

    // 0 for p = 0; otherwise just after the last line break lying wholly before p, or 0.
    Offset lineStart(Offset p) const;
    // The CR of the last line break lying wholly before p; 0 when there is none.
    Offset previousBreak(Offset p) const;
    // The CR of the first line break starting at or after p; not found gives `length`.
    Found findBreak(Offset p) const;
    // p + 2 when a line break starts at p, otherwise p.
    Offset skipBreak(Offset p) const;
    // The line breaks that start in at-1 <= p < at+n: the only ones that n bytes put in or taken
    // out at `at` can make or break (one starting at at+n is made of the bytes after them).
    Offset breaksAround(Offset at, Offset n) const;
    // findBreak(p) + 2; not found gives `length`.
    Found nextLineStart(Offset p) const;
    // For a line start s: the start of the line before it; 0 on the first line.
    Offset previousLineStart(Offset s) const;
    // Display column of p within its line: one per character (two for a wide one of a UTF-8
    // text), a TAB up to the next multiple of 8, and none for the CR of a line break (p on the
    // LF of a CR LF has the CR's column).
    uint32_t displayColumn(Offset p) const;

private:
    void changed() { version = ++newestVersion; }
    Journal* rewriting_ = nullptr;  // the journal, put aside for the rewrite under way
    // The column after from..to-1 shown from `column`, counting every byte but a TAB as one.
    uint32_t asciiColumns(Offset from, Offset to, uint32_t column) const;
#if defined(PCPAD_UNICODE)
    // displayColumn(p) of a UTF-8 text, whose line starts at s.
    uint32_t characterColumns(Offset s, Offset p) const;
#endif
};

// Columns a byte takes when it starts at display column `column`.
inline uint32_t columnsOf(uint8_t b, uint32_t column) { return b == kTab ? 8 - (column & 7) : 1; }

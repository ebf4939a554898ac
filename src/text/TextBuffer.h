// The text being edited: one contiguous run of at most 65,535 bytes in a 64 KiB block, and
// the line primitives. A line ends at the two bytes CR LF; no other byte breaks a line.
#pragma once

#include <stdint.h>

#include "platform/Services.h"

using Offset = platform::Offset;

constexpr uint16_t kMaxLength = 65535;
constexpr uint8_t kCR = 0x0D;
constexpr uint8_t kLF = 0x0A;
constexpr uint8_t kTab = 0x09;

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

    uint8_t byteAt(Offset p) const { return platform::blockByte(block, p); }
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
    // findBreak(p) + 2; not found gives `length`.
    Found nextLineStart(Offset p) const;
    // For a line start s: the start of the line before it; 0 on the first line.
    Offset previousLineStart(Offset s) const;
    // Display column of p within its line: one per byte, a TAB up to the next multiple of 8, and
    // none for the CR of a line break (p on the LF of a CR LF has the CR's column).
    uint32_t displayColumn(Offset p) const;

private:
    void changed() { version = ++newestVersion; }
    Journal* rewriting_ = nullptr;  // the journal, put aside for the rewrite under way
};

// Columns a byte takes when it starts at display column `column`.
inline uint32_t columnsOf(uint8_t b, uint32_t column) { return b == kTab ? 8 - (column & 7) : 1; }

// Drawing lines into cells: TABs, the long-line marker, the sideways scroll, highlighting.
#include <gtest/gtest.h>

#include <random>

#include "charset/Characters.h"
#include "display/TextArea.h"
#include "support/Harness.h"

namespace {

// Tests one drawn row against independent models of it. A text goes through drawRow onto a
// scripted machine, and the cells it leaves there are read back and compared. Plain byte texts are
// checked against a byte-by-byte model with highlighting and the offset of the next row, UTF-8
// lines against a model that lays out the whole line before cutting the visible window from it.
// Fixed tables pin single shapes, and seeded random texts cover mixtures of them. The cells belong
// to the scripted machine, so a test must read them before it prepares or draws again.
struct Drawn {
    std::string row;    // characters, trailing blanks removed
    std::string attrs;  // one letter per cell up to the row's text: n normal, r reverse, m match
    Offset next;
};

// Offsets into the text, each end exclusive. The defaults give an empty block and no match; the
// match range counts only when matchShown is set.
struct Highlight {
    Offset blockStart = 0, blockEnd = 0;
    Offset matchStart = 0, matchEnd = 0;
    bool matchShown = false;
};

// Draws the text's first row into screen row 0. The cells stay on the machine after the return, so
// callers can also inspect those beyond the trimmed row.
Drawn draw(const std::string& text, uint8_t horizontalOffset = 0, Highlight h = {}) {
    scripted::prepare(scripted::Machine{}, {});
    TextBuffer t = harness::textOf(text);
    View v;
    v.horizontalOffset = horizontalOffset;
    Block b{false, 0, h.blockStart, h.blockEnd};
    Match m{h.matchShown, h.matchStart, h.matchEnd};
    Screen s;
    Drawn d{};
    d.next = drawRow(TextArea{t, v, b, m, s}, 0, 0);
    d.row = scripted::rowText(0);
    // On an all-blank row the search gives npos, and adding 1 wraps to 0, so the whole string
    // goes.
    d.row.erase(d.row.find_last_not_of(' ') + 1);
    for (unsigned c = 0; c < 80; ++c) {
        uint8_t a = scripted::cell(0, c).attribute;
        d.attrs += a == 0x17 ? 'n' : a == 0x70 ? 'r' : a == 0xF4 ? 'm' : '?';
    }
    // Keeps at least one letter, so a row with no visible text still tells the attribute of its
    // first cell.
    d.attrs.erase(std::max(d.row.size(), size_t{1}));
    return d;
}

// A row as the plain rules give it, byte by byte: what drawRow must show for any text, offset,
// block and match.
struct Expected {
    std::vector<uint8_t> chars, attrs;
    Offset next;
};

// The hidden columns passed so far are in consumed and the shown ones in col; their sum is the
// column within the line.
Expected expectedRow(const std::string& t, uint8_t hidden, Highlight h) {
    Expected e{std::vector<uint8_t>(80, ' '), std::vector<uint8_t>(80, 0x17), 0};
    unsigned consumed = 0;
    unsigned col = 0;
    auto emit = [&](uint8_t b, size_t p) {
        if (consumed < hidden) {
            ++consumed;
            return;
        }
        uint8_t attr = 0x17;
        // The match is tested first, so it wins where it overlaps the block.
        if (h.matchShown && h.matchStart <= p && p < h.matchEnd) {
            attr = 0xF4;
        } else if (h.blockStart <= p && p < h.blockEnd) {
            attr = 0x70;
        }
        e.chars[col] = b;
        e.attrs[col] = attr;
        ++col;
    };
    auto isBreak = [&](size_t q) { return q + 1 < t.size() && t[q] == '\r' && t[q + 1] == '\n'; };
    for (size_t p = 0;;) {
        if (p >= t.size()) {
            e.next = static_cast<Offset>(t.size());
            return e;
        }
        size_t q = p++;
        auto b = static_cast<uint8_t>(t[q]);
        if (isBreak(q)) {
            // p is already past the CR, so p + 1 is the byte after the LF.
            e.next = static_cast<Offset>(p + 1);
            return e;
        }
        if (b == '\t') {
            // A TAB takes at least one column, and its stops count from the line's start, not the
            // screen's edge. With 8 hidden, the TAB in "abcdefghij\tZ" starts at consumed 8, col 2
            // and gives six blanks up to column 16, so Z lands in cell 8.
            do {
                emit(' ', q);
            } while (((consumed + col) & 7) != 0 && col < 80);
        } else {
            emit(b, q);
        }
        if (col >= 80) {
            // The row is full: the line fits if the text ends here, a CR LF follows, or a lone CR
            // is the text's last byte. Anything else puts the marker over the last cell.
            bool fits = p == t.size() || (t[p] == '\r' && (p + 1 == t.size() || t[p + 1] == '\n'));
            if (!fits) {
                e.chars[79] = 0x04;
                e.attrs[79] = 0x70;
            }
            // The next row starts after the break, however much of the line went undrawn. For 81
            // characters and a CR LF, p is 80, n stops at 81 and next is 83.
            size_t n = p;
            while (n < t.size() && !isBreak(n)) {
                ++n;
            }
            e.next = static_cast<Offset>(n < t.size() ? n + 2 : t.size());
            return e;
        }
    }
}

TEST(TextArea, RandomRowsAsThePlainRulesGiveThem) {
    std::mt19937 random(16);
    // The first 11 are the letters and blanks that plain texts draw from; sizeof less 1 keeps the
    // terminator out.
    const char kBytes[] = "abcdefgh   \t\t\r\n";
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        size_t length = random() % 3 == 0 ? 60 + random() % 200 : random() % 100;
        bool plain = random() % 3 == 0;  // letters and blanks alone: long runs to the edge
        while (text.size() < length) {
            text += !plain && random() % 8 == 0
                        ? std::string("\r\n")
                        : std::string(1, kBytes[random() % (plain ? 11 : sizeof kBytes - 1)]);
        }
        Highlight h;
        if (random() % 2 == 0) {
            // Half of the blocks start at 70 to 84, around the right edge of an unscrolled row.
            h.blockStart = static_cast<Offset>(random() % 2 == 0 ? 70 + random() % 15
                                                                 : random() % (length + 1));
            // The end may equal the start, an empty block, or lie past the text.
            h.blockEnd = static_cast<Offset>(h.blockStart + random() % 100);
        }
        if (random() % 4 == 0) {
            h.matchShown = true;
            h.matchStart = static_cast<Offset>(random() % (length + 1));
            h.matchEnd = static_cast<Offset>(h.matchStart + random() % 10);
        }
        // Offsets are 0, 8 or 16, so the hidden part ends on a TAB stop and no TAB is split by the
        // edge.
        auto offset = static_cast<uint8_t>(random() % 3 == 0 ? 8 * (random() % 3) : 0);
        SCOPED_TRACE(i);
        Drawn d = draw(text, offset, h);
        Expected e = expectedRow(text, offset, h);
        ASSERT_EQ(d.next, e.next);
        for (unsigned c = 0; c < 80; ++c) {
            ASSERT_EQ(scripted::cell(0, c).character, e.chars[c]) << c;
            ASSERT_EQ(scripted::cell(0, c).attribute, e.attrs[c]) << c;
        }
    }
}

TEST(TextArea, RowShapes) {
    const std::string l80(80, 'x');
    const struct {
        const char* name;
        std::string text;
        uint8_t horizontalOffset;
        // Compared after trailing blanks are trimmed, so a line scrolled wholly out of sight is
        // "".
        std::string row;
        Offset next;
    } cases[] = {
        {"TAB to column 8", "a\tb", 0, "a       b", 3},
        {"80 characters then a break: no marker", l80 + "\r\nz", 0, l80, 82},
        {"81 characters: marker in column 79", l80 + "y\r\nz", 0, std::string(79, 'x') + "\x04",
         83},
        {"80 characters ending the text: no marker", l80, 0, l80, 80},
        {"80 characters and a final lone CR: no marker", l80 + "\r", 0, l80, 81},
        {"offset 8 hides a short line", "abc\r\nz", 8, "", 5},
        {"offset 8 shows from the ninth column", "0123456789", 8, "89", 10},
        {"offset 8 and a TAB after the hidden part", "abcdefghij\tZ", 8, "ij      Z", 12},
        {"offset 8 and two TABs", "\t\tQ", 8, "        Q", 3},
        {"lone CR and LF show as glyphs", "a\rb\nc", 0, "a\rb\nc", 5},
        {"past a lone CR beyond the edge", l80 + "\rab\r\nz", 0, std::string(79, 'x') + "\x04", 85},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Drawn d = draw(c.text, c.horizontalOffset);
        EXPECT_EQ(d.row, c.row);
        EXPECT_EQ(d.next, c.next);
    }
}

TEST(TextArea, Highlighting) {
    Highlight block;
    block.blockStart = 2;
    block.blockEnd = 5;
    EXPECT_EQ(draw("abcdefg", 0, block).attrs, "nnrrrnn");
    // Block and match cover the same bytes here, so the result shows which one wins.
    Highlight match = block;
    match.matchShown = true;
    match.matchStart = 2;
    match.matchEnd = 5;
    EXPECT_EQ(draw("abcdefg", 0, match).attrs, "nnmmmnn");
    // Only the TAB's byte is in the block, yet all seven cells it fills, columns 1 to 7, are
    // reversed.
    Highlight tab;
    tab.blockStart = 1;
    tab.blockEnd = 2;
    EXPECT_EQ(draw("a\tb", 0, tab).attrs, "nrrrrrrrn");
    Highlight overBreak;
    // The block takes in the CR LF and the d after it, which belongs to the next row.
    overBreak.blockStart = 0;
    overBreak.blockEnd = 6;
    Drawn d = draw("abc\r\ndef", 0, overBreak);
    EXPECT_EQ(d.attrs, "rrr");
    EXPECT_EQ(scripted::cell(0, 3).attribute, 0x17);  // a line break has no cell of its own
    EXPECT_EQ(scripted::cell(0, 3).character, ' ');
}

TEST(TextArea, RowsPastTheEndAreBlankNormal) {
    scripted::prepare(scripted::Machine{}, {});
    TextBuffer t = harness::textOf("one\r\ntwo");
    View v;
    Block b;
    Match m;
    Screen s;
    drawTextArea(TextArea{t, v, b, m, s});
    EXPECT_EQ(scripted::rowText(1).substr(0, 3), "two");
    for (unsigned r = 2; r <= 23; ++r) {
        EXPECT_EQ(scripted::rowText(r), std::string(80, ' '));
        EXPECT_EQ(scripted::cell(r, 40).attribute, 0x17);
    }
}

}  // namespace

namespace {

// A UTF-8 line drawn against a reference made of the character helpers: the line's characters
// laid out in columns (a TAB to the next multiple of 8, a wide one in two, a zero-width one in
// the cell of the one before), the columns the sideways scroll hides taken off, a wide one
// that an edge cuts a mark, the long-line marker on a line that goes on. Random lines of every
// kind of character, at every offset.
struct Laid {
    platform::Glyph glyph;
    // Code points of the zero-width characters that share this cell, in text order.
    std::vector<uint32_t> marks;
};

// Works on a single line without breaks, and needs at least one column. The line is laid out in
// full first, then columns offset to offset + columns - 1 are copied out.
std::vector<Laid> reference(const std::string& line, unsigned offset, unsigned columns) {
    const auto* t = reinterpret_cast<const uint8_t*>(line.data());
    auto end = static_cast<uint32_t>(line.size());
    std::vector<Laid> virtualColumns;
    std::vector<int> starts;  // where each column's character begins in virtualColumns
    // While this is -1 there is no cell to join, so a zero-width character at the line's start is
    // dropped.
    int lastBase = -1;
    for (uint32_t p = 0; p < end;) {
        characters::Unit u = characters::unitAt(t, p, end);
        unsigned width = t[p] == '\t'  ? 8 - (virtualColumns.size() & 7)
                         : t[p] < 0x80 ? 1
                                       : characters::columnsOfUnit(t, p, u);
        if (width == 0) {
            if (lastBase >= 0) {
                virtualColumns[static_cast<size_t>(lastBase)].marks.push_back(u.codePoint);
            }
            p += u.length;
            continue;
        }
        platform::Glyph g = t[p] < 0x80 ? (t[p] == '\t' ? ' ' : t[p])
                            : u.stray   ? platform::kStrayByteGlyph | u.codePoint
                            : p == 0 && u.codePoint == characters::kByteOrderMark
                                ? platform::kByteOrderMarkGlyph
                                : platform::kUnicodeGlyph | u.codePoint;
        // Marks attach to the first column of the character, also when it is a TAB or a wide one.
        lastBase = static_cast<int>(virtualColumns.size());
        for (unsigned k = 0; k < width; ++k) {
            // A TAB from column 6 is also two columns wide, but both are blanks, hence the test
            // for it.
            bool right = width == 2 && t[p] != '\t' && k == 1;
            virtualColumns.push_back({right ? platform::kWideRightGlyph : g, {}});
            starts.push_back(lastBase);
        }
        p += u.length;
    }
    std::vector<Laid> shown(columns, Laid{' ', {}});
    for (unsigned c = 0; c < columns && offset + c < virtualColumns.size(); ++c) {
        const Laid& v = virtualColumns[offset + c];
        // A wide character is cut when its right half falls in the first shown column, or its left
        // half in the last with the right half beyond.
        bool cut = (v.glyph == platform::kWideRightGlyph && c == 0) ||
                   (c + 1 == columns && offset + c + 1 < virtualColumns.size() &&
                    virtualColumns[offset + c + 1].glyph == platform::kWideRightGlyph);
        shown[c] = cut ? Laid{platform::kCutWideGlyph, {}} : v;
        // The right half carries no marks itself, so they come from the column where the character
        // starts.
        if (cut && v.glyph == platform::kWideRightGlyph) {
            shown[c].marks = virtualColumns[static_cast<size_t>(starts[offset + c])].marks;
        }
        if (c > 0 && starts[offset + c] == starts[offset + c - 1]) {
            shown[c].marks.clear();  // only a character's first shown cell has them
        }
    }
    // Done last, so the marker replaces whatever the last column held, a cut mark and its marks
    // included. A line that ends exactly at the edge gets none.
    if (virtualColumns.size() > offset + columns) {
        shown[columns - 1] = Laid{kLongLineMarker, {}};
    }
    return shown;
}

TEST(TextArea, Utf8RowsAgreeWithTheReference) {
    const char* const kPieces[] = {"a",
                                   "Z",
                                   " ",
                                   "\t",
                                   "\xc3\xa9",
                                   "\xe2\x82\xac",
                                   "\xe6\x97\xa5",
                                   "\xf0\x9f\x98\x80",
                                   "\xcc\x81",
                                   "\xe2\x80\x8d",
                                   "\xff",
                                   "\xe2\x82",
                                   "\x01",
                                   "\xef\xbc\xa1"};
    std::mt19937 random(30);
    for (int round = 0; round < 400; ++round) {
        std::string line = round % 7 == 0 ? "\xef\xbb\xbf" : "";
        size_t pieces = random() % 120;
        for (size_t i = 0; i < pieces; ++i) {
            // No piece holds a CR or LF, so the whole line belongs to one row.
            line += kPieces[random() % (sizeof kPieces / sizeof kPieces[0])];
        }
        unsigned offset = 8 * static_cast<unsigned>(random() % 4);
        SCOPED_TRACE(::testing::Message() << "round " << round << ", offset " << offset);
        scripted::prepare(scripted::Machine{}, {});
        TextBuffer t = harness::textOf(line);
        t.utf8 = true;
        t.noteBytes(0, t.length);
        View v;
        v.horizontalOffset = static_cast<uint8_t>(offset);
        Block b{};
        Match m{};
        Screen s;
        drawRow(TextArea{t, v, b, m, s}, 0, 0);
        std::vector<Laid> want = reference(line, offset, 80);
        for (unsigned c = 0; c < 80; ++c) {
            scripted::Cell cell = scripted::cell(0, c);
            std::vector<uint32_t> marks;
            for (uint32_t mark : cell.marks) {
                // A zero is an unused slot in the cell.
                if (mark != 0) {
                    marks.push_back(mark);
                }
            }
            // A cell is expected to keep only the first three marks, while the reference collects
            // them all.
            want[c].marks.resize(std::min<size_t>(want[c].marks.size(), 3));
            ASSERT_EQ(scripted::glyphAt(0, c), want[c].glyph) << "column " << c;
            ASSERT_EQ(marks, want[c].marks) << "column " << c;
        }
    }
}

}  // namespace

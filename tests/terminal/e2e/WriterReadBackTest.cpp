// The screen writer's bytes as a real terminal emulator reads them: after any sequence of
// frames (cells changed, the text rows scrolled by some rows, the screen cleared), every
// visible cell shows the wanted glyph in the wanted colours, and the cursor is where it was
// asked to be. libvterm's own screen fills erased cells with the current background (bce);
// a second terminal on libvterm's parser and state keeps its cells here, so that erased and
// scrolled-in cells can also be filled as a terminal without bce may fill them.
#include <gtest/gtest.h>
#include <string.h>
#include <vterm.h>

#include <random>
#include <vector>

#include "charset/Cp437.h"
#include "platform/terminal/Cells.h"
#include "platform/terminal/ScreenWriter.h"

namespace {

using terminal::writer::Cell;
using terminal::writer::Colours;
using terminal::writer::Grid;
using terminal::writer::Style;

constexpr int kAnsiOfCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A cell as read back: glyph, colour indexes (-1 the default) and attributes.
struct Shown {
    uint32_t glyph;
    uint32_t mark;  // the first zero-width character with it, or 0
    int foreground;
    int background;
    bool blink;
    bool bold;
    bool reverse;
    bool unknown;   // erased where the terminal's fill is not certain, or half a wide character
    int width = 1;  // the model's cells: 2 the left column of a wide character, 0 its right
};

int colourIndex(const VTermColor& colour, bool isDefault) {
    return isDefault ? -1 : VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -2;
}

// What a wanted cell must look like on a terminal of `style`. Blanks show only their
// background (and reverse video on a monochrome one): their foreground, blink and bold are
// not seen.
void expectShown(const Shown& k, uint32_t glyph, uint8_t a, Style style, int r, int c) {
    EXPECT_FALSE(k.unknown) << r << "," << c << ": erased where the fill is not certain";
    EXPECT_EQ(k.glyph == 0 ? 0x20u : k.glyph, glyph) << r << "," << c;
    bool blank = glyph == 0x20;
    if (style.colours == Colours::Monochrome) {
        EXPECT_EQ(k.reverse, ((a >> 4) & 7) > (a & 7)) << r << "," << c;
        EXPECT_EQ(k.background, -1) << r << "," << c;
        if (!blank) {
            EXPECT_EQ(k.bold, (a & 8) != 0) << r << "," << c;
            EXPECT_EQ(k.blink, (a & 0x80) != 0) << r << "," << c;
            EXPECT_EQ(k.foreground, -1) << r << "," << c;
        }
        return;
    }
    EXPECT_FALSE(k.reverse) << r << "," << c;
    EXPECT_EQ(k.background, a == 0x07 ? -1 : kAnsiOfCga[(a >> 4) & 7]) << r << "," << c;
    if (blank) {
        return;
    }
    int foreground = kAnsiOfCga[a & 7];
    if ((a & 8) != 0 && style.colours == Colours::Sixteen) {
        foreground += 8;
    }
    EXPECT_EQ(k.foreground, a == 0x07 ? -1 : foreground) << r << "," << c;
    EXPECT_EQ(k.bold, style.colours == Colours::EightWithBold && (a & 8) != 0) << r << "," << c;
    EXPECT_EQ(k.blink, (a & 0x80) != 0) << r << "," << c;
}

// libvterm's whole terminal, its screen included.
class ScreenEmulator {
public:
    ScreenEmulator(int rows, int columns) : vt_(vterm_new(rows, columns)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
        feed("\x1b[?7l");  // as the terminal platform leaves it: no autowrap
    }
    ~ScreenEmulator() { vterm_free(vt_); }
    ScreenEmulator(const ScreenEmulator&) = delete;
    ScreenEmulator& operator=(const ScreenEmulator&) = delete;

    void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

    Shown cell(int r, int c) const {
        VTermScreenCell k;
        memset(&k, 0, sizeof k);
        vterm_screen_get_cell(screen_, VTermPos{r, c}, &k);
        return Shown{k.chars[0],
                     k.chars[0] == 0 || k.chars[0] == ~0u ? 0 : k.chars[1],
                     colourIndex(k.fg, VTERM_COLOR_IS_DEFAULT_FG(&k.fg)),
                     colourIndex(k.bg, VTERM_COLOR_IS_DEFAULT_BG(&k.bg)),
                     k.attrs.blink != 0,
                     k.attrs.bold != 0,
                     k.attrs.reverse != 0,
                     false};
    }
    VTermPos cursor() const {
        VTermPos pos;
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return pos;
    }

private:
    VTerm* vt_;
    VTermScreen* screen_;
};

// libvterm's parser and state (cursor, margins, scrolls, SGR) with cells kept here. An erase
// or a scroll in the default colours leaves default blanks; in another colour, blanks in its
// background (bce), or cells marked unknown (a terminal without bce: tmux fills them with the
// background, kitty does not).
class ModelEmulator {
public:
    ModelEmulator(int rows, int columns, bool bce)
        : vt_(vterm_new(rows, columns)),
          rows_(rows),
          columns_(columns),
          bce_(bce),
          cells_(static_cast<size_t>(rows * columns),
                 Shown{0x20, 0, -1, -1, false, false, false, false}) {
        vterm_set_utf8(vt_, 1);
        state_ = vterm_obtain_state(vt_);
        static const VTermStateCallbacks callbacks = {putGlyph, nullptr, nullptr, moveRect,
                                                      erase,    nullptr, nullptr, nullptr,
                                                      nullptr,  nullptr, nullptr};
        vterm_state_set_callbacks(state_, &callbacks, this);
        vterm_state_reset(state_, 1);
        feed("\x1b[?7l");
    }
    ~ModelEmulator() { vterm_free(vt_); }
    ModelEmulator(const ModelEmulator&) = delete;
    ModelEmulator& operator=(const ModelEmulator&) = delete;

    void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
    Shown cell(int r, int c) const { return cells_[static_cast<size_t>(r * columns_ + c)]; }
    VTermPos cursor() const {
        VTermPos pos;
        vterm_state_get_cursorpos(state_, &pos);
        return pos;
    }

private:
    Shown& at(int r, int c) { return cells_[static_cast<size_t>(r * columns_ + c)]; }

    Shown pen() const {
        VTermValue v;
        Shown p{0x20, 0, -1, -1, false, false, false, false};
        vterm_state_get_penattr(state_, VTERM_ATTR_FOREGROUND, &v);
        p.foreground = colourIndex(v.color, VTERM_COLOR_IS_DEFAULT_FG(&v.color));
        vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &v);
        p.background = colourIndex(v.color, VTERM_COLOR_IS_DEFAULT_BG(&v.color));
        vterm_state_get_penattr(state_, VTERM_ATTR_BLINK, &v);
        p.blink = v.boolean != 0;
        vterm_state_get_penattr(state_, VTERM_ATTR_BOLD, &v);
        p.bold = v.boolean != 0;
        vterm_state_get_penattr(state_, VTERM_ATTR_REVERSE, &v);
        p.reverse = v.boolean != 0;
        return p;
    }

    static int putGlyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
        auto* self = static_cast<ModelEmulator*>(user);
        Shown p = self->pen();
        p.glyph = info->chars[0];
        p.mark = info->chars[0] != 0 ? info->chars[1] : 0;
        p.width = info->width;
        self->at(pos.row, pos.col) = p;
        if (info->width == 2 && pos.col + 1 < self->columns_) {
            Shown right = p;
            right.width = 0;
            self->at(pos.row, pos.col + 1) = right;
        }
        self->breakHalves();
        return 1;
    }
    // As xterm does: a wide character that lost one of its columns (overwritten, erased,
    // moved apart by an inserted or deleted character) shows nothing certain in the other.
    void breakHalves() {
        for (int r = 0; r < rows_; ++r) {
            for (int c = 0; c < columns_; ++c) {
                Shown& k = at(r, c);
                bool leftWithout = k.width == 2 && (c + 1 == columns_ || at(r, c + 1).width != 0);
                bool rightWithout = k.width == 0 && (c == 0 || at(r, c - 1).width != 2);
                if (leftWithout || rightWithout) {
                    k.width = 1;
                    k.unknown = true;
                }
            }
        }
    }
    static int moveRect(VTermRect dest, VTermRect src, void* user) {
        auto* self = static_cast<ModelEmulator*>(user);
        std::vector<Shown> copy = self->cells_;
        for (int r = 0; r < src.end_row - src.start_row; ++r) {
            for (int c = 0; c < src.end_col - src.start_col; ++c) {
                self->at(dest.start_row + r, dest.start_col + c) = copy[static_cast<size_t>(
                    (src.start_row + r) * self->columns_ + src.start_col + c)];
            }
        }
        self->breakHalves();
        return 1;
    }
    static int erase(VTermRect rect, int, void* user) {
        auto* self = static_cast<ModelEmulator*>(user);
        Shown p = self->pen();
        Shown blank{0x20, 0, -1, -1, false, false, false, false};
        if (p.background != -1 || p.reverse) {
            blank.background = p.background;
            blank.unknown = !self->bce_ || p.reverse;
        }
        for (int r = rect.start_row; r < rect.end_row && r < self->rows_; ++r) {
            for (int c = rect.start_col; c < rect.end_col && c < self->columns_; ++c) {
                self->at(r, c) = blank;
            }
        }
        self->breakHalves();
        return 1;
    }

    VTerm* vt_;
    VTermState* state_;
    int rows_;
    int columns_;
    bool bce_;
    std::vector<Shown> cells_;
};

constexpr uint8_t kAttributes[] = {0x17, 0x70, 0xF4, 0x07, 0x1F, 0x63, 0x87};

// The next frame: the text rows (all but the last), or a run of them, scrolled now and then by
// some rows, with the rows that come in blank or written; a row's cells shifted sideways from
// a column on; then a few cells changed, or many, or none. `moved` tells the scroll made, as
// the program tells the writer (movedBy 0: none).
void nextWanted(std::mt19937& random, Grid& wanted, uint16_t textRows,
                terminal::writer::Frame& moved) {
    auto blankRowOrText = [&](uint16_t row) {
        bool text = random() % 2 == 0;
        for (uint16_t c = 0; c < wanted.columns; ++c) {
            bool letter = text && c < random() % wanted.columns;
            wanted.at(row, c) = Cell{static_cast<uint8_t>(letter ? 'a' + random() % 26 : ' '),
                                     random() % 8 == 0 ? uint8_t{0x70} : uint8_t{0x17}};
        }
    };
    if (random() % 4 == 0) {
        // All the text rows, or (a line split or joined) only some rows from one on, the rows
        // above and below them staying put.
        bool part = random() % 3 == 0;
        int first = part ? static_cast<int>(random() % static_cast<unsigned>(textRows - 1)) : 0;
        int end = part && random() % 2 == 0
                      ? first + 2 +
                            static_cast<int>(random() % static_cast<unsigned>(textRows - 1 - first))
                      : textRows;
        end = end > textRows ? textRows : end;
        int limit = end - first - 1;
        int shift = static_cast<int>(
            random() % 3 == 0 && limit > 1 ? 1 + random() % static_cast<unsigned>(limit) : 1);
        shift = random() % 2 == 0 ? shift : -shift;
        moved.movedTop = static_cast<uint16_t>(first);
        moved.movedRows = static_cast<uint16_t>(end - first);
        moved.movedBy = shift;
        Grid before = wanted;
        for (int r = first; r < end; ++r) {
            int from = r + shift;
            if (from >= first && from < end) {
                for (uint16_t c = 0; c < wanted.columns; ++c) {
                    wanted.at(static_cast<uint16_t>(r), c) =
                        before.at(static_cast<uint16_t>(from), c);
                }
            } else {
                blankRowOrText(static_cast<uint16_t>(r));
            }
        }
    }
    if (random() % 4 == 0) {
        // Characters inserted into a row or deleted from it, or the row scrolled sideways.
        auto row = static_cast<uint16_t>(random() % wanted.rows);
        auto first = static_cast<int>(random() % wanted.columns);
        int shift = 1 + static_cast<int>(random() % 10);
        shift = random() % 2 == 0 ? shift : -shift;
        Grid before = wanted;
        for (int c = first; c < wanted.columns; ++c) {
            int from = c - shift;
            Cell brought{static_cast<uint8_t>(shift > 0 ? 'a' + random() % 26 : ' '), 0x17};
            wanted.at(row, static_cast<uint16_t>(c)) =
                from >= first && from < wanted.columns ? before.at(row, static_cast<uint16_t>(from))
                                                       : brought;
        }
    }
    unsigned long changes = random() % 4 == 0 ? 40 : random() % 6;
    for (unsigned long i = 0; i < changes; ++i) {
        Cell& c = wanted.cells[random() % wanted.cells.size()];
        c.glyph = 0;
        c.character = static_cast<uint8_t>(random() % 3 == 0 ? random() % 256 : 'a' + random() % 3);
        if (random() % 4 == 0) {
            c.character = ' ';
        }
        c.attribute = kAttributes[random() % sizeof kAttributes];
    }
}

// Cells beyond the PC's put here and there: characters of one and two columns, a wide one
// with or without its right column, a lone right column, an accent as a mark, a stray byte,
// the marks for a byte-order mark and a cut wide character.
void addCharacters(std::mt19937& random, Grid& wanted) {
    constexpr platform::Glyph kGlyphs[] = {
        platform::kUnicodeGlyph | 0xE9,   platform::kUnicodeGlyph | 0x20AC,
        platform::kUnicodeGlyph | 0x65E5, platform::kUnicodeGlyph | 0x1F600,
        platform::kStrayByteGlyph | 0xE9, platform::kByteOrderMarkGlyph,
        platform::kCutWideGlyph,          platform::kWideRightGlyph,
        platform::kUnicodeGlyph | 0x0085,  // a C1 control: never sent as it is
    };
    unsigned long changes = random() % 3 == 0 ? 12 : random() % 4;
    for (unsigned long i = 0; i < changes; ++i) {
        size_t at = random() % wanted.cells.size();
        Cell& c = wanted.cells[at];
        uint8_t attribute = kAttributes[random() % sizeof kAttributes];
        c = terminal::cells::glyphCell(kGlyphs[random() % (sizeof kGlyphs / sizeof kGlyphs[0])],
                                       attribute);
        if (terminal::cells::isWide(c) && random() % 5 != 0 && (at + 1) % wanted.columns != 0) {
            wanted.cells[at + 1] = terminal::cells::glyphCell(platform::kWideRightGlyph, attribute);
        }
        if (random() % 5 == 0) {
            terminal::cells::addMark(c, 0x0301);
        }
    }
}

// What the emulator must show for a cell of a resolved row: the code point, its mark, and the
// attribute it is shown in.
uint32_t expectedGlyph(Cell want, uint32_t& mark, uint8_t& attribute) {
    char text[terminal::cells::kMostCellBytes];
    bool apart = false;
    size_t n = terminal::cells::cellText(want, true, text, apart);
    attribute = apart ? terminal::cells::reversedAttribute(want.attribute) : want.attribute;
    uint32_t points[2] = {0, 0};
    size_t count = 0;
    Utf8Decoder decoder;
    for (size_t i = 0; i < n && count < 2; ++i) {
        if (decoder.feed(static_cast<uint8_t>(text[i])) == Utf8Decoder::Complete) {
            points[count++] = decoder.codePoint;
        }
    }
    mark = points[1];
    return want.glyph == 0 ? cp437::kGlyphs[want.character] : points[0];
}

template <typename Emulator>
void expectRow(const Emulator& emulator, const Grid& wanted, Style style, int r) {
    for (int c = 0; c < wanted.columns; ++c) {
        Cell want = wanted.at(static_cast<uint16_t>(r), static_cast<uint16_t>(c));
        Shown k = emulator.cell(r, c);
        if (want.glyph == terminal::cells::kCellWideRight) {
            continue;  // the wide character's left column said it
        }
        uint32_t mark = 0;
        uint8_t attribute = 0;
        uint32_t glyph = expectedGlyph(want, mark, attribute);
        expectShown(k, glyph, attribute, style, r, c);
        EXPECT_EQ(k.mark, mark) << r << "," << c;
    }
}

// Frames written for `style` and fed to `emulator`, checked after each.
template <typename Emulator>
void checkRandomFrames(Emulator& emulator, Style style, int rows, int columns, unsigned seed,
                       bool characters = false) {
    std::mt19937 random(seed);
    Grid shown;
    shown.resize(static_cast<uint16_t>(rows), static_cast<uint16_t>(columns),
                 terminal::writer::kBlank);
    terminal::writer::TerminalState state;
    Grid wanted = shown;
    // Whether the writer is told of the scroll, and now and then told a wrong one: its own
    // draw on a separate sequence, so that the frames stay those of the seed.
    std::mt19937 telling(seed + 1);
    for (int frame = 0; frame < 400; ++frame) {
        terminal::writer::Frame f;
        nextWanted(random, wanted, static_cast<uint16_t>(rows - 1), f);
        if (characters) {
            addCharacters(random, wanted);
        }
        // As the display gives it: every row as the terminal can show it.
        Grid resolved = wanted;
        for (uint16_t r = 0; r < resolved.rows; ++r) {
            terminal::cells::resolveRow(&resolved.at(r, 0), resolved.columns, style.utf8);
        }
        unsigned told = telling() % 8;
        if (told < 3) {
            f.movedBy = 0;
        } else if (told == 3 && f.movedBy != 0) {
            f.movedBy = -f.movedBy;
        } else if (told == 4) {
            f.movedTop = 0;
            f.movedRows = static_cast<uint16_t>(rows - 1);
            f.movedBy = 1 + static_cast<int>(telling() % 3);
        }
        f.cursorRow = static_cast<uint16_t>(random() % static_cast<unsigned>(rows));
        f.cursorColumn = static_cast<uint16_t>(random() % static_cast<unsigned>(columns));
        f.visibleRows = static_cast<uint16_t>(rows);
        f.visibleColumns = static_cast<uint16_t>(columns);
        f.clearFirst = frame == 0 || random() % 50 == 0;
        f.scrollTop = 0;
        f.scrollRows = static_cast<uint16_t>(rows - 1);
        // Now and then told to paint the changed rows as they are, or which rows may differ,
        // as the display tells it: every row that does, and some that do not.
        f.repaint = telling() % 4 == 0;
        std::vector<uint8_t> mayDiffer;
        if (f.movedBy == 0 && telling() % 3 == 0) {
            for (uint16_t r = 0; r < resolved.rows; ++r) {
                bool differs = memcmp(&resolved.at(r, 0), &shown.at(r, 0),
                                      sizeof(Cell) * resolved.columns) != 0;
                mayDiffer.push_back(differs || telling() % 4 == 0 ? 1 : 0);
            }
            f.mayDiffer = mayDiffer.data();
        }
        std::string out;
        terminal::writer::writeFrame(out, shown, resolved, f, style, state);
        emulator.feed(out);
        SCOPED_TRACE(frame);
        for (int r = 0; r < rows; ++r) {
            expectRow(emulator, resolved, style, r);
        }
        EXPECT_EQ(emulator.cursor().row, f.cursorRow);
        EXPECT_EQ(emulator.cursor().col, f.cursorColumn);
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
}

Style styleOf(Colours colours, bool bce) {
    Style s;
    s.colours = colours;
    s.erasesInBackground = bce;
    return s;
}

TEST(WriterReadBack, RandomFramesShowAsWanted) {
    // libvterm's screen erases in the current background: it stands for xterm, VTE and the
    // Linux console, and a writer that does not count on that must also be right there.
    for (bool bce : {true, false}) {
        for (bool byCount : {false, true}) {
            SCOPED_TRACE(bce ? "bce" : "no bce");
            SCOPED_TRACE(byCount ? "scrolls by CSI n S and T" : "scrolls by LF and RI");
            ScreenEmulator emulator(8, 11);
            Style style = styleOf(Colours::Sixteen, bce);
            style.scrollsByCount = byCount;
            checkRandomFrames(emulator, style, 8, 11, 7);
        }
    }
}

// Rows of characters of several bytes, of two columns and with marks: every fast path, shift and
// scroll still gives the wanted screen, and no wide character is left half overwritten.
TEST(WriterReadBack, RowsOfCharactersBeyondThePcShowAsWanted) {
    terminal::cells::takeLocale(true);
    for (bool bce : {true, false}) {
        SCOPED_TRACE(bce ? "bce" : "no bce");
        for (unsigned seed : {3u, 4u, 5u}) {
            ScreenEmulator emulator(8, 11);
            checkRandomFrames(emulator, styleOf(Colours::Sixteen, bce), 8, 11, seed, true);
            ModelEmulator model(8, 11, bce);
            checkRandomFrames(model, styleOf(Colours::Sixteen, bce), 8, 11, seed, true);
        }
    }
}

TEST(WriterReadBack, ErasedCellsAsEachKindOfTerminalFillsThem) {
    const struct {
        const char* name;
        Colours colours;
        bool bce;  // the writer's belief and the model's behaviour alike
    } cases[] = {
        {"xterm", Colours::Sixteen, true},
        {"tmux, screen, kitty", Colours::Sixteen, false},
        {"the Linux console", Colours::EightWithBold, true},
        {"monochrome, bce", Colours::Monochrome, true},
        {"monochrome, no bce", Colours::Monochrome, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (unsigned seed : {1u, 2u}) {
            ModelEmulator emulator(9, 13, c.bce);
            checkRandomFrames(emulator, styleOf(c.colours, c.bce), 9, 13, seed);
        }
    }
}

}  // namespace

// The screen writer's bytes as a real terminal emulator reads them: after any sequence of
// frames, every visible cell shows the wanted glyph in the wanted colours, and the cursor is
// where it was asked to be.
#include <gtest/gtest.h>
#include <string.h>
#include <vterm.h>

#include <random>

#include "platform/terminal/Cp437.h"
#include "platform/terminal/ScreenWriter.h"

namespace {

using screen::Cell;
using screen::Grid;

constexpr int kAnsiOfCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

class Emulator {
public:
    Emulator(int rows, int columns) : vt_(vterm_new(rows, columns)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
        feed("\x1b[?7l");  // as the terminal platform leaves it: no autowrap
    }
    ~Emulator() { vterm_free(vt_); }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

    VTermScreenCell cell(int r, int c) const {
        VTermScreenCell k;
        memset(&k, 0, sizeof k);
        vterm_screen_get_cell(screen_, VTermPos{r, c}, &k);
        return k;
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

// A cell as the emulator should show it: glyph, foreground, background (-1 default), blink.
void expectShown(const Emulator& e, int r, int c, Cell want) {
    VTermScreenCell k = e.cell(r, c);
    uint32_t glyph = cp437::kGlyphs[want.character];
    EXPECT_EQ(k.chars[0] == 0 ? 0x20u : k.chars[0], glyph) << r << "," << c;
    int foreground = -1;
    int background = -1;
    if (want.attribute != 0x07) {
        foreground = kAnsiOfCga[want.attribute & 7] + ((want.attribute & 8) != 0 ? 8 : 0);
        background = kAnsiOfCga[(want.attribute >> 4) & 7];
    }
    auto index = [](const VTermColor& colour, bool isDefault) {
        return isDefault ? -1 : VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -2;
    };
    EXPECT_EQ(index(k.fg, VTERM_COLOR_IS_DEFAULT_FG(&k.fg)), foreground) << r << "," << c;
    EXPECT_EQ(index(k.bg, VTERM_COLOR_IS_DEFAULT_BG(&k.bg)), background) << r << "," << c;
    EXPECT_EQ(k.attrs.blink != 0, (want.attribute & 0x80) != 0) << r << "," << c;
}

TEST(WriterReadBack, RandomFramesShowAsWanted) {
    std::mt19937 random(7);
    const uint8_t attributes[] = {0x17, 0x70, 0xF4, 0x07, 0x1F, 0x63};
    const int rows = 6;
    const int columns = 9;
    Emulator emulator(rows, columns);
    Grid shown;
    shown.resize(rows, columns, screen::kBlank);
    screen::TerminalState state;
    Grid wanted = shown;
    for (int frame = 0; frame < 300; ++frame) {
        // Change a few cells, or many, or none.
        unsigned long changes = random() % 4 == 0 ? 40 : random() % 6;
        for (unsigned long i = 0; i < changes; ++i) {
            Cell& c = wanted.cells[random() % wanted.cells.size()];
            c.character = static_cast<uint8_t>(random() % 3 == 0 ? random() % 256 : 'a' + random() % 3);
            c.attribute = attributes[random() % sizeof attributes];
        }
        screen::Frame f;
        f.cursorRow = static_cast<uint16_t>(random() % rows);
        f.cursorColumn = static_cast<uint16_t>(random() % columns);
        f.visibleRows = rows;
        f.visibleColumns = columns;
        f.clearFirst = frame == 0 || random() % 50 == 0;
        std::string out;
        screen::writeFrame(out, shown, wanted, f, screen::Style{}, state);
        emulator.feed(out);
        SCOPED_TRACE(frame);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                expectShown(emulator, r, c, wanted.at(static_cast<uint16_t>(r), static_cast<uint16_t>(c)));
            }
        }
        EXPECT_EQ(emulator.cursor().row, f.cursorRow);
        EXPECT_EQ(emulator.cursor().col, f.cursorColumn);
        if (HasFailure()) {
            return;
        }
    }
}

}  // namespace

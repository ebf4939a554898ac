// The keys screen (Shift-F1): every key of the table in doc/keys.tsv with what it does, in
// panes of 40 columns side by side, group by group, until the next key.
#include "KeyTable.h"
#include "editor/Commands.h"

namespace {

constexpr uint8_t kPaneWidth = 40;
constexpr uint8_t kKeysWidth = 12;  // the short texts start after this, or after longer keys
constexpr uint8_t kBright = 0x08;   // the keys stand out in the text's own colours

struct Pen {
    const Screen& screen;
    uint16_t paneColumn;
    uint8_t row;
};

// Writes `text` from column c of the pane as far as the pane and the screen reach; gives the
// column after it.
uint8_t put(const Pen& pen, uint8_t c, const char* text, uint8_t attribute) {
    for (uint16_t i = 0; text[i] != '\0' && c < kPaneWidth; ++i, ++c) {
        uint32_t column = pen.paneColumn + static_cast<uint32_t>(c);
        if (column >= pen.screen.screenColumns) {
            break;
        }
        writeCell(pen.screen, pen.row, static_cast<uint8_t>(column), static_cast<uint8_t>(text[i]),
                  attribute);
    }
    return c;
}

bool sameText(const char* a, const char* b) {
    uint16_t i = 0;
    while (a[i] != '\0' && a[i] == b[i]) {
        ++i;
    }
    return a[i] == b[i];
}

// The keys of the group that starts at kKeyRows[i].
uint8_t groupSize(uint16_t i) {
    uint8_t n = 0;
    for (uint16_t k = i; k < sizeof kKeyRows / sizeof kKeyRows[0]; ++k, ++n) {
        if (!sameText(kKeyRows[k].group, kKeyRows[i].group)) {
            break;
        }
    }
    return n;
}

// On to the next pane; false when the screen has no room for it.
bool nextPane(Pen& pen) {
    pen.row = 0;
    pen.paneColumn = static_cast<uint16_t>(pen.paneColumn + kPaneWidth);
    return pen.paneColumn < pen.screen.screenColumns;
}

}  // namespace

void ShowKeys(Editor& e, uint8_t) {
    const Screen& s = e.screen;
    for (uint8_t r = 0; r <= s.lastTextRow; ++r) {
        clearToEndOfRow(s, r, 0);
    }
    uint8_t keysAttribute = static_cast<uint8_t>(s.normalAttribute | kBright);
    uint32_t rows = s.lastTextRow + 1u;
    Pen pen{s, 0, 0};
    bool room = true;
    for (uint16_t i = 0; room && i < sizeof kKeyRows / sizeof kKeyRows[0]; ++i) {
        const KeyRow& key = kKeyRows[i];
        if (i == 0 || !sameText(key.group, kKeyRows[i - 1].group)) {
            // A group goes whole into the next pane when it would not fit below.
            if (pen.row > 0 && pen.row + 1u + groupSize(i) > rows) {
                room = nextPane(pen);
            }
            uint8_t c = put(pen, 0, " ", s.reverseAttribute);
            c = put(pen, c, key.group, s.reverseAttribute);
            put(pen, c, " ", s.reverseAttribute);
            ++pen.row;
        }
        if (pen.row >= rows) {
            room = nextPane(pen);
        }
        uint8_t c = put(pen, 1, key.keys, keysAttribute);
        uint8_t briefColumn = c <= kKeysWidth + 1 ? kKeysWidth + 2 : static_cast<uint8_t>(c + 1);
        put(pen, briefColumn, key.brief, s.normalAttribute);
        ++pen.row;
    }
    setHardwareCursor(s, e.view.row, e.view.column);
    platform::readKey();  // only taken: the screen was all it was for
    postRedrawAll(e);
}

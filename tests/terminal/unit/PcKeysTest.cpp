// The PC codes a terminal's keys become, against the enhanced keyboard BIOS's own tables: the
// codes are written out here as numbers, so that a wrong name in the program's tables shows.
#include <gtest/gtest.h>

#include "platform/terminal/PcKeys.h"

namespace {

using terminal::keys::KeyCode;

// One key press and the two-byte PC code it must give. The numbers are literals, so a mistake in
// the program's own constants can't hide by appearing on both sides.
struct Expected {
    const char* name;
    // A Unicode code point, or for keypad keys the number kitty's protocol gives them, such as
    // 57414 for Enter.
    uint32_t codePoint;
    // Bits: 1 Shift, 2 Alt, 4 Ctrl. A terminal sends this sum plus one, so the 5 in "\x1b[104;5u"
    // is Ctrl, 4 here.
    uint8_t modifiers;
    uint8_t character;
    // Tells apart keys with the same character: Enter is 0D/1C, keypad Enter 0D/E0.
    uint8_t scan;
};

// clang-format off
const Expected kCharacterKeys[] = {
    {"keypad 0",           57399, 0, '0', 0x52}, {"keypad 5",        57404, 0, '5', 0x4C},
    {"keypad 9",           57408, 0, '9', 0x49}, {"keypad .",        57409, 0, '.', 0x53},
    {"keypad /",           57410, 0, '/', 0xE0}, {"keypad *",        57411, 0, '*', 0x37},
    {"keypad -",           57412, 0, '-', 0x4A}, {"keypad +",        57413, 0, '+', 0x4E},
    {"keypad Enter",       57414, 0, 0x0D, 0xE0}, {"Ctrl-keypad Enter", 57414, 4, 0x0A, 0xE0},
    {"Alt-keypad Enter",   57414, 2, 0x00, 0xA6}, {"keypad =",        57415, 0, '=', 0x0D},
    {"keypad ,",           57416, 0, ',', 0x33}, {"keypad Left",     57417, 0, 0x00, 0x4B},
    {"keypad Begin",       57427, 0, 0x00, 0x4C},
    {"Enter",              13, 0, 0x0D, 0x1C},   {"Ctrl-Enter",      13, 4, 0x0A, 0x1C},
    {"Alt-Enter",          13, 2, 0x00, 0x1C},   {"Tab",             9, 0, 0x09, 0x0F},
    {"Shift-Tab",          9, 1, 0x00, 0x0F},    {"Ctrl-Tab",        9, 4, 0x00, 0x94},
    {"Alt-Tab",            9, 2, 0x00, 0xA5},    {"Esc",             27, 0, 0x1B, 0x01},
    {"Shift-Esc",          27, 1, 0x1B, 0x01},   {"Alt-Esc",         27, 2, 0x00, 0x01},
    {"Backspace",          127, 0, 0x08, 0x0E},  {"Ctrl-Backspace",  127, 4, 0x7F, 0x0E},
    {"Alt-Backspace",      127, 2, 0x00, 0x0E},  {"Shift-a",         'a', 1, 'A', 0x1E},
    {"Ctrl-2",             '2', 4, 0x00, 0x03},  {"Ctrl-6",          '6', 4, 0x1E, 0x07},
    {"Alt-1",              '1', 2, 0x00, 0x78},  {"Alt-0",           '0', 2, 0x00, 0x81},
    {"Alt-=",              '=', 2, 0x00, 0x83},  {"blank",           ' ', 0, ' ', 0x39},
};
// clang-format on

TEST(PcKeys, CharacterKeysGiveTheBiosCodes) {
    for (const Expected& c : kCharacterKeys) {
        SCOPED_TRACE(c.name);
        // No row expects FF in either byte, so a half left unwritten fails the comparison.
        KeyCode key{0xFF, 0xFF};
        // A refused key ends the whole test here, while a wrong code below lets the later rows
        // run.
        ASSERT_TRUE(terminal::keys::characterKey(c.codePoint, c.modifiers, key));
        EXPECT_EQ(key.character, c.character);
        EXPECT_EQ(key.scan, c.scan);
    }
}

TEST(PcKeys, NamedKeysGiveTheBiosCodes) {
    using terminal::keys::Named;
    const struct {
        Named key;
        uint8_t modifiers;
        uint8_t character;
        // Shifted function keys run in sequence up to F10: Ctrl-F1 is 5E, so Ctrl-F7 is 5E + 6 =
        // 64. F12 lies outside that run, with 8A for Ctrl.
        uint8_t scan;
    } cases[] = {
        {Named::F1, 0, 0x00, 0x3B},       {Named::F10, 1, 0x00, 0x5D},
        {Named::F7, 4, 0x00, 0x64},       {Named::F4, 2, 0x00, 0x6B},
        {Named::F12, 4, 0x00, 0x8A},      {Named::Home, 0, 0xE0, 0x47},
        {Named::PgUp, 4, 0xE0, 0x84},     {Named::Left, 4, 0xE0, 0x73},
        {Named::Del, 2, 0x00, 0xA3},      {Named::Up, 4, 0xE0, 0x8D},
        {Named::ShiftTab, 0, 0x00, 0x0F},
    };
    for (const auto& c : cases) {
        // No key appears twice in the table, so its number alone identifies the failing row.
        SCOPED_TRACE(static_cast<int>(c.key));
        KeyCode key = terminal::keys::namedKey(c.key, c.modifiers);
        EXPECT_EQ(key.character, c.character);
        EXPECT_EQ(key.scan, c.scan);
    }
}

}  // namespace

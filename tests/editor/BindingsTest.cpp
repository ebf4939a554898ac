// The key table of manual/keys.tsv (the manual page and --help) against the binding table: every
// key it lists does something, and every bound key is listed.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Bindings.h"
#include "support/Harness.h"

namespace {

// The keys of keys.tsv's second column, in its own names ("Ctrl-PgUp", "Shift-F8", ...).
std::vector<std::string> listedKeys() {
    std::ifstream table(PCPAD_KEY_TABLE);
    EXPECT_TRUE(table.good()) << PCPAD_KEY_TABLE;
    std::vector<std::string> keys;
    std::string line;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        size_t first = line.find('\t');
        size_t second = line.find('\t', first + 1);
        std::stringstream names(line.substr(first + 1, second - first - 1));
        std::string name;
        while (std::getline(names, name, ',')) {
            keys.push_back(name.substr(name.find_first_not_of(' ')));
        }
    }
    return keys;
}

// A name of keys.tsv as a key of the scripted notation: "Ctrl-F1" is <C-F1>, "Backspace" <BS>,
// "Alt-Backspace" <A-BS>.
platform::KeyCode codeOf(std::string name) {
    std::string prefix;
    for (auto [from, to] :
         {std::pair{"Ctrl-", "C-"}, std::pair{"Shift-", "S-"}, std::pair{"Alt-", "A-"}}) {
        if (name.rfind(from, 0) == 0) {
            prefix = to;
            name = name.substr(std::string(from).size());
        }
    }
    if (name == "Backspace") {
        name = "BS";
    }
    name = prefix + name;
    std::vector<scripted::ScriptItem> items = scripted::parseKeys("<" + name + ">");
    EXPECT_EQ(items.size(), 1u) << name;
    return items.empty() ? platform::KeyCode{0, 0} : items[0].key;
}

// What the key loop hands to the binding table: character 00h, or E0h with a scan code.
bool extended(platform::KeyCode key) {
    return key.character == 0x00 || (key.character == 0xE0 && key.scan != 0x00);
}

TEST(Bindings, TheKeyTableListsExactlyTheBoundKeys) {
    const Bindings& bindings = keyBindings();
    std::set<unsigned> bound;
    for (unsigned slot = 0; slot < kBindingSlots; ++slot) {
        if (bindings.slots[slot] != nullptr) {
            bound.insert(kFirstBoundScan + slot);
        }
    }
    for (const ScanBinding& other : bindings.others) {
        ASSERT_NE(other.command, nullptr);
        EXPECT_TRUE(bound.insert(other.scan).second) << "bound twice: " << other.scan;
    }
    // The keys the loop gives to TypeChar and Backspace, outside the table.
    const std::set<std::string> kTyped = {"any character", "Enter", "Backspace"};
    std::set<unsigned> listed;
    std::set<std::string> typed;
    for (const std::string& name : listedKeys()) {
        if (name == "any character") {
            typed.insert(name);
            continue;
        }
        platform::KeyCode key = codeOf(name);
        if (!extended(key)) {
            typed.insert(name);
        } else {
            EXPECT_TRUE(listed.insert(key.scan).second) << name << " is listed twice";
        }
    }
    EXPECT_EQ(listed, bound);
    EXPECT_EQ(typed, kTyped);
    // The hosted events are no keys of the table, but bound all the same.
    EXPECT_NE(bindings.resize, nullptr);
    EXPECT_NE(bindings.hangUp, nullptr);
}

TEST(Bindings, TheTypedKeysOfTheTableWork) {
    harness::TempFolder folder;
    harness::Run run = harness::edit("", "ab<Enter>cd<BS>e");
    EXPECT_EQ(run.text(), "ab\r\nce");
}

}  // namespace

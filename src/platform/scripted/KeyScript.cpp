// The key-script notation of the scripted platform: named keys, repeats, pauses, breaks and
// resizes, turned into the items the platform hands out.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/scripted/Scripted.h"

namespace scripted {

// Walks the script once. A character outside angle brackets becomes a token with an empty name,
// which is how parseKeys tells it from a named key; a name in brackets becomes a token with the
// character '\0'. So "a<3xUp>" gives {'a', "", 1} and {'\0', "Up", 3}. Names are not checked here,
// only that each '<' is closed.
std::vector<ScriptToken> tokenizeKeys(std::string_view script) {
    std::vector<ScriptToken> tokens;
    for (size_t i = 0; i < script.size();) {
        if (script[i] != '<') {
            tokens.push_back({script[i++], "", 1});
            continue;
        }
        size_t close = script.find('>', i);
        if (close == std::string_view::npos) {
            std::fprintf(stderr, "unterminated key name: %.*s\n",
                         static_cast<int>(script.size() - i), script.data() + i);
            std::abort();
        }
        std::string name(script.substr(i + 1, close - i - 1));
        i = close + 1;
        unsigned repeat = 1;
        // A count is taken only from a name that starts with a digit and has an 'x' further on.
        // That keeps "x1B" (its x comes first) and "resize:80x25" (it starts with a letter) whole.
        // As the first x ends the count, "2xx1B" is the key "x1B" twice.
        size_t x = name.find('x');
        if (x != std::string::npos && x > 0 && name[0] >= '0' && name[0] <= '9') {
            repeat = static_cast<unsigned>(std::stoul(name.substr(0, x)));
            name = name.substr(x + 1);
        }
        tokens.push_back({'\0', name, repeat});
    }
    return tokens;
}

namespace {

// The scan code a plain character of a script comes with (the key 1's): the editor reads only
// the character of a typed key.
constexpr uint8_t kScanOfCharacters = 0x02;

struct NamedKey {
    std::string name;
    platform::KeyCode key;
};

// Every named key of the notation, each name and each code once.
std::vector<NamedKey> makeNamedKeys() {
    using namespace platform;  // the names of the keys
    std::vector<NamedKey> keys;
    // The ten scan codes of each group run on from that of its F1, so f = 9 gives "F10" with
    // kScanF1 + 9.
    for (uint8_t f = 0; f < 10; ++f) {
        std::string n = std::to_string(f + 1);
        keys.push_back({"F" + n, {kExtendedCharacter, static_cast<uint8_t>(kScanF1 + f)}});
        keys.push_back({"S-F" + n, {kExtendedCharacter, static_cast<uint8_t>(kScanShiftF1 + f)}});
        keys.push_back({"C-F" + n, {kExtendedCharacter, static_cast<uint8_t>(kScanCtrlF1 + f)}});
    }
    const struct {
        const char* name;
        uint8_t scan;
    } gray[] = {{"Home", kScanHome},       {"Up", kScanUp},
                {"PgUp", kScanPgUp},       {"Left", kScanLeft},
                {"Right", kScanRight},     {"End", kScanEnd},
                {"Down", kScanDown},       {"PgDn", kScanPgDn},
                {"Ins", kScanIns},         {"Del", kScanDel},
                {"C-PgUp", kScanCtrlPgUp}, {"C-PgDn", kScanCtrlPgDn},
                {"C-Left", kScanCtrlLeft}, {"C-Right", kScanCtrlRight},
                {"C-Home", kScanCtrlHome}, {"C-End", kScanCtrlEnd}};
    for (const auto& g : gray) {
        keys.push_back({g.name, {kGrayCharacter, g.scan}});
    }
    // "lt" is how a script writes a '<', since a bare one opens a name.
    keys.insert(keys.end(), {{"Enter", kEnterKey.plain},
                             {"KpEnter", kKeyKeypadEnter},
                             {"Tab", kTabKey.plain},
                             {"Esc", kEscKey.plain},
                             {"BS", kBackspaceKey.plain},
                             {"C-BS", kBackspaceKey.ctrl},
                             {"A-BS", kBackspaceKey.alt},
                             {"lt", {'<', scanOfCharacter('<')}}});
    // '@' is the character before 'A', so C-A becomes 1 and C-Z 26. C-I becomes 9, the ASCII tab,
    // so the scan code has to be right as well to keep it apart from Tab.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        keys.push_back(
            {std::string("C-") + letter,
             {static_cast<uint8_t>(letter - '@'), scanOfCharacter(static_cast<uint8_t>(letter))}});
    }
    return keys;
}

// Built at the first call and kept until the program ends, which is what lets nameOfKey hand out
// pointers into its strings.
const std::vector<NamedKey>& namedKeys() {
    static const std::vector<NamedKey> keys = makeNamedKeys();
    return keys;
}

}  // namespace

// The match is exact, case included. An unknown name leaves `key` as it was.
bool keyOfName(std::string_view name, platform::KeyCode& key) {
    for (const NamedKey& k : namedKeys()) {
        if (k.name == name) {
            key = k.key;
            return true;
        }
    }
    return false;
}

// Character and scan code must both match. Null for a key without a name; otherwise the text
// belongs to the table and must not be freed.
const char* nameOfKey(platform::KeyCode key) {
    for (const NamedKey& k : namedKeys()) {
        if (k.key.character == key.character && k.key.scan == key.scan) {
            return k.name.c_str();
        }
    }
    return nullptr;
}

// The fixed names and prefixes are tried first and the table of keys last, where the lookup itself
// fills item.key. A name that fits none of them aborts the program, while a number that cannot be
// read makes std::stoul throw.
std::vector<ScriptItem> parseKeys(std::string_view script) {
    std::vector<ScriptItem> items;
    for (const ScriptToken& token : tokenizeKeys(script)) {
        if (token.name.empty()) {
            // A CR is the Enter key.
            uint8_t ch = static_cast<uint8_t>(token.character);
            ScriptItem typed{};
            typed.kind = ScriptItem::Key;
            typed.key = {ch, ch == '\r' ? platform::kScanEnter : kScanOfCharacters};
            items.push_back(typed);
            continue;
        }
        const std::string& name = token.name;
        ScriptItem item{};
        item.kind = ScriptItem::Key;
        if (name == "pause") {
            item.kind = ScriptItem::Pause;
        } else if (name == "break") {
            item.kind = ScriptItem::Break;
        } else if (name.rfind("resize:", 0) == 0) {
            // 7 is the length of "resize:". In "resize:100x30" the x is at 10, so the columns are
            // the three characters from 7 on, and the rows are what follows the x.
            size_t by = name.find('x', 7);
            item.key = {0, platform::kResizeScan};
            // Marks an event of the host. takeKey asks for this flag as well as the scan code, so
            // a key written as "k00:.." with the same scan code is not taken for the event.
            item.hosted = true;
            item.resizeColumns = static_cast<uint16_t>(std::stoul(name.substr(7, by - 7)));
            item.resizeRows = static_cast<uint8_t>(std::stoul(name.substr(by + 1)));
        } else if (name.rfind("U+", 0) == 0) {
            item.key = {0, platform::kCharacterScan};
            item.hosted = true;
            item.codePoint = static_cast<uint32_t>(std::stoul(name.substr(2), nullptr, 16));
        } else if (name.rfind("paste:", 0) == 0) {
            item.key = {0, platform::kPasteScan};
            item.hosted = true;
            // The text cannot hold a '>', because the tokenizer ends the name at the first one.
            item.paste = name.substr(6);
        } else if (name == "hangup") {
            item.key = {0, platform::kHangUpScan};
            item.hosted = true;
        } else if (name.size() == 3 && name[0] == 'x') {
            item.key = {static_cast<uint8_t>(std::stoul(name.substr(1), nullptr, 16)), 0};
        } else if (name.size() == 6 && name[0] == 'k' && name[3] == ':') {
            // Character first, then scan code, both as two hex digits: "k1B:01" is character 1Bh
            // with scan code 01h.
            item.key = {static_cast<uint8_t>(std::stoul(name.substr(1, 2), nullptr, 16)),
                        static_cast<uint8_t>(std::stoul(name.substr(4, 2), nullptr, 16))};
        } else if (!keyOfName(name, item.key)) {
            std::fprintf(stderr, "unknown key <%s>\n", name.c_str());
            std::abort();
        }
        // Pauses, breaks and events repeat just as keys do, and a count of 0 adds nothing.
        items.insert(items.end(), token.repeat, item);
    }
    return items;
}

}  // namespace scripted

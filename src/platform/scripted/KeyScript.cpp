// The key-script notation of the scripted platform: named keys, repeats, pauses, breaks and
// resizes, turned into the items the platform hands out.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/scripted/Scripted.h"

namespace scripted {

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
        size_t x = name.find('x');
        if (x != std::string::npos && x > 0 && name[0] >= '0' && name[0] <= '9') {
            repeat = static_cast<unsigned>(std::stoul(name.substr(0, x)));
            name = name.substr(x + 1);
        }
        tokens.push_back({'\0', name, repeat});
    }
    return tokens;
}

std::vector<ScriptItem> parseKeys(std::string_view script) {
    using platform::KeyCode;
    static const std::map<std::string, KeyCode> kNamed = [] {
        std::map<std::string, KeyCode> m;
        for (int f = 1; f <= 10; ++f) {
            m["F" + std::to_string(f)] = {0, static_cast<uint8_t>(0x3A + f)};
            m["S-F" + std::to_string(f)] = {0, static_cast<uint8_t>(0x53 + f)};
            m["C-F" + std::to_string(f)] = {0, static_cast<uint8_t>(0x5D + f)};
        }
        const struct {
            const char* name;
            uint8_t scan;
        } grey[] = {{"Home", 0x47},   {"Up", 0x48},      {"PgUp", 0x49},   {"Left", 0x4B},
                    {"Right", 0x4D},  {"End", 0x4F},     {"Down", 0x50},   {"PgDn", 0x51},
                    {"Ins", 0x52},    {"Del", 0x53},     {"C-PgUp", 0x84}, {"C-PgDn", 0x76},
                    {"C-Left", 0x73}, {"C-Right", 0x74}, {"C-Home", 0x77}, {"C-End", 0x75}};
        for (const auto& g : grey) {
            m[g.name] = {0xE0, g.scan};
        }
        m["Enter"] = {0x0D, 0x1C};
        m["KpEnter"] = {0x0D, 0xE0};
        m["Tab"] = {0x09, 0x0F};
        m["Esc"] = {0x1B, 0x01};
        m["BS"] = {0x08, 0x0E};
        m["C-BS"] = {0x7F, 0x0E};
        m["A-BS"] = {0x00, 0x0E};
        m["lt"] = {'<', 0x33};
        const char* letters = "QWERTYUIOPASDFGHJKLZXCVBNM";
        const uint8_t scans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                                 0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
                                 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
        for (int i = 0; i < 26; ++i) {
            m[std::string("C-") + letters[i]] = {static_cast<uint8_t>(letters[i] - '@'), scans[i]};
        }
        return m;
    }();
    std::vector<ScriptItem> items;
    for (const ScriptToken& token : tokenizeKeys(script)) {
        if (token.name.empty()) {
            uint8_t ch = static_cast<uint8_t>(token.character);
            items.push_back({ScriptItem::Key, {ch, ch == '\r' ? uint8_t{0x1C} : uint8_t{0x02}}});
            continue;
        }
        const std::string& name = token.name;
        ScriptItem item{ScriptItem::Key, {0, 0}};
        if (name == "pause") {
            item.kind = ScriptItem::Pause;
        } else if (name == "break") {
            item.kind = ScriptItem::Break;
        } else if (name.rfind("resize:", 0) == 0) {
            size_t by = name.find('x', 7);
            item.key = {0, platform::kResizeScan};
            item.hosted = true;
            item.resizeColumns = static_cast<uint16_t>(std::stoul(name.substr(7, by - 7)));
            item.resizeRows = static_cast<uint8_t>(std::stoul(name.substr(by + 1)));
        } else if (name == "hangup") {
            item.key = {0, platform::kHangUpScan};
            item.hosted = true;
        } else if (name.size() == 3 && name[0] == 'x') {
            item.key = {static_cast<uint8_t>(std::stoul(name.substr(1), nullptr, 16)), 0};
        } else if (name.size() == 6 && name[0] == 'k' && name[3] == ':') {
            item.key = {static_cast<uint8_t>(std::stoul(name.substr(1, 2), nullptr, 16)),
                        static_cast<uint8_t>(std::stoul(name.substr(4, 2), nullptr, 16))};
        } else {
            auto found = kNamed.find(name);
            if (found == kNamed.end()) {
                std::fprintf(stderr, "unknown key <%s>\n", name.c_str());
                std::abort();
            }
            item.key = found->second;
        }
        items.insert(items.end(), token.repeat, item);
    }
    return items;
}

}  // namespace scripted

// What each terminal family sends for each key of the editor's key table.
#include "TerminalKeys.h"

#include <cstdlib>
#include <map>

#include "platform/scripted/Scripted.h"

namespace e2e {
namespace {

// name -> bytes; a family's table overrides the common one.
using Table = std::map<std::string, std::string>;

// The xterm encodings, used whenever a family has no entry of its own. A modifier is a number
// before the final character, 2 for Shift and 5 for Ctrl: F8 is ESC[19~, S-F8 ESC[19;2~. "lt" is
// here because a bare < opens a key name in a script.
const Table& common() {
    static const Table t = {
        {"F5", "\x1b[15~"},      {"F6", "\x1b[17~"},      {"F7", "\x1b[18~"},
        {"F8", "\x1b[19~"},      {"F9", "\x1b[20~"},      {"F10", "\x1b[21~"},
        {"S-F8", "\x1b[19;2~"},  {"C-F1", "\x1b[1;5P"},   {"C-F2", "\x1b[1;5Q"},
        {"C-F5", "\x1b[15;5~"},  {"C-F6", "\x1b[17;5~"},  {"C-F7", "\x1b[18;5~"},
        {"C-F8", "\x1b[19;5~"},  {"Up", "\x1b[A"},        {"Down", "\x1b[B"},
        {"Right", "\x1b[C"},     {"Left", "\x1b[D"},      {"Home", "\x1b[H"},
        {"End", "\x1b[F"},       {"PgUp", "\x1b[5~"},     {"PgDn", "\x1b[6~"},
        {"Ins", "\x1b[2~"},      {"Del", "\x1b[3~"},      {"C-PgUp", "\x1b[5;5~"},
        {"C-PgDn", "\x1b[6;5~"}, {"C-Left", "\x1b[1;5D"}, {"C-Right", "\x1b[1;5C"},
        {"Enter", "\r"},         {"Tab", "\t"},           {"Esc", "\x1b"},
        {"BS", "\x7f"},          {"F1", "\x1bOP"},        {"F2", "\x1bOQ"},
        {"F3", "\x1bOR"},        {"F4", "\x1bOS"},        {"lt", "<"},
        {"C-F3", "\x1b[1;5R"},   {"C-F4", "\x1b[1;5S"},   {"C-F9", "\x1b[20;5~"},
        {"C-F10", "\x1b[21;5~"}, {"S-F1", "\x1b[1;2P"},   {"A-BS", "\x1b\x7f"},
        {"S-F9", "\x1b[20;2~"},
    };
    return t;
}

// Gives just the keys in which a family differs from common(); for plain xterm that is an empty
// table. The tables are static, so the returned references stay valid.
const Table& family(Encoding encoding) {
    static const Table none;
    // Cursor-key mode changes these six keys when pressed alone. C-Left and C-Right are left out
    // and keep their common form.
    static const Table application = {
        {"Up", "\x1bOA"},   {"Down", "\x1bOB"}, {"Right", "\x1bOC"},
        {"Left", "\x1bOD"}, {"Home", "\x1bOH"}, {"End", "\x1bOF"},
    };
    static const Table linuxConsole = {
        {"F1", "\x1b[[A"},   {"F2", "\x1b[[B"},  {"F3", "\x1b[[C"},
        {"F4", "\x1b[[D"},   {"F5", "\x1b[[E"},  {"S-F8", "\x1b[34~"},
        {"Home", "\x1b[1~"}, {"End", "\x1b[4~"}, {"S-F1", "\x1b[25~"},
    };
    // Ctrl is shown by the final character instead of a number: F5 ends in ~ as ESC[15~, C-F5 in ^
    // as ESC[15^.
    static const Table rxvt = {
        {"F1", "\x1b[11~"},    {"F2", "\x1b[12~"},    {"F3", "\x1b[13~"},    {"F4", "\x1b[14~"},
        {"S-F8", "\x1b[32~"},  {"C-F1", "\x1b[11^"},  {"C-F2", "\x1b[12^"},  {"C-F5", "\x1b[15^"},
        {"C-F6", "\x1b[17^"},  {"C-F7", "\x1b[18^"},  {"C-F8", "\x1b[19^"},  {"Home", "\x1b[7~"},
        {"End", "\x1b[8~"},    {"C-PgUp", "\x1b[5^"}, {"C-PgDn", "\x1b[6^"}, {"C-Left", "\x1bOd"},
        {"C-Right", "\x1bOc"}, {"C-F3", "\x1b[13^"},  {"C-F4", "\x1b[14^"},  {"C-F9", "\x1b[20^"},
        {"C-F10", "\x1b[21^"}, {"S-F1", "\x1b[23~"},  {"S-F9", "\x1b[33~"},
    };
    switch (encoding) {
        case Encoding::XtermApplication: return application;
        case Encoding::Linux: return linuxConsole;
        case Encoding::Rxvt: return rxvt;
        default: return none;
    }
}

// Tries computed names first, then the family's table, then the common one, so a family's entry
// wins over the common one.
std::string named(const std::string& name, Encoding encoding) {
    // A control character is its letter minus 40h: C-X is 58h - 40h = 18h. The length check keeps
    // names such as C-F1 out, which are looked up in the tables.
    if (name.size() == 3 && name[0] == 'C' && name[1] == '-' && name[2] >= 'A' && name[2] <= 'Z') {
        return std::string(1, static_cast<char>(name[2] - '@'));
    }
    // x and two hex digits name a raw byte, so xe9 becomes the single byte E9h.
    if (name.size() == 3 && name[0] == 'x') {
        return std::string(1, static_cast<char>(std::strtoul(name.c_str() + 1, nullptr, 16)));
    }
    const Table& own = family(encoding);
    auto found = own.find(name);
    if (found != own.end()) {
        return found->second;
    }
    found = common().find(name);
    if (found != common().end()) {
        return found->second;
    }
    std::abort();  // a key this table does not know: the test is wrong
}

}  // namespace

// Keeps the keys as separate strings in script order: "ab<3xDown>" gives five entries. Joined
// together, a lone Esc could no longer be told from the start of the next key's sequence.
std::vector<std::string> keyBytes(const std::string& script, Encoding encoding) {
    std::vector<std::string> keys;
    for (const scripted::ScriptToken& token : scripted::tokenizeKeys(script)) {
        if (token.name.empty()) {
            keys.emplace_back(1, token.character);
        } else if (token.name != "pause") {
            // A repeat count becomes that many equal entries, so a caller sends them like keys
            // typed one after another.
            keys.insert(keys.end(), token.repeat, named(token.name, encoding));
        }
    }
    return keys;
}

// Both xterm encodings share one name, since application mode is a state of the same terminal and
// not a type of its own.
const char* termFor(Encoding encoding) {
    switch (encoding) {
        case Encoding::Linux: return "linux";
        case Encoding::Rxvt: return "rxvt-unicode-256color";
        default: return "xterm-256color";
    }
}

}  // namespace e2e

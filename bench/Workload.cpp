// The text the scenarios open, the editors they run with their own save keys, the files.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Scenarios.h"

namespace bench {

std::string benchText(size_t size, int& lines) {
    std::string text;
    unsigned x = 12345;
    auto rnd = [&x](unsigned n) {
        x = x * 1103515245u + 12345u;
        return (x >> 16) % n;
    };
    // PCPAD_BENCH_TEXT=mixed: a UTF-8 text of the same lines in columns, about one letter in
    // eight an accent, a euro sign or a wide CJK character. Its lines are the ASCII text's, the
    // same columns and the same spaces, with letters replaced through a generator of their own
    // (a wide character takes the place of two letters): the keys meet lines laid out alike.
    const char* kind = std::getenv("PCPAD_BENCH_TEXT");
    bool mixed = kind != nullptr && std::string(kind) == "mixed";
    unsigned y = 54321;
    auto other = [&y](unsigned n) {
        y = y * 1103515245u + 12345u;
        return (y >> 16) % n;
    };
    const char* const kOthers[] = {"\xc3\xa9", "\xe2\x82\xac", "\xe6\x97\xa5"};
    lines = 0;
    while (text.size() < size) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "L%04d ", lines + 1);
        std::string ascii = tag;
        size_t length = 10 + rnd(70);
        while (ascii.size() < length) {
            ascii += rnd(6) == 0 ? ' ' : static_cast<char>('a' + rnd(26));
        }
        std::string line = mixed ? std::string(tag) : ascii;
        for (size_t i = line.size(); mixed && i < ascii.size(); ++i) {
            unsigned pick = ascii[i] == ' ' ? 8 : other(24);
            bool twoLetters = i + 1 < ascii.size() && ascii[i + 1] != ' ';
            if (pick == 2 && !twoLetters) {
                pick = 0;
            }
            if (pick < 3) {
                line += kOthers[pick];
                i += pick == 2 ? 1 : 0;
            } else {
                line += ascii[i];
            }
        }
        line += "\r\n";
        if (text.size() + line.size() > size) {
            // The last line takes what is left (at least 12 bytes stay for it).
            size_t room = size - text.size();
            if (room < 14) {
                text.replace(text.size() - 2, 2, std::string(room, 'z') + "\r\n");
                break;
            }
            // Cut between characters, so that a mixed text stays UTF-8; letters make up the rest.
            size_t keep = room - 2;
            while (keep > 0 && (static_cast<unsigned char>(line[keep]) & 0xC0) == 0x80) {
                --keep;
            }
            line = line.substr(0, keep) + std::string(room - 2 - keep, 'z') + "\r\n";
        }
        text += line;
        ++lines;
    }
    return text;
}

// The format must stay the same as in benchText, or the tag would not be found on a screen.
std::string tagOf(int line) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "L%04d ", line);
    return tag;
}

std::string replaceText(int count, const std::string& word) {
    std::string text;
    for (int line = 1; line <= count; ++line) {
        text += tagOf(line) + "the " + word + " of this line.\r\n";
    }
    return text;
}

// ---- The editors -----------------------------------------------------------------------

std::vector<EditorUnderTest> allEditors(const std::string& pcpad) {
    return {
        {"pcpad", pcpad, false,
         [](Session& s) {
             pty::key(s, static_cast<VTermKey>(VTERM_KEY_FUNCTION(7)), VTERM_MOD_CTRL);
             pty::key(s, VTERM_KEY_ENTER);
         },
         [](Session& s, const std::string& from, const std::string& to) {
             pty::key(s, static_cast<VTermKey>(VTERM_KEY_FUNCTION(9)), VTERM_MOD_SHIFT);
             pty::text(s, from);
             pty::key(s, VTERM_KEY_ENTER);
             pty::text(s, to);
             pty::key(s, VTERM_KEY_ENTER);
             pty::text(s, "y");
         },
         "* replaced"},
        // nano: ^\ asks for both texts, then A answers "all" at the first occurrence.
        {"nano", "nano", false, [](Session& s) { pty::ctrl(s, 's'); },
         [](Session& s, const std::string& from, const std::string& to) {
             pty::ctrl(s, '\\');
             pty::text(s, from);
             pty::key(s, VTERM_KEY_ENTER);
             pty::text(s, to);
             pty::key(s, VTERM_KEY_ENTER);
             pty::text(s, "a");
         },
         "Replaced * occurrences"},
        {"vim", "vim", true,
         [](Session& s) {
             pty::text(s, ":w");
             pty::key(s, VTERM_KEY_ENTER);
         },
         [](Session& s, const std::string& from, const std::string& to) {
             pty::text(s, ":%s/" + from + "/" + to + "/g");
             pty::key(s, VTERM_KEY_ENTER);
         },
         "* substitutions"},
        // mg: M-% (query-replace), then ! replaces the rest without asking.
        {"mg", "mg", false,
         [](Session& s) {
             pty::ctrl(s, 'x');
             pty::ctrl(s, 's');
         },
         [](Session& s, const std::string& from, const std::string& to) {
             pty::key(s, VTERM_KEY_ESCAPE);
             pty::text(s, "%");
             pty::text(s, from);
             pty::key(s, VTERM_KEY_ENTER);
             pty::text(s, to);
             pty::key(s, VTERM_KEY_ENTER);
             pty::text(s, "!");
         },
         "Replaced * occurrences"},
        {"micro", "micro", false, [](Session& s) { pty::ctrl(s, 's'); },
         [](Session& s, const std::string& from, const std::string& to) {
             pty::ctrl(s, 'e');
             pty::text(s, "replaceall " + from + " " + to);
             pty::key(s, VTERM_KEY_ENTER);
         },
         "Replaced * occurrences"},
        {"ne", "ne", false, [](Session& s) { pty::ctrl(s, 's'); }, nullptr, ""},
    };
}

// Binary mode keeps each CR LF as it is on disk. A file that cannot be opened gives an empty
// string, as an empty one does.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void writeWhole(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string dumpFolder;
Measure measure = Measure::Cpu;

}  // namespace bench

// The scripts' texts and keys, from a seed.
#include "RandomScripts.h"

#include <vector>

namespace differential {

const char kMergeText[] = "merged one\r\nmerged two line\r\n";

namespace {

// A small generator of our own, so that a seed gives the same script everywhere.
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    unsigned below(unsigned n) { return next() % n; }
    bool chance(unsigned percent) { return below(100) < percent; }
    template <typename T, size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(N)];
    }

private:
    uint32_t state_;
};

const char* const kWords[] = {"line", "one", "two", "abc", "x", "Search", "ME", "tab", "w"};

// Lines of words, some past the right edge, some with TABs, CR LF after each.
std::string linesOf(Random& r, size_t size) {
    std::string text;
    while (text.size() < size) {
        unsigned words = 1 + r.below(r.chance(10) ? 30 : 8);
        for (unsigned i = 0; i < words; ++i) {
            text += r.chance(10) ? "\t" : i == 0 ? "" : " ";
            text += r.pick(kWords);
        }
        text += "\r\n";
    }
    return text;
}

StartText startText(Random& r) {
    StartText t;
    switch (r.below(8)) {
        case 0:
            t.kind = "small";
            t.bytes = "first line\r\n\tTabbed\tline\r\nsearch me, Search ME\r\n\r\nlast";
            break;
        case 1:
        case 2:
            t.kind = "page";
            t.bytes = linesOf(r, 400 + r.below(3000));
            break;
        case 3: {
            t.kind = "near-full";
            t.bytes = linesOf(r, 65000);
            t.bytes.resize(65535 - 2 - r.below(60), 'z');
            break;
        }
        case 4:
        case 5: {
            t.kind = "odd";
            t.pcOnly = true;
            const char* pieces[] = {"\r",       "\n", "",     "\xB0\xDB\xE9",
                                    "\x80\xFF", "\t", "\r\n", "plain words"};
            for (unsigned i = 0, n = 20 + r.below(80); i < n; ++i) {
                unsigned k = r.below(10);
                if (k == 2) {
                    t.bytes += '\0';
                } else if (k == 8) {
                    t.bytes += std::string(70 + r.below(200), static_cast<char>('a' + r.below(26)));
                } else if (k == 9) {
                    t.bytes += r.pick(kWords);
                } else {
                    t.bytes += pieces[k];
                }
            }
            if (r.chance(30)) {
                t.bytes += '\r';  // a CR that ends the text
            }
            break;
        }
        case 6:
            t.kind = "new";
            t.exists = false;
            break;
        default:
            if (r.chance(50)) {
                t.kind = "utf-8";
                t.bytes = "na\xC3\xAFve caf\xC3\xA9 line\r\n\xE6\x97\xA5\xE6\x9C\xAC wide one\r\n" +
                          linesOf(r, 200 + r.below(1500));
            } else {
                t.kind = "lf";
                t.bytes = "one\ntwo line\n\tabc\n";
            }
            break;
    }
    return t;
}

// A typed character: printable ASCII, a control character the terminals send as themselves,
// or a PC character above 7Fh.
std::string typedCharacter(Random& r) {
    unsigned k = r.below(20);
    if (k < 14) {
        char c = static_cast<char>(0x20 + r.below(0x5F));
        return c == '<' ? "<lt>" : std::string(1, c);
    }
    if (k < 16) {
        // Ctrl-I, Ctrl-J and Ctrl-M are TAB, LF and CR, which terminals send for Tab and Enter.
        const char* controls[] = {"<C-A>", "<C-B>", "<C-H>", "<C-K>", "<C-Z>", "<C-C>"};
        return r.pick(controls);
    }
    const char* high[] = {"<xB0>", "<xDB>", "<xE9>", "<x82>", "<xC4>", "<xFE>"};
    return r.pick(high);
}

// A short answer for a prompt, or now and then one that runs past the status row. Never more
// than the line input holds (65 characters): under DOSBox a character refused by a full DOS
// line input leaves DOSBox hanging after the program has ended.
std::string answer(Random& r) {
    if (r.chance(4)) {
        return std::string(60 + r.below(6), 'q');
    }
    std::string a = r.pick(kWords);
    if (r.chance(20)) {
        a += std::string(" ") + r.pick(kWords);
    }
    return a;
}

const char* const kMoves[] = {"Up",   "Down", "Left",   "Right",  "Home",   "End",
                              "PgUp", "PgDn", "C-PgUp", "C-PgDn", "C-Left", "C-Right"};

// Drawn, then a move of the view typed ahead and, before it is drawn, a key that draws rows at
// once (a split or a join) or one that marks: where put-off drawing and direct drawing meet.
std::string movedThenDrawn(Random& r) {
    const char* moves[] = {"<PgDn>", "<PgUp>", "<PgDn><PgDn>", "<C-PgDn>", "<C-PgUp>"};
    std::string keys = "<pause>";
    keys += r.chance(50) ? r.pick(moves) : "";
    if (r.chance(30)) {
        // Marking from a drawn screen, then rows the view scrolls over while the cursor keeps
        // its row.
        keys += "<" + std::to_string(1 + r.below(30)) + "xUp><" + std::to_string(1 + r.below(9)) +
                "xRight><pause><F4>";
        return keys + "<" + std::to_string(1 + r.below(3)) + (r.chance(50) ? "xUp>" : "xDown>");
    }
    keys += "<" + std::to_string(1 + r.below(40)) + "x" + (r.chance(50) ? "Up>" : "Down>");
    const char* then[] = {"<Enter>",         "<BS>",       "<Del>",
                          "<End><Del>",      "<Left><BS>", "<Right><F4><Up>",
                          "<End><F4><Down>", "<Home><BS>", "<Enter><Left><BS>"};
    return keys + r.pick(then);
}

std::string action(Random& r) {
    if (r.chance(6)) {
        return movedThenDrawn(r);
    }
    unsigned k = r.below(100);
    if (k < 30) {
        std::string move = r.pick(kMoves);
        unsigned n = r.chance(25) ? 2 + r.below(30) : 1;
        return n == 1 ? "<" + move + ">" : "<" + std::to_string(n) + "x" + move + ">";
    }
    if (k < 50) {
        std::string typed;
        for (unsigned i = 0, n = 1 + r.below(8); i < n; ++i) {
            typed += typedCharacter(r);
        }
        return typed;
    }
    const char* edits[] = {"<Enter>", "<BS>",    "<Del>",  "<Ins>", "<Tab>",
                           "<A-BS>",  "<C-F10>", "<C-F9>", "<F4>",  "<F5>",
                           "<F2>",    "<F6>",    "<F3>",   "<F9>",  "<F10>"};
    if (k < 80) {
        std::string e = r.pick(edits);
        return r.chance(15) ? "<" + std::to_string(2 + r.below(20)) + "x" + e.substr(1) : e;
    }
    switch (r.below(14)) {
        case 0: return "<F8>" + answer(r) + "<Enter>";
        case 1:
            return "<S-F8>" + answer(r) + "<Enter>" + answer(r) + "<Enter>" +
                   (r.chance(60) ? "y" : "n");
        case 2: return std::string("<C-F8>") + (r.chance(50) ? "y" : "n");
        case 3: return "<C-F3>";
        case 4: return "<C-F4>" + std::to_string(r.below(120)) + "<Enter>";
        case 5: return std::string("<S-F1>") + (r.chance(50) ? "<Down>" : "k");
        case 6: return std::string("<C-F2>") + (r.chance(30) ? "y" : "n");
        case 7: return "<F1>n";
        // Saved as T.TXT or S.TXT whatever name it had (none after Ctrl-F2): every name typed
        // is one every file system takes, so that no platform asks again where another saved.
        case 8: return r.chance(50) ? "<C-F7><60xBS>T.TXT<Enter>" : "<C-F7><60xBS>S.TXT<Enter>";
        case 9: return "<C-F5><20xBS>PART.TXT<Enter>";
        case 10: return "<C-F6><20xBS>M.TXT<Enter>";
        case 11: return "<C-F1><20xBS>M.TXT<Enter>";
        case 12: return "<Esc>";
        default: return "<pause>";
    }
}

}  // namespace

Script makeScript(uint32_t seed) {
    Random r(seed);
    Script s;
    s.seed = seed;
    s.text = startText(r);
    // The editor draws its first screen before the first key, as a user sees it start.
    s.keys = "<pause>";
    unsigned actions = r.chance(20) ? 150 + r.below(200) : 3 + r.below(60);
    for (unsigned i = 0; i < actions; ++i) {
        s.keys += r.chance(12) ? "<pause>" : "";
        s.keys += action(r);
    }
    if (r.chance(8)) {
        s.keys += r.chance(50) ? "<F7><60xBS>E.TXT<Enter>" : "<F1>y";  // the end of the editor
    }
    return s;
}

}  // namespace differential

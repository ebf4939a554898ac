// Decoding the key-script fuzzer's bytes into runs, and the scratch folder they run in.
#include "ScriptRun.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

namespace fuzzrun {
namespace {

// ---- The files the runs start from -------------------------------------------------------

// Lines of 10..79 characters, some with TABs, CR LF after each, up to about `size` bytes.
std::string linesOf(size_t size, unsigned seed) {
    std::string text;
    unsigned x = seed;
    while (text.size() + 81 < size) {
        x = x * 1103515245u + 12345u;
        unsigned n = 10 + (x >> 16) % 70;
        for (unsigned i = 0; i < n; ++i) {
            x = x * 1103515245u + 12345u;
            unsigned r = (x >> 16) % 64;
            text += r == 0 ? '\t' : r < 10 ? ' ' : static_cast<char>('a' + r % 26);
        }
        text += "\r\n";
    }
    return text;
}

struct Fixture {
    const char* name;
    std::string bytes;
    bool hasLoneBreakBytes;  // lone CRs or LFs: the row count may legitimately be off
};

std::vector<Fixture> makeFixtures() {
    std::string small = "first line\r\n\tTabbed\tline\r\n" + std::string(100, 'w') +
                        "\r\nsearch me, Search ME\r\n\r\nlast";
    std::string big = linesOf(64000, 7);
    std::string full = linesOf(65533, 11);
    full += std::string(65533 - full.size(), 'z');  // the longest text a file can give
    std::string tooBig(65534, 'b');                 // refused with "File too big"
    std::string lone = "a\rb\r\nc\nd\r\r\n\n\r\n\r" + std::string(300, 'l') + "\r\n" +
                       std::string(254, 'm') + "\r\nend\r";
    // UTF-8 of one to four bytes, wide and zero-width characters, a byte-order mark.
    std::string utf8 =
        "\xef\xbb\xbf"
        "caf\xc3\xa9 \xe2\x82\xac\xe6\x97\xa5\xf0\x9f\x98\x80\r\n"
        "e\xcc\x81\xcc\x82\t\xe2\x80\x8d\xef\xb8\x8f\xcf\x83\xce\xa3\r\n" +
        std::string(90, 'u') + "\xe6\x97\xa5\xe6\x97\xa5\r\n\xcc\x81start\r\n";
    return {{"T.TXT", small, false}, {"U.TXT", utf8, false},   {"B.TXT", big, false},
            {"F.TXT", full, false},  {"H.TXT", tooBig, false}, {"L.TXT", lone, true}};
}

const std::vector<Fixture>& fixtures() {
    static const std::vector<Fixture> all = makeFixtures();
    return all;
}

bool writeWhole(const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The folder every run happens in. Before each run, whatever the last run saved, renamed or
// left behind is removed and the fixtures are put back as they were.
struct Workplace {
    std::map<std::string, struct stat> written;
    std::string folder;

    Workplace() {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/pcpad-fuzz-XXXXXX";
        std::vector<char> path(pattern.begin(), pattern.end());
        path.push_back('\0');
        if (mkdtemp(path.data()) == nullptr || chdir(path.data()) != 0) {
            std::perror("pcpad fuzz folder");
            std::abort();
        }
        folder = path.data();
    }

    ~Workplace() {
        written.clear();
        reset(false);
        if (chdir("/") == 0) {
            rmdir(folder.c_str());
        }
    }
    Workplace(const Workplace&) = delete;
    Workplace& operator=(const Workplace&) = delete;

    void reset(bool refill = true) {
        if (DIR* d = opendir(".")) {
            while (dirent* entry = readdir(d)) {
                std::string name = entry->d_name;
                if (name == "." || name == "..") {
                    continue;
                }
                auto known = written.find(name);
                struct stat now {};
                if (known != written.end() && lstat(name.c_str(), &now) == 0 &&
                    S_ISREG(now.st_mode) && now.st_size == known->second.st_size &&
                    now.st_mtim.tv_sec == known->second.st_mtim.tv_sec &&
                    now.st_mtim.tv_nsec == known->second.st_mtim.tv_nsec &&
                    now.st_ino == known->second.st_ino) {
                    continue;
                }
                unlink(name.c_str());
                written.erase(name);
            }
            closedir(d);
        }
        for (const Fixture& f : fixtures()) {
            if (!refill || written.count(f.name) != 0) {
                continue;
            }
            struct stat st {};
            if (!writeWhole(f.name, f.bytes) || lstat(f.name, &st) != 0) {
                std::perror(f.name);
                std::abort();
            }
            written[f.name] = st;
        }
    }
};

// ---- Fuzz bytes to a key script ----------------------------------------------------------

using platform::KeyCode;
using scripted::ScriptItem;

ScriptItem key(uint8_t character, uint8_t scan) {
    ScriptItem item{};
    item.kind = ScriptItem::Key;
    item.key = {character, scan};
    return item;
}
// The platform's own events, which no key code can stand for.
ScriptItem event(uint8_t scan) {
    ScriptItem item = key(0, scan);
    item.hosted = true;
    return item;
}

// The keys a byte below 3Ah stands for, by their names in the key notation (fuzz/seed.py
// numbers them the same way); the last few are a pause, Ctrl-Break, a reply to a question and
// the platform's events.
// clang-format off
const char* const kNames[] = {
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
    "S-F1", "S-F2", "S-F3", "S-F4", "S-F5", "S-F6", "S-F7", "S-F8", "S-F9", "S-F10",
    "C-F1", "C-F2", "C-F3", "C-F4", "C-F5", "C-F6", "C-F7", "C-F8", "C-F9", "C-F10",
    "Home", "Up", "PgUp", "Left", "Right", "End", "Down", "PgDn", "Ins", "Del",
    "C-PgUp", "C-PgDn", "C-Left", "C-Right", "C-Home", "C-End",
    "Enter", "KpEnter", "Tab", "Esc", "BS", "C-BS",
    "pause", "break", "y", "n", "resize", "hangup",
};
// clang-format on

std::vector<ScriptItem> namedKeys() {
    std::vector<ScriptItem> k;
    for (const char* name : kNames) {
        std::string n = name;
        if (n == "resize") {
            k.push_back(event(platform::kResizeScan));  // the display keeps its size
        } else {
            k.push_back(scripted::parseKeys(n.size() == 1 ? n : "<" + n + ">").front());
        }
    }
    return k;  // 58 keys; 3Ah..3Fh are the escapes below
}

constexpr uint8_t kAnyExtended = 0x3A;  // next byte: the scan code of an extended key
constexpr uint8_t kAnyKey = 0x3B;       // next two bytes: character and scan code
constexpr uint8_t kCharacter = 0x3C;    // next byte: a character, any value
constexpr uint8_t kRepeat = 0x3D;       // next byte: the previous key again, 1..64 times
constexpr uint8_t kGreyAsPlain = 0x3E;  // next byte: a grey key's scan with character 00h
constexpr uint8_t kLongRun = 0x3F;      // next byte: that many copies of 'x' (long lines)

// A character the fuzz input typed. A '/' is never typed: names stay inside the folder. In
// strict runs no CR or LF is typed other than through Enter.
bool acceptable(const Decoded& d, uint8_t character, uint8_t scan) {
    if (character == '/') {
        return false;
    }
    if (d.strict && (character == 0x0A || (character == 0x0D && scan != platform::kScanEnter))) {
        return false;
    }
    return true;
}

// The first three header bytes: the file the run starts from, how strict it is, the machine.
void decodeStart(uint8_t start, uint8_t columns, uint8_t rows, Decoded& d) {
    const char* tails[] = {"", "T.TXT", "B.TXT", "F.TXT", "H.TXT", "L.TXT", "NEW.TXT", "U.TXT"};
    d.machine.commandTail = tails[start & 7];
    d.strict = (start & 0x08) == 0 && (start & 7) != 5;
    if ((start & 0x10) != 0) {
        d.machine.crtPort = platform::kMonoCrtPort;
    }
    if ((start & 0x20) != 0) {
        // A CGA: no EGA answer, so the editor keeps its 25 rows.
        d.machine.egaAnswers = false;
        d.machine.rowsMinusOne = 24;
    } else {
        d.machine.rowsMinusOne = static_cast<uint8_t>(1 + rows % 60);
    }
    d.machine.columns = columns == 0 ? 80 : columns;
    if ((start & 0x40) != 0) {
        d.machine.attributeUnderCursor = rows;
    }
    if ((start & 0x80) != 0) {
        // A terminal in a UTF-8 locale: LF and UTF-8 texts, typed characters and pastes.
        d.machine.translatesFiles = true;
        d.machine.utf8System = true;
    }
}

// Where the machine is a UTF-8 one, bytes F0h..FFh are characters typed beyond ASCII and
// pastes, in UTF-8 texts and PC texts alike.
constexpr uint8_t kFirstUnicode = 0xF0;
ScriptItem unicodeItem(uint8_t b) {
    const char* const kItems[] = {
        "<U+E9>",
        "<U+20AC>",
        "<U+65E5>",
        "<U+1F600>",
        "<U+301>",
        "<U+200D>",
        "<U+FE0F>",
        "<U+FEFF>",
        "<U+263A>",
        "<U+3A3>",
        "<U+212A>",
        "<U+D7FF>",
        "<paste:a\xe2\x82\xac\r\nb\rc\nd\xe6\x97\xa5\xcc\x81>",
        "<paste:\x1b[31mx\x01\t\xff>",
        "<paste:>",
        "<paste:\xcc\x81\xcc\x81>",
    };
    return scripted::parseKeys(kItems[b - kFirstUnicode]).front();
}

// The fourth header byte: the fault the run meets, if any.
void decodeFault(uint8_t fault, scripted::Faults& faults) {
    switch (fault & 0x0F) {
        case 1: faults.refuseAllocation = 1 + (fault >> 7); break;
        case 2: faults.readFails = true; break;
        case 3:
            faults.failingRead = fault >> 6;
            faults.failingReadStores = 100;
            break;
        case 4: faults.writeLimit = fault >> 4; break;
        case 5: faults.writeFails = true; break;
        case 6: faults.closeFails = true; break;
        case 7: faults.createFails = {"T.$$$", "NEW.$$$"}; break;
        case 8: faults.renameFails = {"T.TXT", "NEW.TXT", "T.BAK"}; break;
        case 9: faults.deleteFails = {"T.BAK"}; break;
        case 10: faults.printerStatus = 0x00; break;
        case 11: faults.printerStatus = 0xB0; break;
        case 12: faults.printReplies = {0x90, 0x90, 0x91}; break;
        case 13: faults.criticalErrorOnCall = fault >> 4; break;
        default: break;
    }
}

}  // namespace

Decoded decode(const uint8_t* data, size_t size) {
    static const std::vector<ScriptItem> kNamed = namedKeys();
    Decoded d;
    size_t i = 0;
    auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };

    // Four header bytes: the start, the screen, the faults.
    uint8_t start = next();
    uint8_t columns = next();
    uint8_t rows = next();
    decodeStart(start, columns, rows, d);
    decodeFault(next(), d.faults);

    auto push = [&](const ScriptItem& item) {
        if (item.kind != ScriptItem::Key || acceptable(d, item.key.character, item.key.scan)) {
            d.items.push_back(item);
        }
    };
    // A couple of thousand keys reach every limit (a full text, a long line); many more only
    // slow the runs down. Some runs stay slow all the same: PgDn on a text whose last line is
    // long scans the rest of the text once per row of the page, which costs milliseconds
    // natively but many seconds under the sanitizers and the coverage counters.
    while (i < size && d.items.size() < 2000) {
        uint8_t b = next();
        if (b < kNamed.size()) {
            push(kNamed[b]);
        } else if (b == kAnyExtended) {
            push(key(0xE0, next()));
        } else if (b == kAnyKey) {
            uint8_t character = next();
            push(key(character, next()));
        } else if (b == kCharacter) {
            push(key(next(), 0x02));
        } else if (b == kRepeat) {
            unsigned n = 1 + next() % 64;
            if (!d.items.empty()) {
                ScriptItem last = d.items.back();
                d.items.insert(d.items.end(), n, last);
            }
        } else if (b == kGreyAsPlain) {
            push(key(0x00, next()));
        } else if (b == kLongRun) {
            d.items.insert(d.items.end(), next(), key('x', 0x2D));
        } else if (b >= kFirstUnicode && d.machine.utf8System) {
            push(unicodeItem(b));
        } else if (b >= 0x80 && b < 0xA0) {
            push(key(static_cast<uint8_t>(b - 0x60), 0x02));  // blank, digits, '.', ...
        } else {
            // Letters and the signs around them; bytes above 9Fh are text like any other.
            push(key(b, 0x02));
        }
    }
    return d;
}

namespace {

// One step of a run in the key notation.
void showItem(const ScriptItem& item) {
    uint8_t c = item.key.character;
    const char* name = scripted::nameOfKey(item.key);
    if (item.kind == ScriptItem::Pause) {
        std::fputs("<pause>", stderr);
    } else if (item.kind == ScriptItem::Break) {
        std::fputs("<break>", stderr);
    } else if (item.hosted) {
        std::fputs(item.key.scan == platform::kHangUpScan ? "<hangup>" : "<resize>", stderr);
    } else if (name != nullptr) {
        std::fprintf(stderr, "<%s>", name);
    } else if (item.key.scan == 0x02 && c > 0x20 && c < 0x7F && c != '<') {
        std::fputc(c, stderr);
    } else {
        std::fprintf(stderr, "<k%02X:%02X>", c, item.key.scan);
    }
}

}  // namespace

// The decoded run in the key notation of the tests, for looking into a finding
// (PCPAD_FUZZ_SHOW=1 prints it before the run).
void show(const Decoded& d) {
    std::fprintf(stderr,
                 "tail \"%s\" columns %u rows %u strict %d\nkeys: ", d.machine.commandTail.c_str(),
                 d.machine.columns, d.machine.rowsMinusOne + 1u, d.strict ? 1 : 0);
    for (const ScriptItem& item : d.items) {
        showItem(item);
    }
    std::fputc('\n', stderr);
}

void resetWorkplace() {
    static Workplace workplace;
    workplace.reset();
}

}  // namespace fuzzrun

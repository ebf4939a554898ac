// The differential check: random key scripts (RandomScripts.h) through the scripted platform,
// the real program in a pseudo-terminal read back by libvterm, and PCPAD.COM under DOSBox. The
// screen after the keys and after a save, and every file left, must be the same on every
// platform for PC texts, and every platform's text rows what a fresh drawing of the editor's
// state gives, apart from the differences the design makes (kKnown in Check.cpp).
//
// Usage: differential [--seed N] [--scripts N | --seconds S] [--pcpad PCPAD]
//                     [--dos PCPAD.COM KEYFEED.COM RUN_DOSBOX] [--work FOLDER] [--keep] [--show]
// Scripts seed, seed + 1, ...: N of them (100 by default), or as many as S seconds allow. With
// no --pcpad and no --dos only the scripted platform runs. A mismatch prints the script (its
// seed, start text and keys) and what differed, and keeps its runs in the work folder; the
// status is 1 if any was found. --keys runs those keys instead, on the start text of the seed:
// for narrowing a mismatch down.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Check.h"
#include "shared/PtyTerminal.h"

namespace differential {
namespace {

struct Options {
    uint32_t seed = 1;
    unsigned scripts = 100;
    double seconds = 0;  // when not 0, scripts until this much time has passed
    std::string pcpad;
    DosTools dos;
    fs::path work = fs::temp_directory_path() / "pcpad-differential";
    bool keep = false;
    bool show = false;
    std::string keys;  // in place of the script's own keys, on its start text
};

std::string escaped(const std::string& bytes, size_t limit) {
    std::string out;
    for (size_t i = 0; i < bytes.size() && i < limit; ++i) {
        uint8_t b = static_cast<uint8_t>(bytes[i]);
        out += b >= 0x20 && b < 0x7F ? std::string(1, static_cast<char>(b))
                                     : "\\x" + hex2(b).substr(0, 2);
    }
    return bytes.size() > limit ? out + "..." : out;
}

bool checkScript(const Script& s, const Options& o) {
    fs::path work = o.work / ("seed" + std::to_string(s.seed));
    Findings f;
    bool pcTerminal = pcOnTerminal(s);
    // The reference: the scripted platform as a PC (DOS, and the terminal under --exact), and as
    // the terminal reads a text in a UTF-8 locale.
    scripted::Machine machine = pcMachine();
    ScriptedRun keysRun = runScripted(s, machine, s.keys, work / "scripted");
    std::string save = saveKeys(keysRun.end);
    ScriptedRun saveRun = keysRun;
    if (!keysRun.end.ended) {
        saveRun = runScripted(s, machine, s.keys + save, work / "scripted-save");
    }
    checkFresh(keysRun, "after the keys", f);
    checkFresh(saveRun, "after the save", f);
    if (!o.pcpad.empty()) {
        if (pcTerminal) {
            checkTerminal(s, keysRun, saveRun, save, o.pcpad, work, f);
        } else {
            ScriptedRun hostedKeys = runScripted(s, hostedMachine(), s.keys, work / "hosted");
            std::string hostedSave = saveKeys(hostedKeys.end);
            ScriptedRun hostedSaved = hostedKeys;
            if (!hostedKeys.end.ended) {
                hostedSaved =
                    runScripted(s, hostedMachine(), s.keys + hostedSave, work / "hosted-save");
            }
            checkFresh(hostedKeys, "UTF-8 locale, after the keys", f);
            checkFresh(hostedSaved, "UTF-8 locale, after the save", f);
            checkTerminal(s, hostedKeys, hostedSaved, hostedSave, o.pcpad, work, f);
        }
    }
    if (!o.dos.pcpad.empty()) {
        checkDos(s, keysRun, saveRun, save, o.dos, work, f);
    }
    if (o.show || !f.lines.empty()) {
        std::printf("seed %u: %s text (%zu bytes: %s)\n  keys: %s\n", s.seed, s.text.kind.c_str(),
                    s.text.bytes.size(), escaped(s.text.bytes, 60).c_str(), s.keys.c_str());
        for (const std::string& line : f.lines) {
            std::printf("  %s\n", line.c_str());
        }
    }
    countMet(f);
    if (f.lines.empty() && !o.keep) {
        fs::remove_all(work);
    }
    return f.lines.empty();
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--seed" && more) {
            o.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (a == "--scripts" && more) {
            o.scripts = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (a == "--seconds" && more) {
            o.seconds = std::strtod(argv[++i], nullptr);
        } else if (a == "--pcpad" && more) {
            o.pcpad = fs::absolute(argv[++i]).string();
        } else if (a == "--dos" && i + 3 < argc) {
            o.dos = {fs::absolute(argv[i + 1]).string(), fs::absolute(argv[i + 2]).string(),
                     fs::absolute(argv[i + 3]).string()};
            i += 3;
        } else if (a == "--work" && more) {
            o.work = fs::absolute(argv[++i]);
        } else if (a == "--keys" && more) {
            o.keys = argv[++i];
        } else if (a == "--keep") {
            o.keep = true;
        } else if (a == "--show") {
            o.show = true;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace
}  // namespace differential

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    differential::Options o;
    if (!differential::parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: differential [--seed N] [--scripts N | --seconds S] [--pcpad "
                     "PCPAD] [--dos PCPAD.COM KEYFEED.COM RUN_DOSBOX] [--work FOLDER] [--keep] "
                     "[--show]\n");
        return 2;
    }
    fs::create_directories(o.work);
    unsigned failed = 0;
    unsigned ran = 0;
    double start = pty::now();
    while (o.seconds > 0 ? pty::now() - start < o.seconds : ran < o.scripts) {
        differential::Script script = differential::makeScript(o.seed + ran);
        if (!o.keys.empty()) {
            script.keys = o.keys;
        }
        if (!differential::checkScript(script, o)) {
            ++failed;
        }
        ++ran;
    }
    differential::printMet();
    std::printf("%u scripts from seed %u in %.0f s: %u with differences\n", ran, o.seed,
                pty::now() - start, failed);
    return failed == 0 ? 0 : 1;
}

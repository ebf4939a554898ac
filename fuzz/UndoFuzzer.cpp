// Random edits, then undo until nothing is left, then redo until nothing is left: undoing all
// gives the bytes loaded, redoing as many steps as were undone gives the bytes before the
// undos, and the invariants (support/Invariants.h) hold before every key the key loop reads.
// The edits end with a typed character, which leaves nothing to redo, so redoing all gives
// those bytes too; unless the text was full and the character was refused: then the steps
// undone among the edits are still there to redo, and redoing all rightly makes them as well.
//
// The first byte picks the start file and the journal's bound: a large one, which keeps every
// step of a run, or a small one (16..4,096 bytes), where old steps go and large ones are not
// kept, so that only the second property holds. Every further byte is one editing key.
#include <stdint.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ScriptRun.h"
#include "app/Startup.h"
#include "editor/Editor.h"
#include "platform/scripted/Scripted.h"
#include "support/Invariants.h"

namespace {

using platform::KeyCode;
using scripted::ScriptItem;

constexpr size_t kMaxEdits = 400;
constexpr uint32_t kLargeBound = 64u << 20;  // 400 keys can change at most 26 MB

[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "undo fuzzer: %s\n", what.c_str());
    std::abort();
}

ScriptItem key(uint8_t character, uint8_t scan) {
    ScriptItem item{};
    item.kind = ScriptItem::Key;
    item.key = {character, scan};
    return item;
}

// The keys a fuzz byte stands for: everything that edits, moves, marks, searches and undoes,
// and nothing that replaces the text, ends the editor or reads a file.
std::vector<std::vector<ScriptItem>> editingKeys() {
    std::vector<std::vector<ScriptItem>> k;
    for (char c : std::string("ab \tx")) {
        k.push_back({key(static_cast<uint8_t>(c), 0x1E)});
    }
    const uint8_t grey[] = {0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50,
                            0x51, 0x52, 0x53, 0x84, 0x76, 0x73, 0x74};
    for (uint8_t scan : grey) {
        k.push_back({key(0xE0, scan)});
    }
    const uint8_t commands[] = {0x3C, 0x3E, 0x3F, 0x40, 0x43, 0x44, 0x60, 0x66, 0x67};
    for (uint8_t scan : commands) {  // F2 F4 F5 F6 F9 F10, Ctrl-F3, Ctrl-F9, Ctrl-F10
        k.push_back({key(0, scan)});
    }
    k.push_back({key(0, 0x0E)});     // Alt-Backspace
    k.push_back({key(0x0D, 0x1C)});  // Enter
    k.push_back({key(0x08, 0x0E)});  // Backspace
    k.push_back({key(0x7F, 0x0E)});  // Ctrl-Backspace
    // Shift-F8: replace "a" by "bb" where the answer is y.
    k.push_back({key(0, 0x5B), key('a', 0x1E), key(0x0D, 0x1C), key('b', 0x30), key('b', 0x30),
                 key(0x0D, 0x1C), key('y', 0x15)});
    k.push_back({key(0, 0x65), key('y', 0x15)});  // Ctrl-F8 after it
    // Shift-F9: every "a" by "bb", or every "b" by nothing, from the cursor on.
    k.push_back({key(0, 0x5C), key('a', 0x1E), key(0x0D, 0x1C), key('b', 0x30), key('b', 0x30),
                 key(0x0D, 0x1C), key('y', 0x15)});
    k.push_back({key(0, 0x5C), key('b', 0x30), key(0x0D, 0x1C), key(0x0D, 0x1C), key('y', 0x15)});
    k.push_back({key(0, 0x61), key('3', 0x04), key(0x0D, 0x1C)});  // Ctrl-F4: line 3
    k.push_back({key(0, 0x54), key(0, 0x3B)});                     // Shift-F1, then a key
    return k;
}

std::string textOf(const Editor& e) {
    std::string bytes(e.text.length, '\0');
    e.text.copyOut(reinterpret_cast<uint8_t*>(bytes.data()), 0, e.text.length);
    return bytes;
}

std::string fileBytes(const std::string& name) {
    std::string bytes;
    if (FILE* f = std::fopen(name.c_str(), "rb")) {
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) {
            bytes.append(chunk, n);
        }
        std::fclose(f);
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<std::vector<ScriptItem>> kKeys = editingKeys();
    if (size == 0) {
        return 0;
    }
    fuzzrun::resetWorkplace();
    const char* files[] = {"T.TXT", "B.TXT", "L.TXT", "NEW.TXT"};
    const char* file = files[data[0] & 3];
    bool strict = (data[0] & 3) != 2;
    bool large = (data[0] & 4) == 0;
    scripted::Faults faults;
    faults.journalBytes = large ? kLargeBound : 16u << (data[0] >> 5 & 7);
    scripted::Machine machine;
    machine.commandTail = file;
    std::string loaded = fileBytes(file);

    std::vector<ScriptItem> items;
    size_t edits = size - 1 < kMaxEdits ? size - 1 : kMaxEdits;
    for (size_t i = 1; i <= edits; ++i) {
        for (const ScriptItem& item : kKeys[data[i] % kKeys.size()]) {
            items.push_back(item);
        }
    }
    size_t closing = items.size();
    items.push_back(key(0xE0, 0x4F));  // End, then a character: nothing is left to redo
    items.push_back(key('z', 0x2C));
    size_t firstUndo = items.size();
    size_t steps = edits + 2;  // a key makes at most one step
    items.insert(items.end(), steps, key(0, 0x67));
    size_t firstRedo = items.size();
    items.insert(items.end(), steps, key(0, 0x66));
    ScriptItem pause{};
    pause.kind = ScriptItem::Pause;
    items.push_back(pause);

    auto editor = std::make_unique<Editor>();
    Editor& e = *editor;
    invariants::Checker checker(strict);
    std::string beforeClosing;
    std::string beforeUndos;
    unsigned beepsBeforeUndos = 0;
    size_t redone = SIZE_MAX;  // the key after as many redos as there were undos
    scripted::prepare(machine, items, faults);
    scripted::beforeEveryKey([&](size_t taken) {
        std::string what = checker.check(e);
        if (!what.empty()) {
            broken("invariant broken: " + what);
        }
        if (taken == closing) {
            beforeClosing = textOf(e);
        } else if (taken == firstUndo) {
            beforeUndos = textOf(e);
            beepsBeforeUndos = scripted::beeps();
        } else if (taken == firstRedo) {
            if (large && textOf(e) != loaded) {
                broken("undoing every step did not give the bytes loaded");
            }
            // Every undo that found nothing to take back beeped.
            redone = firstRedo + steps - (scripted::beeps() - beepsBeforeUndos);
        }
        if (taken == redone && textOf(e) != beforeUndos) {
            broken("redoing the steps undone did not give the bytes before the undos");
        }
    });
    scripted::RunEnd end = scripted::run([&e] { runEditor(e); });
    scripted::beforeEveryKey(nullptr);
    if (end.processEnded) {
        broken("the editor ended");
    }
    if (beforeUndos != beforeClosing && textOf(e) != beforeUndos) {
        broken("redoing every step did not give the bytes before the undos");
    }
    return 0;
}

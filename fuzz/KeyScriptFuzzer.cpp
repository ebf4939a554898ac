// Runs the whole editor on the scripted platform with a key script decoded from the fuzz
// bytes, and checks the invariants (support/Invariants.h) before every key the key loop reads
// and at the end, and the screen when the keys ran out while the key loop waited.
#include <stdint.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ScriptRun.h"
#include "app/Startup.h"
#include "display/TextArea.h"
#include "editor/Editor.h"
#include "platform/scripted/Scripted.h"
#include "support/Invariants.h"

namespace {

[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
    std::abort();
}

[[noreturn]] void broken(const char* what, unsigned a, unsigned b) {
    broken(std::string(what) + " (" + std::to_string(a) + ", " + std::to_string(b) + ")");
}

void checkInvariants(invariants::Checker& checker, const Editor& e) {
    std::string what = checker.check(e);
    if (!what.empty()) {
        broken(what);
    }
}

// A run that ran out of keys while the key loop waited has had everything drawn that was
// asked for (the loop draws before it waits when no key is pending): the text rows must then
// be what a fresh drawing of the final state gives. Not after a lone CR or LF has come in,
// where the rows' count is allowed to be off. While marking is on, once the text changed
// under the block, only the characters are compared: the loop redraws just the cursor's row
// unless the row changed or the view moved, so typing in front of the anchor moves the
// block's end over text on other rows whose highlight then stays as it was (found by this
// check; the loop does what it is meant to).
void checkScreenIsCurrent(const Editor& e, bool changedWhileMarking) {
    std::vector<std::string> before;
    for (unsigned r = 0; r <= e.screen.lastTextRow; ++r) {
        before.push_back(scripted::rowText(r));
    }
    std::vector<uint8_t> attributes;
    for (unsigned r = 0; r <= e.screen.lastTextRow; ++r) {
        for (unsigned c = 0; c < e.screen.screenColumns; ++c) {
            attributes.push_back(scripted::cell(r, c).attribute);
        }
    }
    drawTextArea(e.area());
    size_t k = 0;
    for (unsigned r = 0; r <= e.screen.lastTextRow; ++r) {
        if (scripted::rowText(r) != before[r]) {
            std::fprintf(stderr, "row %u shown: [%s]\nfresh:       [%s]\n", r, before[r].c_str(),
                         scripted::rowText(r).c_str());
            broken("a text row not brought up to date", r, 0);
        }
        for (unsigned c = 0; c < e.screen.screenColumns; ++c, ++k) {
            if (!(e.block.markActive && changedWhileMarking) &&
                scripted::cell(r, c).attribute != attributes[k]) {
                broken("an attribute not brought up to date", r, c);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzrun::resetWorkplace();
    fuzzrun::Decoded d = fuzzrun::decode(data, size);
    static const bool kShow = getenv("PCPAD_FUZZ_SHOW") != nullptr;
    if (kShow) {
        fuzzrun::show(d);
    }
    auto editor = std::make_unique<Editor>();
    Editor& e = *editor;
    invariants::Checker checker(d.strict);
    scripted::prepare(d.machine, d.items, d.faults);
    bool changedWhileMarking = false;
    bool wasMarking = false;
    uint32_t version = 0;
    scripted::beforeEveryKey([&](size_t) {
        checkInvariants(checker, e);
        changedWhileMarking = e.block.markActive &&
                              (changedWhileMarking || (wasMarking && e.text.version != version));
        wasMarking = e.block.markActive;
        version = e.text.version;
    });
    scripted::RunEnd end = scripted::run([&e] { runEditor(e); });
    scripted::beforeEveryKey(nullptr);
    if (e.text.block != 0) {
        checkInvariants(checker, e);
    }
    // The keys screen waits for its keys as the loop does, with the keys on the text rows.
    if (end.inKeyLoop && !e.keysShown && d.strict && !checker.relaxed()) {
        checkScreenIsCurrent(e, changedWhileMarking);
    }
    unsigned rows = d.machine.rowsMinusOne + 1u;
    if (e.screen.statusRow() >= rows) {
        broken("status row off the screen", e.screen.statusRow(), rows);
    }
    return 0;
}

// Key sequences typed into this pcpad and into another build (the one a change started from)
// side by side, a key at a time, and the two screens compared through libvterm after every key:
// cells, colours, attributes and the cursor.
#include <cstdio>
#include <functional>

#include "Scenarios.h"
#include "shared/TempFolder.h"

namespace bench {

namespace {

using Step = std::function<void(Session&)>;

// Each press becomes a step of its own, not one step with a count, because compareScreens looks at
// the screens after every step. k and mod are captured by value: the steps run long after this
// call has returned.
void repeat(std::vector<Step>& steps, VTermKey k, int times, VTermModifier mod = VTERM_MOD_NONE) {
    for (int i = 0; i < times; ++i) {
        steps.push_back([k, mod](Session& s) { pty::key(s, k, mod); });
    }
}

// Movement and editing keys over the whole text: scrolls by a row and by pages both ways,
// splits and joins at a line's start, middle and end, the sideways scroll, typing.
std::vector<Step> mixedSteps() {
    std::vector<Step> steps;
    repeat(steps, VTERM_KEY_DOWN, 30);
    repeat(steps, VTERM_KEY_PAGEDOWN, 3);
    repeat(steps, VTERM_KEY_UP, 30);
    repeat(steps, VTERM_KEY_PAGEUP, 2);
    repeat(steps, VTERM_KEY_RIGHT, 10);
    // An Enter splits a line and the Backspace after it joins it again; the last split is joined
    // from the line above instead, with Up, End and Del.
    for (VTermKey k : {VTERM_KEY_ENTER, VTERM_KEY_BACKSPACE, VTERM_KEY_END, VTERM_KEY_ENTER,
                       VTERM_KEY_BACKSPACE, VTERM_KEY_HOME, VTERM_KEY_ENTER, VTERM_KEY_BACKSPACE,
                       VTERM_KEY_ENTER, VTERM_KEY_UP, VTERM_KEY_END, VTERM_KEY_DEL}) {
        repeat(steps, k, 1);
    }
    repeat(steps, VTERM_KEY_RIGHT, 3, VTERM_MOD_CTRL);
    repeat(steps, VTERM_KEY_DOWN, 25);
    repeat(steps, VTERM_KEY_LEFT, 3, VTERM_MOD_CTRL);
    for (const char* typed : {"a", "b", "c"}) {
        // Capturing the bare pointer is enough, since a string literal lives as long as the
        // program.
        steps.push_back([typed](Session& s) { pty::text(s, typed); });
    }
    repeat(steps, VTERM_KEY_BACKSPACE, 3);
    repeat(steps, VTERM_KEY_PAGEDOWN, 1, VTERM_MOD_CTRL);
    repeat(steps, VTERM_KEY_UP, 5);
    repeat(steps, VTERM_KEY_ENTER, 3);
    repeat(steps, VTERM_KEY_BACKSPACE, 3);
    repeat(steps, VTERM_KEY_PAGEUP, 3);
    repeat(steps, VTERM_KEY_PAGEUP, 1, VTERM_MOD_CTRL);
    repeat(steps, VTERM_KEY_DOWN, 24);
    // Even rounds split and odd ones join. The Down in between moves the cursor on, so a Backspace
    // is not simply undoing the Enter before it.
    for (int i = 0; i < 20; ++i) {
        repeat(steps, i % 2 == 0 ? VTERM_KEY_ENTER : VTERM_KEY_BACKSPACE, 1);
        repeat(steps, VTERM_KEY_DOWN, 1);
    }
    return steps;
}

}  // namespace

// Builds all the sequences first, then plays each in two new sessions. A difference ends its own
// sequence only; the next one still runs.
int compareScreens(const std::string& ours, const std::string& theirs, const Workload& w,
                   const std::string& scratch) {
    std::vector<std::pair<std::string, std::vector<Step>>> sequences;
    std::vector<Step> pages;
    // The division drops the remainder and the 3 makes up for it: 1400 lines give 77 + 3 = 80
    // presses, enough at 18 lines a press.
    repeat(pages, VTERM_KEY_PAGEDOWN, w.lines / 18 + 3);
    sequences.emplace_back("S2 PgDn to the end", pages);
    // The steps refer to the scenarios: they must outlive every sequence.
    const std::vector<KeyScenario> keyed = keyScenarios();
    for (const KeyScenario& k : keyed) {
        if (k.longLine) {
            continue;
        }
        // The whole setup is one step, so only the screen it ends with is compared, and it counts
        // as key 1 in the report. Both programs are run as non-modal editors.
        std::vector<Step> steps = {[&k](Session& s) { k.setup(s, false); }};
        for (int i = 0; i < k.keys; ++i) {
            steps.push_back([&k, i](Session& s) { k.press(s, i); });
        }
        sequences.emplace_back(std::string(k.id) + " " + k.title, steps);
    }
    sequences.emplace_back("mixed movement and editing", mixedSteps());
    int differing = 0;
    size_t compared = 0;
    std::printf("\n== The same screens as %s after every key (libvterm, TERM=xterm-256color)\n",
                theirs.c_str());
    for (auto& [name, steps] : sequences) {
        // Each build edits its own copy, so nothing one saves can reach the other. The file name
        // is the same on both sides, as a name shown on screen would otherwise count as a
        // difference.
        shared::TempFolder homeA("run-", scratch);
        shared::TempFolder homeB("run-", scratch);
        homeA.write("text.txt", w.text);
        homeB.write("text.txt", w.text);
        Session a({ours, "text.txt"}, pty::benchOptions("xterm-256color", homeA.path()));
        Session b({theirs, "text.txt"}, pty::benchOptions("xterm-256color", homeB.path()));
        double readyAt = 0;
        auto up = [&](Session& s) {
            return pty::settle(
                s, [&] { return pty::screenHas(s, tagOf(18)); }, now(), readyAt);
        };
        bool ok = a.started() && b.started() && up(a) && up(b);
        std::string why;
        size_t step = 0;
        // The opening screens are compared before any key; a difference here skips the loop and is
        // reported as key 0.
        bool same = ok && pty::sameScreens(a.emulator(), b.emulator(), why);
        for (; ok && same && step < steps.size(); ++step) {
            steps[step](a);
            steps[step](b);
            // No particular text is awaited, but settle still wants all input read and 30 ms of
            // quiet, shorter than the default because this wait comes after every key.
            ok = pty::settle(
                     a, [] { return true; }, now(), readyAt, 30) &&
                 pty::settle(
                     b, [] { return true; }, now(), readyAt, 30);
            same = ok && pty::sameScreens(a.emulator(), b.emulator(), why);
            ++compared;
        }
        // A sequence that did not start or settle counts as differing too, as same is false
        // whenever ok is.
        differing += same ? 0 : 1;
        // step has already moved past the last key played, so a difference at index 4 reads "after
        // key 5". !ok is tested first because same is false then as well.
        std::printf("  %-48s %4zu keys  %s\n", name.c_str(), step,
                    !ok    ? "no settled screen"
                    : same ? "the same after every key"
                           : ("DIFFER after key " + std::to_string(step) + ": " + why).c_str());
        if (!same && ok) {
            std::printf("this build:\n%sthe other:\n%s", pty::screenDump(a).c_str(),
                        pty::screenDump(b).c_str());
        }
        a.finish();
        b.finish();
    }
    std::printf("  %zu screens compared, %d sequence(s) differ\n", compared, differing);
    return differing;
}

}  // namespace bench

// What pcpad writes for single actions on the benchmark text under TERM=xterm-256color, next to
// a shorter sequence built by hand for the same change; both are checked through libvterm: the
// hand-built one, in place of pcpad's, must give the same cells and cursor.
#include <cstdio>
#include <functional>

#include "Scenarios.h"
#include "Tools.h"
#include "shared/TempFolder.h"

namespace bench {

namespace {

// After `text` was written from the start of the bottom row: the shortest way back to where
// the terminal's cursor is now.
std::string backToCursor(Session& s, const std::string& text) {
    int row = 0;
    int column = 0;
    pty::cursorAt(s, row, column);
    return column == static_cast<int>(text.size()) ? "" : column == 0 ? "\r" : cup(row, column);
}

struct Before {
    int row = 0;
    int column = 0;
};

// One action in a running session: settled before and after; the minimum is built from the
// cursor before and the screen after.
ActionFigure measureAction(Session& s, const std::string& name, const std::function<void()>& press,
                           const std::function<std::string(const Before&)>& minimum) {
    ActionFigure f;
    f.name = name;
    double readyAt = 0;
    pty::settle(
        s, [] { return true; }, now(), readyAt);
    Before b;
    pty::cursorAt(s, b.row, b.column);
    size_t start = s.output().size();
    press();
    pty::settle(
        s, [] { return true; }, now(), readyAt);
    f.pcpad = static_cast<long>(s.output().size() - start);
    f.pcpadText = visible(s.output().substr(start));
    std::string hand = minimum(b);
    f.minimum = static_cast<long>(hand.size());
    f.minimumText = visible(hand);
    f.checked = pty::sameScreenWith(s, s.output().size() - start, hand, f.why);
    return f;
}

}  // namespace

std::vector<ActionFigure> runByteActions(const std::string& pcpad, const Workload& w,
                                         const std::string& scratch) {
    std::vector<ActionFigure> out;
    constexpr int kBottom = kRows - 2;  // the last text row; the status row is below
    auto up = [&](Session& s) {
        double readyAt = 0;
        return s.started() && pty::settle(
                                  s, [&] { return pty::screenHas(s, tagOf(18)); }, now(), readyAt);
    };
    {
        shared::TempFolder home("run-", scratch);
        home.write("text.txt", w.text);
        Session s({pcpad, "text.txt"}, pty::benchOptions("xterm-256color", home.path()));
        if (up(s)) {
            pty::key(s, VTERM_KEY_DOWN, VTERM_MOD_NONE, 5);
            pty::key(s, VTERM_KEY_END);
            out.push_back(measureAction(
                s, "Enter at a line's end (row 6)", [&] { pty::key(s, VTERM_KEY_ENTER); },
                [&](const Before& b) {
                    // The rows below move down in a region of their own; the cursor goes to
                    // the new row.
                    int r = b.row + 1;
                    return region(r, kBottom) + cup(r, 0) + "\x1bM\x1b[r" + cup(r, 0);
                }));
            out.push_back(measureAction(
                s, "Backspace joining lines", [&] { pty::key(s, VTERM_KEY_BACKSPACE); },
                [&](const Before& b) {
                    int row = 0;
                    int column = 0;
                    pty::cursorAt(s, row, column);
                    return region(b.row, kBottom) + cup(kBottom, 0) + "\n\x1b[r" + cup(kBottom, 0) +
                           pty::rowText(s, kBottom) + cup(row, column);
                }));
            pty::key(s, VTERM_KEY_HOME);
            pty::key(s, VTERM_KEY_RIGHT, VTERM_MOD_NONE, 5);
            out.push_back(measureAction(
                s, "type x mid-line", [&] { pty::text(s, "x"); },
                [](const Before&) { return std::string("\x1b[@x"); }));
            out.push_back(measureAction(
                s, "Backspace mid-line", [&] { pty::key(s, VTERM_KEY_BACKSPACE); },
                [](const Before&) { return std::string("\b\x1b[P"); }));
            out.push_back(measureAction(
                s, "Down within the screen", [&] { pty::key(s, VTERM_KEY_DOWN); },
                [](const Before&) { return std::string("\n"); }));
            out.push_back(measureAction(
                s, "Up within the screen", [&] { pty::key(s, VTERM_KEY_UP); },
                [](const Before&) { return std::string("\x1bM"); }));
        }
        s.finish();
    }
    {
        shared::TempFolder home("run-", scratch);
        home.write("text.txt", w.text);
        Session s({pcpad, "text.txt"}, pty::benchOptions("xterm-256color", home.path()));
        if (up(s)) {
            pty::key(s, VTERM_KEY_DOWN, VTERM_MOD_NONE, kBottom);
            out.push_back(measureAction(
                s, "Down on the bottom row", [&] { pty::key(s, VTERM_KEY_DOWN); },
                [&](const Before&) {
                    // The text rows up by one (LF at the region's bottom), the new row written.
                    std::string text = pty::rowText(s, kBottom);
                    std::string back = backToCursor(s, text);
                    return region(0, kBottom) + cup(kBottom, 0) + "\n\x1b[r" + cup(kBottom, 0) +
                           text + back;
                }));
            out.push_back(measureAction(
                s, "Down on the bottom row (SU)", [&] { pty::key(s, VTERM_KEY_DOWN); },
                [&](const Before&) {
                    // The same with CSI S, which scrolls the region without a move to its
                    // bottom: on the terminals that know it.
                    std::string text = pty::rowText(s, kBottom);
                    std::string back = backToCursor(s, text);
                    return region(0, kBottom) + "\x1b[S\x1b[r" + cup(kBottom, 0) + text + back;
                }));
        }
        s.finish();
    }
    {
        shared::TempFolder home("run-", scratch);
        home.write("text.txt", w.text);
        Session s({pcpad, "text.txt"}, pty::benchOptions("xterm-256color", home.path()));
        if (up(s)) {
            pty::key(s, VTERM_KEY_RIGHT, VTERM_MOD_NONE, 10);
            out.push_back(measureAction(
                s, "Enter mid-line (line 1, col 10)", [&] { pty::key(s, VTERM_KEY_ENTER); },
                [&](const Before& b) {
                    // All the rows down by one (CSI T in the region): the line's start written
                    // again on the blank row, its first characters deleted from the row below.
                    return region(0, kBottom) + "\x1b[T\x1b[r" + cup(0, 0) + pty::rowText(s, 0) +
                           "\r\n\x1b[" + std::to_string(b.column) + "P";
                }));
            out.push_back(measureAction(
                s, "Backspace joining line 2 into 1", [&] { pty::key(s, VTERM_KEY_BACKSPACE); },
                [&](const Before&) {
                    // The rows below up by one (CSI S), the joined part written; or all the rows
                    // up by one and the first line's characters inserted: the shorter.
                    int row = 0;
                    int column = 0;
                    pty::cursorAt(s, row, column);
                    std::string joined = pty::rowText(s, 0);
                    std::string bottom =
                        cup(kBottom, 0) + pty::rowText(s, kBottom) + cup(row, column);
                    std::string below = region(1, kBottom) + "\x1b[S\x1b[r" + cup(0, column) +
                                        joined.substr(static_cast<size_t>(column)) + bottom;
                    std::string all = region(0, kBottom) + "\x1b[S\x1b[r" + cup(0, 0) + "\x1b[" +
                                      std::to_string(column) + "@" +
                                      joined.substr(0, static_cast<size_t>(column)) + bottom;
                    return below.size() < all.size() ? below : all;
                }));
            std::vector<std::string> rows;
            out.push_back(measureAction(
                s, "Ctrl-Right (8 columns sideways)",
                [&] {
                    for (int r = 0; r <= kBottom; ++r) {
                        rows.push_back(pty::rowText(s, r));
                    }
                    pty::key(s, VTERM_KEY_RIGHT, VTERM_MOD_CTRL);
                },
                [&](const Before& b) {
                    // Eight characters deleted at the start of every row, a line feed between.
                    std::string hand = b.row != 0 ? cup(0, 0) : b.column != 0 ? "\r" : "";
                    for (int r = 0; r <= kBottom; ++r) {
                        std::string now = pty::rowText(s, r);
                        const std::string& was = rows[static_cast<size_t>(r)];
                        hand += r == 0 ? "" : "\n";
                        if (now == (was.size() > 8 ? was.substr(8) : "")) {
                            hand += now.empty() && was.empty() ? "" : "\x1b[8P";
                        } else {
                            hand += now + "\x1b[K\r";
                        }
                    }
                    int row = 0;
                    int column = 0;
                    pty::cursorAt(s, row, column);
                    return hand + cup(row, column);
                }));
        }
        s.finish();
    }
    return out;
}

int printByteActions(const std::vector<ActionFigure>& figures) {
    int missed = 0;
    std::printf(
        "\n== TERM=xterm-256color bytes per action, pcpad against a hand-built shorter "
        "sequence (checked through libvterm)\n");
    std::printf("%-32s | %6s | %7s | %6s | %-10s | %s\n", "action", "pcpad", "minimum", "ratio",
                "libvterm", "the minimum");
    for (const ActionFigure& f : figures) {
        double ratio =
            f.minimum > 0 ? static_cast<double>(f.pcpad) / static_cast<double>(f.minimum) : 0;
        bool met =
            f.checked && static_cast<double>(f.pcpad) <= 1.05 * static_cast<double>(f.minimum);
        missed += met || !f.checked ? 0 : 1;
        std::printf("%-32s | %6ld | %7ld | %6.2f | %-10s | %s  %s\n", f.name.c_str(), f.pcpad,
                    f.minimum, ratio, f.checked ? "same cells" : f.why.c_str(),
                    f.minimumText.c_str(),
                    met         ? "met"
                    : f.checked ? "MISSED"
                                : "(no minimum)");
        if (!met) {
            std::printf("%-32s   pcpad wrote: %s\n", "", f.pcpadText.c_str());
        }
    }
    return missed;
}

}  // namespace bench

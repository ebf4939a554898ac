// The controlling terminal: raw mode and its restoration on every way out, the signals the
// editor reacts to, reading input and writing output.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace terminal {
namespace tty {

// Saves the terminal's modes, puts it in raw mode (no echo, no line editing, no signals from
// keys, no output processing), with `alternateScreen` switches to the terminal's alternate
// screen, turns autowrap off, installs the signal handlers and asks whether the keyboard
// protocol is there; with `keypadMode`, puts the keypad in application mode (ESC =). False,
// changing nothing, when standard input or output is not a terminal.
bool enter(bool keypadMode, bool alternateScreen);
// Puts the terminal back as it was found: keyboard protocol popped, keypad numeric again
// (ESC >) when it was put in application mode, colours reset, cursor shown, autowrap on, the
// shell's screen back (the alternate screen left; without one, the screen cleared and the
// cursor at the top), the saved modes. Does nothing when not entered. On a hang-up or
// termination, the output the terminal has not taken yet is discarded first.
void leave();

// Pushes the keyboard protocol's "disambiguate" flag; popped again by leave().
void pushKittyFlags();

// Writes all of `bytes`. A terminal that is gone (hang-up, EIO) is tolerated: output stops.
void send(const std::string& bytes);
void send(const char* bytes);
// Writes `text` on standard error; when that is the terminal, with the same bounds as send().
void sayOnStandardError(const char* text, size_t n);

struct Size {
    uint16_t rows;
    uint16_t columns;
};
// The terminal's size; 25 x 80 when it does not tell.
Size size();

// Waits at most `timeoutMs` (negative: without limit) for input or a signal, then reads what
// input there is into `into` (at most `room` bytes). Returns the count read; 0 on a time-out,
// a signal, or a terminal that went away (see hungUp).
size_t receive(uint8_t* into, size_t room, int timeoutMs);

// Milliseconds on a clock that only moves forward.
uint64_t nowMs();

// What the signals asked for. The take* calls answer true once per signal.
bool hungUp();  // SIGHUP, SIGTERM and every other ending signal, or the terminal went away
// Asks the editor to end as on a hang-up (keeping its text): memory has run out.
void askToEnd();
bool takeResize();  // SIGWINCH
bool takeBreak();   // SIGINT
// SIGTSTP or SIGCONT seen: when a stop was asked for, restores the terminal (the shell's
// screen back) and stops the process; once it continues, sets raw mode and every other mode
// of the editor's again. True when the screen must be painted afresh.
bool takeStopAndContinue();

}  // namespace tty
}  // namespace terminal

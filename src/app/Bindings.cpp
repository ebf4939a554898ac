// The binding table: which command each extended key runs, and each event of a hosted
// platform. doc/keys.tsv (the manual and --help) lists the same keys; a test holds them equal.
#include "app/Startup.h"
#include "editor/Commands.h"
#include "files/FileCommands.h"

namespace {

constexpr Bindings makeBindings() {
    Bindings b{};
    auto bind = [&b](uint8_t scan, Command command) { b.slots[scan - kFirstBoundScan] = command; };
    bind(0x3B, Abort);                  // F1
    bind(0x3C, Cut);                    // F2
    bind(0x3D, Print);                  // F3
    bind(0x3E, Mark);                   // F4
    bind(0x3F, Copy);                   // F5
    bind(0x40, Paste);                  // F6
    bind(0x41, Exit);                   // F7
    bind(0x42, Find);                   // F8
    bind(0x43, DeleteLine);             // F9
    bind(0x44, UndeleteLine);           // F10
    bind(0x47, LineHome);               // Home
    bind(0x48, CursorUp);               // Up
    bind(0x49, PageUp);                 // PgUp
    bind(0x4B, CursorLeft);             // Left
    bind(0x4D, CursorRight);            // Right
    bind(0x4F, LineEnd);                // End
    bind(0x50, CursorDown);             // Down
    bind(0x51, PageDown);               // PgDn
    bind(0x52, ToggleInsert);           // Ins
    bind(0x53, DeleteChar);             // Del
    bind(0x54, ShowKeys);               // Shift-F1
    bind(0x5B, FindReplace);            // Shift-F8
    bind(0x5E, OpenNew);                // Ctrl-F1
    bind(0x5F, NewFile);                // Ctrl-F2
    bind(0x60, ShowPosition);           // Ctrl-F3
    bind(0x61, GoToLine);               // Ctrl-F4
    bind(0x62, CopyToFile);             // Ctrl-F5
    bind(0x63, Merge);                  // Ctrl-F6
    bind(0x64, Save);                   // Ctrl-F7
    bind(0x65, FindNext);               // Ctrl-F8
    bind(0x66, Redo);                   // Ctrl-F9
    bind(0x67, Undo);                   // Ctrl-F10
    b.others[0] = {0x84, TopOfFile};    // Ctrl-PgUp
    b.others[1] = {0x76, EndOfFile};    // Ctrl-PgDn
    b.others[2] = {0x73, ScrollLeft};   // Ctrl-Left
    b.others[3] = {0x74, ScrollRight};  // Ctrl-Right
    b.others[4] = {0x0E, Undo};         // Alt-Backspace
    b.resize = AdaptToScreenSize;
    b.hangUp = KeepTextAndEnd;
    return b;
}

constexpr Bindings kBindings = makeBindings();

}  // namespace

const Bindings& keyBindings() { return kBindings; }

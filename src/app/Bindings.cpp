// The binding table: which command each extended key runs, and each event of a hosted
// platform. manual/keys.tsv (the manual and --help) lists the same keys; a test holds them equal.
#include "app/Bindings.h"

#include "editor/Abort.h"
#include "editor/Block.h"
#include "editor/KeysScreen.h"
#include "editor/LineDelete.h"
#include "editor/Movement.h"
#include "editor/Position.h"
#include "editor/Redraw.h"
#include "editor/ReplaceAll.h"
#include "editor/Search.h"
#include "editor/Typing.h"
#include "editor/Undo.h"
#include "files/OpenMerge.h"
#include "files/Rescue.h"
#include "files/Save.h"

namespace {

// Fills a zeroed table in three ways: scan codes used as indexes into slots, explicit scan and
// command pairs in others, and two fields of their own for the platform's events.
constexpr Bindings makeBindings() {
    using namespace platform;  // the names of the keys
    // The braces zero every entry, so a scan that no line below binds keeps an empty command.
    Bindings b{};
    // The index is the distance from kFirstBoundScan, and binding a scan twice silently keeps the
    // later command.
    auto bind = [&b](uint8_t scan, Command command) { b.slots[scan - kFirstBoundScan] = command; };
    bind(kScanF1, Abort);
    bind(kScanF2, Cut);
    bind(kScanF3, Print);
    bind(kScanF4, Mark);
    bind(kScanF5, Copy);
    bind(kScanF6, Paste);
    bind(kScanF7, Exit);
    bind(kScanF8, Find);
    bind(kScanF9, DeleteLine);
    bind(kScanF10, UndeleteLine);
    bind(kScanHome, LineHome);
    bind(kScanUp, CursorUp);
    bind(kScanPgUp, PageUp);
    bind(kScanLeft, CursorLeft);
    bind(kScanRight, CursorRight);
    bind(kScanEnd, LineEnd);
    bind(kScanDown, CursorDown);
    bind(kScanPgDn, PageDown);
    bind(kScanIns, ToggleInsert);
    bind(kScanDel, DeleteChar);
    bind(kScanShiftF1, ShowKeys);
    bind(kScanShiftF8, FindReplace);
    bind(kScanShiftF9, ReplaceAll);
    bind(kScanCtrlF1, OpenNew);
    bind(kScanCtrlF2, NewFile);
    bind(kScanCtrlF3, ShowPosition);
    bind(kScanCtrlF4, GoToLine);
    bind(kScanCtrlF5, CopyToFile);
    bind(kScanCtrlF6, Merge);
    bind(kScanCtrlF7, Save);
    bind(kScanCtrlF8, FindNext);
    bind(kScanCtrlF9, Redo);
    bind(kScanCtrlF10, Undo);
    // Position says nothing about the key here, so each entry carries its scan; a new one needs
    // the next free index.
    b.others[0] = {kScanCtrlPgUp, TopOfFile};
    b.others[1] = {kScanCtrlPgDn, EndOfFile};
    b.others[2] = {kScanCtrlLeft, ScrollLeft};
    b.others[3] = {kScanCtrlRight, ScrollRight};
    // Plain Backspace has this scan too, with character 08h, so the scan alone does not identify
    // the key.
    b.others[4] = {kScanBackspace, Undo};  // Alt-Backspace: character 00h
    b.resize = AdaptToScreenSize;
    b.hangUp = KeepTextAndEnd;
    return b;
}

// Evaluated at compile time, so an index outside slots or others stops the build.
constexpr Bindings kBindings = makeBindings();

}  // namespace

const Bindings& keyBindings() { return kBindings; }

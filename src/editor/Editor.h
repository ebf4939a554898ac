// The one Editor object: every piece of state of the running editor, for the life of the
// process. Commands receive it by reference; nothing else of the editor is global.
#pragma once

#include <stdint.h>

#include "charset/Translation.h"
#include "display/Screen.h"
#include "display/TextArea.h"
#include "text/Journal.h"
#include "text/TextBuffer.h"
#include "text/View.h"

constexpr uint16_t kMaxTypedName = 56;  // characters a name prompt accepts
constexpr uint16_t kNameSize = platform::kMaxPath + 1;
constexpr uint16_t kDerivedNameSize = kNameSize + 4;  // room for ".$$$" after any name
constexpr uint16_t kDeletedLineSize = 256;
constexpr uint8_t kSearchTextSize = 65;

// The second 64 KiB area: filled by Copy, Cut and Merge, read by Paste.
struct PasteBuffer {
    platform::Segment block = 0;
    Offset pasteLength = 0;
};

// The line removed by the last DeleteLine, for UndeleteLine.
struct DeletedLine {
    uint8_t bytes[kDeletedLineSize] = {};
    uint16_t deletedLineLength = 0;  // 0..256
    bool lineWasDeleted = false;     // true once DeleteLine has run
};

// The bytes a search or replacement text may take: a UTF-8 text's characters are up to 4 each.
#if defined(PCPAD_UNICODE)
constexpr uint16_t kSearchTextRoom = 4 * kSearchTextSize;
using SearchLength = uint16_t;
#else
constexpr uint16_t kSearchTextRoom = kSearchTextSize;
using SearchLength = uint8_t;
#endif

struct SearchState {
    uint8_t searchText[kSearchTextRoom] = {};
    SearchLength searchLength = 0;  // bytes
    uint8_t replaceText[kSearchTextRoom] = {};
    SearchLength replaceLength = 0;
    bool findOnly = true;  // the last Find or FindReplace offered no replacement
};

// Where Ctrl-F3 and Ctrl-F4 last counted lines: a line start and its number from 1, and the
// text's lines once counted (0: not yet). Good while the text keeps the version it was taken
// in, so that the next count goes on from there; the one line position kept across commands,
// for those two alone.
struct LineCount {
    bool taken = false;
    uint32_t version = 0;
    Offset start = 0;
    uint32_t number = 1;
    uint32_t lines = 0;
};

struct Editor {
    TextBuffer text;                 // the edited bytes
    Journal journal;                 // its changes, for undo and redo (text.journal)
    PasteBuffer paste;               // what Paste inserts
    DeletedLine deleted;             // what UndeleteLine inserts
    View view;                       // top, cursor, row, column, sticky column, sideways scroll
    Block block;                     // the marked block
    Match match;                     // the found occurrence on show
    RedrawRequest redraw;            // what the key loop must draw before the next key
    Screen screen;                   // adapter, geometry, attributes
    SearchState search;              // search and replacement texts
    LineCount counted;               // the last line count, while the text is unchanged
    bool insertMode = true;          // false: typed characters overwrite
    uint8_t previousRow = 0;         // the cursor's row at the previous pass of the key loop
    char mainName[kNameSize] = {};   // the text's file name, NUL-terminated
    char diskName[kNameSize] = {};   // the name last loaded or saved under, for a rescue
    FileForm form;                   // how the text's file ends lines, holds bytes above 7Fh
    char otherName[kNameSize] = {};  // the file of CopyToFile and Merge, as typed
    platform::FarAddress previousCriticalErrorHandler = 0;
    platform::Segment spareBlock = 0;  // where OpenNew reads a file before it becomes the text
    uint32_t savedVersion = 0;         // text.version when the text was last loaded or saved
    platform::FileStamp diskStamp;     // what the file system said of diskName then
    bool messageShown = false;         // the status row holds a message until the next key
    bool keysShown = false;            // the keys screen is up, waiting for a key of its own

    // True when the bytes differ from those last loaded or saved (or from the empty start).
    bool textChanged() const { return text.version != savedVersion; }

    TextArea area() const { return TextArea{text, view, block, match, screen}; }
    uint8_t columns() const { return screen.screenColumns; }
};

// The form of a text that has no file yet: LF lines, with UTF-8 characters where the system's
// texts are UTF-8, wherever files are translated; CR LF and PC bytes where they are not.
inline FileForm newTextForm() {
    if (!platform::translatesFiles()) {
        return FileForm{};
    }
    return FileForm{LineEnds::Lf, platform::utf8System() ? Characters::Utf8 : Characters::PcBytes};
}

// The text's form becomes `form`: how it is saved, and whether it is edited by characters.
inline void setForm(Editor& e, FileForm form) {
    e.form = form;
#if defined(PCPAD_UNICODE)
    e.text.utf8 = form.characters == Characters::Utf8;
    e.text.highBytes = false;
    e.text.noteBytes(0, e.text.length);
#endif
}

// One signature for every command; keys that share a routine are told apart by the scan code.
using Command = void (*)(Editor&, uint8_t scan);

// Every binding of the key loop: the 45 slots of scan codes 3Bh..67h, the extended keys outside
// them (tried first, in their order), and the events a hosted platform raises. The loop only
// looks them up; the characters, Enter and Backspace go to TypeChar and Backspace without a
// table.
constexpr uint8_t kFirstBoundScan = platform::kScanF1;
constexpr uint8_t kBindingSlots = platform::kScanCtrlF10 - kFirstBoundScan + 1;
constexpr uint8_t kOtherBoundKeys = 5;
struct ScanBinding {
    uint8_t scan;
    Command command;
};
struct Bindings {
    ScanBinding others[kOtherBoundKeys];  // Ctrl-PgUp, Ctrl-PgDn, Ctrl-Left, Ctrl-Right, Alt-BS
    Command slots[kBindingSlots];         // indexed by scan code - 3Bh; null = unbound
    Command resize;                       // the display changed size (platform::kResizeScan)
    Command hangUp;                       // the terminal went away: keep the text, then end
};

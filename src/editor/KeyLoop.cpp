// The editor's one loop: bring the screen up to date, wait for a key, run its command.
#include "editor/KeyLoop.h"

#include "editor/Redraw.h"
#include "editor/TypedPaste.h"
#include "editor/Typing.h"

namespace {

// While marking, the block runs from the anchor to the cursor, and the rows it covers are
// drawn again: the cursor's row, or the whole area once the cursor left its row or the view
// moved under it (the row the cursor came from is then another one).
void followMark(Editor& e) {
    e.redraw.line = true;
    if (e.view.row != e.previousRow || e.redraw.scroll != 0) {
        postRedrawAll(e);
    }
    Offset anchor = e.block.markAnchor;
    Offset cursor = e.view.cursor;
    e.block.blockStart = anchor < cursor ? anchor : cursor;
    Offset end = anchor < cursor ? cursor : anchor;
    e.block.blockEnd = end > e.text.length ? e.text.length : end;
}

// What a command left to draw, once no key is waiting: typed-ahead keys are served first, and
// the area, or the move and the line, drawn once they have run.
void drawPending(Editor& e) {
    if ((!e.redraw.all && e.redraw.scroll == 0 && !e.redraw.line) || platform::keyWaiting()) {
        return;
    }
    if (e.redraw.all) {
        drawTextArea(e.area());
        e.redraw.all = false;
        e.redraw.line = false;
        return;
    }
    applyScroll(e);
    if (e.redraw.line) {
        drawCursorLine(e.area());
        e.redraw.line = false;
    }
}

void dispatchExtended(Editor& e, const Bindings& bindings, uint8_t scan) {
    Command command = nullptr;
    if (scan == platform::kResizeScan || scan == platform::kHangUpScan) {
        // Only the platform's own event: the same code typed or stuffed is an unbound key.
        if (platform::takeHostedEvent(scan)) {
            command = scan == platform::kResizeScan ? bindings.resize : bindings.hangUp;
        }
    } else {
        for (const ScanBinding& other : bindings.others) {
            if (other.scan == scan) {
                command = other.command;
            }
        }
        if (command == nullptr && scan >= kFirstBoundScan &&
            scan < kFirstBoundScan + kBindingSlots) {
            command = bindings.slots[scan - kFirstBoundScan];
        }
    }
    // Keys without a binding do nothing: a stray NUL or scan-code byte is never wanted in a file.
    if (command != nullptr) {
        command(e, scan);
        return;
    }
#if defined(PCPAD_UNICODE)
    // A character beyond ASCII, or a paste: only the platform's events, never a typed code.
    if ((scan == platform::kCharacterScan || scan == platform::kPasteScan) &&
        platform::takeHostedEvent(scan)) {
        if (scan == platform::kCharacterScan) {
            TypeCharacter(e, platform::typedCharacter());
        } else {
            PasteTyped(e);
        }
    }
#endif
}

// The key types a character and stays in the cursor's line (Enter splits it).
bool typesIntoLine(const Editor& e, platform::KeyCode key) {
#if defined(PCPAD_UNICODE)
    if (key.scan == platform::kCharacterScan && platform::isExtendedKey(key)) {
        return true;
    }
#endif
    return !platform::isExtendedKey(key) && key.scan != platform::kScanBackspace &&
           !splitsLine(e, key);
}

// How a character typed on a richer keyboard goes into a text of these characters: a UTF-8 text
// gets every character as itself, a PC text its PC byte.
platform::Typing typingOf(Characters characters) {
#if defined(PCPAD_UNICODE)
    if (characters == Characters::Utf8) {
        return platform::Typing::Unicode;
    }
#else
    (void)characters;
#endif
    return platform::Typing::PcBytes;
}

// A key that goes on a run of typing in one place, which the journal keeps as one step: a
// typed character, or a Backspace that joins no lines.
bool typesIntoRun(const Editor& e, platform::KeyCode key) {
    if (typesIntoLine(e, key)) {
        return true;
    }
    Offset c = e.view.cursor;
    return !platform::isExtendedKey(key) && key.scan == platform::kScanBackspace && c >= 1 &&
           (c < 2 || !e.text.breakAt(static_cast<Offset>(c - 2)));
}

#if defined(PCPAD_UNICODE)
// A change around the cursor of a UTF-8 text can leave it inside a character (the byte between
// two halves of a sequence deleted, a line joined to one starting with a zero-width
// character): it goes to that character's end.
void keepOffCharacters(Editor& e) {
    const TextBuffer& t = e.text;
    if (e.view.cursor >= t.length || t.byteAt(e.view.cursor) < 0x80) {
        return;
    }
    auto boundary =
        static_cast<Offset>(characters::characterBoundary(t.bytes(), e.view.cursor, t.length));
    if (boundary != e.view.cursor) {
        e.view.cursor = boundary;
        computeColumn(e.view, t, e.columns());
        e.view.desiredColumn = e.view.column;
    }
}
#endif

}  // namespace

void dispatchKey(Editor& e, const Bindings& bindings, platform::KeyCode key) {
    bool journaled = e.text.journal != nullptr;
    if (journaled) {
        e.journal.beginCommand(e.text, e.view.cursor, typesIntoRun(e, key));
    }
    if (platform::isExtendedKey(key)) {
        dispatchExtended(e, bindings, key.scan);
    } else if (key.scan == platform::kScanBackspace) {
        Backspace(e, key.scan);
    } else {
        TypeChar(e, key.character, key.scan);
    }
#if defined(PCPAD_UNICODE)
    if (e.text.byCharacters()) {
        keepOffCharacters(e);
    }
#endif
    if (journaled) {
        e.journal.endCommand(e.text, e.view.cursor);
    }
}

void keyLoop(Editor& e, const Bindings& bindings) {
    for (;;) {
        if (platform::takeHookRedraw()) {
            postRedrawAll(e);
        }
        if (e.block.markActive) {
            followMark(e);
        }
        e.previousRow = e.view.row;
        setHardwareCursor(e.screen, e.view.row, e.view.column);
        drawPending(e);
        platform::typeCharactersAs(typingOf(e.form.characters));
        platform::KeyCode key = platform::readKeyExtended();
        // A line typed into ahead of the screen is drawn once, after its last typed key: before
        // any other key's command, which may leave the line or show a prompt.
        if (e.redraw.line && !e.redraw.all && !typesIntoLine(e, key)) {
            applyScroll(e);
            drawCursorLine(e.area());
            e.redraw.line = false;
        }
        if (e.match.matchShown) {
            e.match.matchShown = false;
            postRedrawAll(e);
        }
        if (e.messageShown) {
            e.messageShown = false;
            drawStatus(e);
        }
        dispatchKey(e, bindings, key);
    }
}

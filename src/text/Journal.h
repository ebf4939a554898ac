// The undo journal: every change of the text, kept as the steps that made it, newest last, so
// that each can be taken back and made again. Its bytes are in the platform's journal area,
// which bounds it: when the area is full the oldest steps go, and a step larger than the whole
// area is not kept (the journal is then empty: undo stops before that step).
#pragma once

#include <stdint.h>

#include "text/TextBuffer.h"

class Journal {
public:
    // ---- What the key loop calls around every command ----

    // Before the command: where the cursor is, and whether the key types into a run (a typed
    // character, or a Backspace that joins no lines). Such a key joins the step of the run
    // before it when it goes on where that one left the text; every other command that
    // changes the text makes a step of its own.
    void beginCommand(const TextBuffer& t, Offset cursor, bool typing);
    // After it: where the change left the cursor, for redo. A step whose changes cancelled out
    // (a character typed and rubbed out again) is dropped, and the text gets back the version
    // it had before it.
    void endCommand(TextBuffer& t, Offset cursor);
    // The command moved the cursor to where it changes the text (a replacement goes to its
    // match first): before its first change, the step starts there, and undo comes back to it.
    void changingAt(Offset cursor);
    // Forgets every step: another text, or an empty one, is being edited.
    void clear();

    // Takes the newest step back, or makes the newest undone one again; the text gets the
    // version it had after that (so undoing back to the saved bytes makes it unchanged), and
    // `cursor` where the change was. False, changing nothing, when there is no such step.
    bool undo(TextBuffer& t, Offset& cursor);
    bool redo(TextBuffer& t, Offset& cursor);

    // What the last undo or redo changed: the text differs from before it only in from <= p <
    // to (to in the text as it is now), and `linesMoved` when it has a different number of line
    // breaks, so that the lines after that span are on other rows than before.
    struct Touched {
        Offset from = 0;
        Offset to = 0;
        bool linesMoved = false;
    };
    const Touched& touched() const { return touched_; }

    // ---- What the text calls before each change (TextBuffer) ----

    void inserting(const TextBuffer& t, Offset at, uint32_t n);  // a gap of n bytes opens at `at`
    void removing(const TextBuffer& t, Offset at, Offset n);
    void replacing(const TextBuffer& t, Offset at, const uint8_t* bytes, Offset n);

    // What a record of a step holds (see Journal.cpp).
    enum Kind : uint8_t { NoRecord, Insert, Remove, Backward, Replace };

private:
    bool openStep();
    bool sealRecord(const TextBuffer& t);
    void closeStep(const TextBuffer& t);
    bool ensureRoom(uint32_t need);
    void putRecordFoot(Kind kind, uint16_t n);
    // True when the n bytes at `at` lie within the insertion the step is still growing (n = 0:
    // `at` is in it or at its end).
    bool withinInsert(Offset at, uint32_t n) const;

    // The journal area holds steps from 0 to end_: those below now_ are in the text, those
    // from now_ on were taken back and can be made again until the next change.
    uint32_t end_ = 0;
    uint32_t now_ = 0;

    // The step being recorded: it stays open while a run of typing goes on. While none is open,
    // stepTyping_, cursorBefore_ and versionBefore_ are the command's under way, for the step
    // its first change opens.
    bool stepOpen_ = false;
    bool stepTyping_ = false;
    uint32_t stepStart_ = 0;
    Offset cursorBefore_ = 0;
    Offset cursorAfter_ = 0;
    uint32_t versionBefore_ = 0;
    uint32_t versionAfter_ = 0;

    // Its last record, still growing: an insertion whose bytes are only in the text until the
    // record is sealed, or removals going down (Backspace) whose bytes go in reversed.
    Kind recordKind_ = NoRecord;
    uint32_t recordStart_ = 0;
    Offset recordAt_ = 0;
    uint16_t recordLength_ = 0;

    Touched touched_;
    bool lost_ = false;  // the step of the command under way did not fit: nothing more is kept
};

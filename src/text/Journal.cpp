// The journal's steps in the platform's journal area, and taking them back and making them
// again.
//
// A step:    length (4) | records ... | cursor before (2) | version before (4)
//                                     | cursor after (2) | version after (4) | length (4)
// A record:  kind (1) | at (2) | n (2) | bytes | n (2) | kind (1)
// The bytes of an Insert are the n bytes inserted at `at`; of a Remove, the n bytes removed
// there; of a Backward, the same in reverse order (Backspaces going down add to its end); of a
// Replace, the n bytes replaced and then the n bytes that replaced them. The lengths at both
// ends let undo walk down and redo walk up.
#include "text/Journal.h"

namespace {

constexpr uint32_t kStepHead = 4;
constexpr uint32_t kStepTail = 16;
constexpr uint32_t kRecordHead = 5;
constexpr uint32_t kRecordFoot = 3;

uint8_t byteAt(uint32_t at) { return platform::journalByte(at); }
uint16_t wordAt(uint32_t at) {
    return static_cast<uint16_t>(byteAt(at) | static_cast<uint16_t>(byteAt(at + 1) << 8));
}
uint32_t longAt(uint32_t at) { return wordAt(at) | static_cast<uint32_t>(wordAt(at + 2)) << 16; }
void putByte(uint32_t at, uint8_t b) { platform::setJournalByte(at, b); }
void putWord(uint32_t at, uint16_t w) {
    putByte(at, static_cast<uint8_t>(w));
    putByte(at + 1, static_cast<uint8_t>(w >> 8));
}
void putLong(uint32_t at, uint32_t l) {
    putWord(at, static_cast<uint16_t>(l));
    putWord(at + 2, static_cast<uint16_t>(l >> 16));
}

void putRecordHead(uint32_t at, Journal::Kind kind, Offset textAt, uint16_t n) {
    putByte(at, kind);
    putWord(at + 1, textAt);
    putWord(at + 3, n);
}

uint32_t bodyLength(uint8_t kind, uint16_t n) { return kind == Journal::Replace ? 2u * n : n; }

// What a step has changed so far, `removed` bytes at `at` having become `inserted` ones; the
// line breaks they made or broke in `lines`. Every offset is within the text: 16 bits.
struct Span {
    bool any = false;
    Offset from = 0;
    Offset to = 0;
    int16_t lines = 0;

    void add(Offset at, Offset removed, Offset inserted) {
        auto end = static_cast<Offset>(at + inserted);
        if (any && to > at) {
            auto moved = static_cast<Offset>(to >= at + removed ? to - removed + inserted : end);
            end = moved > end ? moved : end;
        } else if (any && to > end) {
            end = to;
        }
        from = any && from < at ? from : at;
        to = end;
        any = true;
    }
};

// The undo (`back`) or redo of one record, with the journal detached from the text so that
// nothing of it is recorded. False when the record does not fit the text (a journal that no
// longer belongs to it): nothing is done then.
bool applyRecordTo(TextBuffer& t, uint8_t kind, Offset at, uint16_t n, uint32_t bytes, bool back) {
    bool fits = static_cast<uint32_t>(at) + n <= t.length;
    if (kind == Journal::Replace) {
        if (fits) {
            platform::copyFromJournal(t.block, at, back ? bytes : bytes + n, n);
#if defined(PCPAD_UNICODE)
            t.noteBytes(at, n);
#endif
        }
        return fits;
    }
    bool inserts =
        back ? kind == Journal::Remove || kind == Journal::Backward : kind == Journal::Insert;
    if (!inserts) {
        if (fits) {
            t.removeBytes(at, n);
        }
        return fits;
    }
    if (at > t.length || !t.openGap(at, n)) {
        return false;
    }
    if (kind == Journal::Backward) {
        for (uint16_t i = 0; i < n; ++i) {
            t.store(static_cast<Offset>(at + (n - 1u - i)), byteAt(bytes + i));
        }
    } else {
        platform::copyFromJournal(t.block, at, bytes, n);
#if defined(PCPAD_UNICODE)
        t.noteBytes(at, n);
#endif
    }
    return true;
}

// The same, and what it changed added to `span`.
bool applyRecord(TextBuffer& t, uint8_t kind, Offset at, uint16_t n, uint32_t bytes, bool back,
                 Span& span) {
    bool inserts =
        kind == Journal::Replace ||
        (back ? kind == Journal::Remove || kind == Journal::Backward : kind == Journal::Insert);
    bool removes = kind == Journal::Replace || !inserts;
    Offset removed = removes ? n : 0;
    Offset inserted = inserts ? n : 0;
    auto before = static_cast<int16_t>(t.breaksAround(at, removed));
    if (!applyRecordTo(t, kind, at, n, bytes, back)) {
        return false;
    }
    span.lines = static_cast<int16_t>(span.lines + t.breaksAround(at, inserted) - before);
    span.add(at, removed, inserted);
    return true;
}

}  // namespace

void Journal::beginCommand(const TextBuffer& t, Offset cursor, bool typing) {
    if (stepOpen_) {
        if (t.version != versionAfter_) {
            clear();  // the text changed behind the journal's back: its steps no longer fit
        } else if (!(typing && stepTyping_ && cursor == cursorAfter_)) {
            closeStep(t);
        }
    }
    if (!stepOpen_) {
        stepTyping_ = typing;
        cursorBefore_ = cursor;
        versionBefore_ = t.version;
    }
    lost_ = false;
}

void Journal::endCommand(TextBuffer& t, Offset cursor) {
    if (!stepOpen_) {
        return;
    }
    versionAfter_ = t.version;
    cursorAfter_ = cursor;
    if (recordKind_ == NoRecord && end_ == stepStart_ + kStepHead) {
        end_ = stepStart_;
        now_ = end_;
        stepOpen_ = false;
        t.version = versionBefore_;  // the bytes are those of before the step
    }
}

void Journal::changingAt(Offset cursor) {
    if (!stepOpen_) {
        cursorBefore_ = cursor;
    }
}

void Journal::clear() {
    end_ = 0;
    now_ = 0;
    stepOpen_ = false;
    recordKind_ = NoRecord;
    lost_ = true;  // nothing more of the command under way belongs to the new text
}

// Room for `need` more bytes at end_: the area grown, or else the oldest steps dropped (never
// the open one), an eighth of the area more than needed so that a full journal does not move
// at every key. False when even that is not enough: the step under way is lost.
bool Journal::ensureRoom(uint32_t need) {
    if (end_ + need <= platform::journalSize() || platform::growJournal(end_ + need)) {
        return true;
    }
    uint32_t size = platform::journalSize();
    uint32_t droppable = stepOpen_ ? stepStart_ : end_;
    if (end_ - droppable + need > size) {
        clear();
        return false;
    }
    uint32_t want = need + size / 8;
    uint32_t cut = 0;
    while (cut < droppable && end_ - cut + want > size) {
        uint32_t length = longAt(cut);
        if (length < kStepHead + kStepTail || cut + length > droppable) {
            clear();  // not a step: the journal cannot be trusted
            return false;
        }
        cut += length;
    }
    platform::moveInJournal(0, cut, end_ - cut);
    end_ -= cut;
    now_ = now_ > cut ? now_ - cut : 0;
    stepStart_ = stepStart_ > cut ? stepStart_ - cut : 0;
    recordStart_ = recordStart_ > cut ? recordStart_ - cut : 0;
    return true;
}

bool Journal::openStep() {
    if (lost_) {
        return false;
    }
    if (stepOpen_) {
        return true;
    }
    end_ = now_;  // what was taken back cannot be made again after a new change
    if (!ensureRoom(kStepHead)) {
        return false;
    }
    stepStart_ = end_;
    end_ += kStepHead;
    stepOpen_ = true;
    recordKind_ = NoRecord;
    return true;
}

void Journal::putRecordFoot(Kind kind, uint16_t n) {
    putWord(end_, n);
    putByte(end_ + 2, kind);
    end_ += kRecordFoot;
}

bool Journal::sealRecord(const TextBuffer& t) {
    Kind kind = recordKind_;
    recordKind_ = NoRecord;
    if (kind == Insert) {
        if (!ensureRoom(kRecordHead + recordLength_ + kRecordFoot)) {
            return false;
        }
        putRecordHead(end_, Insert, recordAt_, recordLength_);
        platform::copyToJournal(end_ + kRecordHead, t.block, recordAt_, recordLength_);
        end_ += kRecordHead + recordLength_;
        putRecordFoot(Insert, recordLength_);
    } else if (kind == Backward) {
        if (!ensureRoom(kRecordFoot)) {
            return false;
        }
        putRecordHead(recordStart_, Backward, recordAt_, recordLength_);
        putRecordFoot(Backward, recordLength_);
    }
    return true;
}

void Journal::closeStep(const TextBuffer& t) {
    if (!sealRecord(t) || !stepOpen_) {
        return;
    }
    if (end_ == stepStart_ + kStepHead) {
        end_ = stepStart_;  // nothing of it is left
    } else {
        if (!ensureRoom(kStepTail)) {
            return;
        }
        uint32_t length = end_ + kStepTail - stepStart_;
        putWord(end_, cursorBefore_);
        putLong(end_ + 2, versionBefore_);
        putWord(end_ + 6, cursorAfter_);
        putLong(end_ + 8, versionAfter_);
        putLong(end_ + 12, length);
        putLong(stepStart_, length);
        end_ += kStepTail;
    }
    now_ = end_;
    stepOpen_ = false;
}

bool Journal::withinInsert(Offset at, uint32_t n) const {
    return recordKind_ == Insert && at >= recordAt_ &&
           at + n <= static_cast<uint32_t>(recordAt_) + recordLength_;
}

void Journal::inserting(const TextBuffer& t, Offset at, uint32_t n) {
    if (lost_ || n == 0 || !openStep()) {
        return;
    }
    if (withinInsert(at, 0)) {
        recordLength_ = static_cast<uint16_t>(recordLength_ + n);  // within the text's 65,535
        return;
    }
    if (!sealRecord(t)) {
        return;
    }
    recordKind_ = Insert;
    recordAt_ = at;
    recordLength_ = static_cast<uint16_t>(n);
}

void Journal::removing(const TextBuffer& t, Offset at, Offset n) {
    if (lost_ || n == 0 || !openStep()) {
        return;
    }
    if (withinInsert(at, n)) {
        // Bytes this step inserted: they were never in the text before it.
        recordLength_ = static_cast<uint16_t>(recordLength_ - n);
        if (recordLength_ == 0) {
            recordKind_ = NoRecord;
        }
        return;
    }
    if (n == 1 && recordKind_ == Backward && at + 1u == recordAt_) {
        if (ensureRoom(1)) {
            putByte(end_++, t.byteAt(at));
            recordAt_ = at;
            ++recordLength_;
        }
        return;
    }
    if (!sealRecord(t)) {
        return;
    }
    if (n == 1) {
        if (ensureRoom(kRecordHead + 1)) {
            recordKind_ = Backward;
            recordStart_ = end_;
            recordAt_ = at;
            recordLength_ = 1;
            putByte(end_ + kRecordHead, t.byteAt(at));
            end_ += kRecordHead + 1;
        }
        return;
    }
    if (ensureRoom(kRecordHead + n + kRecordFoot)) {
        putRecordHead(end_, Remove, at, n);
        platform::copyToJournal(end_ + kRecordHead, t.block, at, n);
        end_ += kRecordHead + n;
        putRecordFoot(Remove, n);
    }
}

void Journal::replacing(const TextBuffer& t, Offset at, const uint8_t* bytes, Offset n) {
    if (lost_ || n == 0 || !openStep()) {
        return;
    }
    if (withinInsert(at, n)) {
        return;  // filling this step's own gap: its bytes are taken when the record is sealed
    }
    if (!sealRecord(t) || !ensureRoom(kRecordHead + 2u * n + kRecordFoot)) {
        return;
    }
    putRecordHead(end_, Replace, at, n);
    platform::copyToJournal(end_ + kRecordHead, t.block, at, n);
    for (uint16_t i = 0; i < n; ++i) {
        putByte(end_ + kRecordHead + n + i, bytes[i]);
    }
    end_ += kRecordHead + 2u * n;
    putRecordFoot(Replace, n);
}

bool Journal::undo(TextBuffer& t, Offset& cursor) {
    closeStep(t);
    if (now_ < kStepHead + kStepTail) {
        return false;
    }
    uint32_t length = longAt(now_ - 4);
    uint32_t tail = now_ - kStepTail;
    if (length < kStepHead + kStepTail || length > now_ || longAt(tail + 8) != t.version) {
        clear();  // not the journal of this text
        return false;
    }
    uint32_t start = now_ - length;
    Journal* self = t.journal;
    t.journal = nullptr;
    bool fits = true;
    Span span;
    for (uint32_t p = tail; fits && p > start + kStepHead;) {
        uint16_t n = wordAt(p - kRecordFoot);
        uint8_t kind = byteAt(p - 1);
        uint32_t record = p - kRecordFoot - bodyLength(kind, n) - kRecordHead;
        fits = record >= start + kStepHead &&
               applyRecord(t, kind, wordAt(record + 1), n, record + kRecordHead, true, span);
        p = record;
    }
    t.journal = self;
    if (!fits) {
        clear();
        return false;
    }
    t.version = longAt(tail + 2);
    cursor = wordAt(tail);
    touched_ = {span.from, span.to, span.lines != 0};
    now_ = start;
    return true;
}

bool Journal::redo(TextBuffer& t, Offset& cursor) {
    closeStep(t);
    if (now_ + kStepHead + kStepTail > end_) {
        return false;
    }
    uint32_t length = longAt(now_);
    uint32_t stepEnd = now_ + length;
    if (length < kStepHead + kStepTail || stepEnd > end_ ||
        longAt(stepEnd - kStepTail + 2) != t.version) {
        clear();
        return false;
    }
    uint32_t tail = stepEnd - kStepTail;
    Journal* self = t.journal;
    t.journal = nullptr;
    bool fits = true;
    Span span;
    for (uint32_t p = now_ + kStepHead; fits && p < tail;) {
        uint8_t kind = byteAt(p);
        uint16_t n = wordAt(p + 3);
        fits = applyRecord(t, kind, wordAt(p + 1), n, p + kRecordHead, false, span);
        p += kRecordHead + bodyLength(kind, n) + kRecordFoot;
    }
    t.journal = self;
    if (!fits) {
        clear();
        return false;
    }
    t.version = longAt(tail + 8);
    cursor = wordAt(tail + 6);
    touched_ = {span.from, span.to, span.lines != 0};
    now_ = stepEnd;
    return true;
}

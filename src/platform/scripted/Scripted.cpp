// The services of the scripted platform.
#include "platform/scripted/Scripted.h"

#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <utility>

#include "charset/Cp437.h"
#include "charset/Translation.h"
#include "platform/hosted/HostedMemory.h"
#include "platform/hosted/LineInput.h"
#include "platform/hosted/PosixFiles.h"

namespace scripted {
namespace {

// All that one run reads and leaves behind: the machine and faults it was given, the script with
// the place reached in it, and what the core did to the screen, the printer and the files. The
// services and the query functions share the one instance in state(), and prepare() replaces it
// whole.
struct State {
    Machine machine;
    Faults faults;
    std::vector<ScriptItem> script;
    // Index of the first item not handed out yet; equal to script.size() once the script is used
    // up.
    size_t next = 0;
    std::function<void(size_t)> beforeEveryKey;
    std::vector<Cell> video;
    platform::Segment videoSegment = 0;
    CursorPosition cursor{0, 0};
    std::vector<CursorPosition> cursorMoves;
    std::vector<std::string> calls;
    unsigned long cellStores = 0;
    unsigned long portReads = 0;
    unsigned beeps = 0;
    std::string messages;
    std::string saidAtEnd;
    uint8_t raised = 0;   // the scan code of the event just handed out, or 0
    bool hungUp = false;  // a hang-up was handed out: the terminal stays gone
    std::string printed;
    bool breakHook = false;
    bool criticalErrorHook = false;
    platform::FarAddress chainedCriticalError = 0;
    bool hookRedraw = false;
    // Counts the calls that ask criticalError(), from 0, to find the one that
    // Faults::criticalErrorOnCall names.
    int fileCalls = 0;
    int reads = 0;
    uint8_t tail[4096] = {};
    platform::Typing typing = platform::Typing::PcBytes;  // as the key loop last said
    uint32_t typedCharacter = 0;
    std::string paste;
};

// Kept outside State, so that the reset in prepare() leaves the folders in place for later runs.
std::vector<std::string>& fallbackFolders() {
    static std::vector<std::string> folders;
    return folders;
}

State& state() {
    static State s;
    return s;
}

// The file services record a call before they look at its faults, so that a call made to fail is
// listed too.
void record(const std::string& call) { state().calls.push_back(call); }

std::string hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

// Leaves the core by exception, since no key is left to return. endProcess throws the same type,
// and the first field of RunEnd tells the two apart: false here, true there.
[[noreturn]] void scriptRanOut(bool inKeyLoop) { throw EndOfRun{RunEnd{false, 0, inKeyLoop}}; }

// A break item runs the break hook, as Ctrl-Break would.
void pressBreak() {
    // Without the hook installed the break has no effect. Several breaks before the next
    // takeHookRedraw() post one redraw.
    State& s = state();
    if (s.breakHook) {
        s.hookRedraw = true;
    }
}

// Runs the breaks ahead; stops at a pause or a key.
void takeBreaks() {
    // Unlike skipToKey, this leaves a pause where it is, so that keyWaiting can answer "no key" at
    // it.
    State& s = state();
    while (s.next < s.script.size() && s.script[s.next].kind == ScriptItem::Break) {
        pressBreak();
        ++s.next;
    }
}

// Moves past pauses and breaks to the next key.
void skipToKey() {
    State& s = state();
    while (s.next < s.script.size() && s.script[s.next].kind != ScriptItem::Key) {
        if (s.script[s.next].kind == ScriptItem::Break) {
            pressBreak();
        }
        ++s.next;
    }
}

// A hang-up waits for the key loop: a prompt that reads plain keys gets Esc and ends, as on a
// terminal, and an input line ends empty.
bool hangUpNext() {
    // Looks at the next key without taking it: `next` stays on the hang-up, so each prompt that
    // asks gets the same answer until readKeyExtended takes the item. The pauses and breaks ahead
    // of it are used up, though.
    State& s = state();
    skipToKey();
    return s.hungUp || (s.next < s.script.size() && s.script[s.next].hosted &&
                        s.script[s.next].key.scan == platform::kHangUpScan);
}

// The one place where keys leave the script. `forKeyLoop` lets pastes through and is reported if
// the script runs out; `unicode` lets typed code points through as events instead of turning them
// into PC bytes. An item the caller cannot take is dropped and the next one tried, so the call
// returns a key or throws EndOfRun.
platform::KeyCode takeKey(bool forKeyLoop = false, bool unicode = false) {
    State& s = state();
    if (s.hungUp) {
        // Every read after a hang-up reports it again, as a terminal that went away does: a
        // command that read it in passing hands it on to the key loop.
        s.raised = platform::kHangUpScan;
        return {0, platform::kHangUpScan};
    }
    skipToKey();
    if (s.next == s.script.size()) {
        scriptRanOut(forKeyLoop);
    }
    // `next` moves on before the item is judged, so that the calls of takeKey below go on with the
    // item after a dropped one instead of meeting it again.
    const ScriptItem& item = s.script[s.next++];
    if (item.key.scan == platform::kPasteScan && item.hosted) {
        if (!forKeyLoop) {
            return takeKey(forKeyLoop, unicode);  // only the key loop takes pastes
        }
        s.paste = item.paste;
    }
    if (item.key.scan == platform::kCharacterScan && item.hosted && !unicode) {
        // As a terminal types it into a PC text, or a prompt: its PC byte, or a beep.
        uint8_t byte = 0;
        // A character with a PC byte comes back as a plain key with scan code 0, and `raised` is
        // cleared so that no event is reported for it. One without a PC byte costs a beep and the
        // next key is taken.
        if (pcCharacterOf(item.codePoint, byte)) {
            s.raised = 0;
            return {byte, 0};
        }
        ++s.beeps;
        return takeKey(forKeyLoop, unicode);
    }
    // Set for each key that gets this far, so typedCharacter() speaks of the last one only and is
    // 0 after a key that carries no code point.
    s.typedCharacter = item.codePoint;
    s.raised = item.hosted ? item.key.scan : 0;
    s.hungUp = item.hosted && item.key.scan == platform::kHangUpScan;
    // The new size holds from the moment the key is handed out. For 100 by 30, rowsMinusOne
    // becomes 29 and the screen 3000 cells, all zero: the old cells are not carried over, so what
    // the tests then see is what the core painted after the resize.
    if (item.resizeColumns != 0) {
        s.machine.columns = item.resizeColumns;
        s.machine.rowsMinusOne = static_cast<uint8_t>(item.resizeRows - 1);
        s.video.assign(static_cast<size_t>(item.resizeColumns) * item.resizeRows, Cell{0, 0});
    }
    return item.key;
}

// A critical error raised during a file service: the hook posts a redraw, puts the cursor at
// the top-left corner and hands on to the old vector, whose answer here is "fail the call".
bool criticalError() {
    State& s = state();
    // The count goes up with each question, so a service must ask exactly once per call or the
    // later numbers shift. With criticalErrorOnCall at 0 the first call fails. The services that
    // have other faults ask this one first, before `||`, so that the call is counted whatever
    // those faults say.
    if (s.fileCalls++ != s.faults.criticalErrorOnCall) {
        return false;
    }
    if (s.criticalErrorHook) {
        s.hookRedraw = true;
        // Goes through the service, so the move shows in cursorHistory() as well.
        platform::setCursorPosition(0, 0);
        record("criticalError->" + hex(s.chainedCriticalError));
    }
    return true;
}

}  // namespace

void setFallbackFolders(const std::vector<std::string>& folders) { fallbackFolders() = folders; }

// Must come before each run, and before beforeEveryKey(): the fresh State drops a hook that was
// set earlier, along with the calls, screen and messages of the last run.
void prepare(const Machine& machine, const std::vector<ScriptItem>& keys, const Faults& faults) {
    State& s = state();
    s = State{};
    s.machine = machine;
    s.faults = faults;
    s.script = keys;
    s.video.assign(static_cast<size_t>(machine.columns) * (machine.rowsMinusOne + 1u), Cell{0, 0});
    size_t n =
        machine.commandTail.size() < sizeof s.tail ? machine.commandTail.size() : sizeof s.tail;
    std::memcpy(s.tail, machine.commandTail.data(), n);
    // The blocks and the journal's bound are held by hosted, outside State, so they have to be
    // reset by themselves.
    hosted::releaseAllBlocks();
    hosted::setJournalBound(faults.journalBytes);
}

// ---- What the run did ---------------------------------------------------------------------

Cell cell(unsigned row, unsigned column) {
    // `column` must be below the screen's width: at() checks only the combined index and throws
    // std::out_of_range past the last cell.
    return state().video.at(static_cast<size_t>(row) * state().machine.columns + column);
}

// A glyph of 0 means that the cell was stored as a plain PC character, which then stands in
// `character` in full.
platform::Glyph glyphAt(unsigned row, unsigned column) {
    Cell c = cell(row, column);
    return c.glyph != 0 ? c.glyph : c.character;
}

std::string rowUtf8(unsigned row) {
    std::string text;
    auto add = [&](uint32_t codePoint) {
        uint8_t bytes[4];
        text.append(reinterpret_cast<const char*>(bytes), encodeUtf8(codePoint, bytes));
    };
    for (unsigned c = 0; c < state().machine.columns; ++c) {
        Cell cell = scripted::cell(row, c);
        platform::Glyph g = glyphAt(row, c);
        uint32_t value = g & ~platform::kGlyphTagMask;
        // The tag bits choose how a cell is shown, and `value` is the glyph without them. Untagged
        // glyphs are PC characters: 20h to 7Eh are the same in ASCII, the others go through the
        // CP437 table.
        switch (g & platform::kGlyphTagMask) {
            case 0: add(value < 0x20 || value >= 0x7F ? cp437::kGlyphs[value] : value); break;
            case platform::kUnicodeGlyph: add(value); break;
            // Adding 100h and cutting the first digit pads to two digits: 0Ah becomes "10A", then
            // "0A", shown as \x0A.
            case platform::kStrayByteGlyph: text += "\\x" + hex(0x100 + value).substr(1); break;
            // Adds nothing, as the cell to its left has already given the whole wide character.
            // The text can therefore have fewer characters than the screen has columns.
            case platform::kWideRightGlyph: break;
            case platform::kCutWideGlyph: text += '|'; break;
            case platform::kByteOrderMarkGlyph: text += '^'; break;
            default: text += '?'; break;
        }
        // Marks come after their base character, the order in which Unicode combines them. A 0 is
        // a free place.
        for (uint32_t mark : cell.marks) {
            if (mark != 0) {
                add(mark);
            }
        }
    }
    return text;
}

// One byte for each column, so an index into the text is a column. For a tagged glyph the byte is
// just the low eight bits of it; rowUtf8 gives the real character.
std::string rowText(unsigned row) {
    std::string text;
    for (unsigned c = 0; c < state().machine.columns; ++c) {
        text += static_cast<char>(cell(row, c).character);
    }
    return text;
}

unsigned screenRows() { return state().machine.rowsMinusOne + 1u; }
unsigned screenColumns() { return state().machine.columns; }
platform::Segment lastVideoSegment() { return state().videoSegment; }
CursorPosition hardwareCursor() { return state().cursor; }
const std::vector<CursorPosition>& cursorHistory() { return state().cursorMoves; }
const std::vector<std::string>& calls() { return state().calls; }
unsigned long cellStores() { return state().cellStores; }
unsigned long portReads() { return state().portReads; }
unsigned beeps() { return state().beeps; }
platform::Typing typing() { return state().typing; }
std::string messages() { return state().messages; }
std::string endLines() { return state().saidAtEnd; }
std::string printed() { return state().printed; }
void beforeEveryKey(std::function<void(size_t)> hook) { state().beforeEveryKey = std::move(hook); }

}  // namespace scripted

// ---- The services -------------------------------------------------------------------------

namespace platform {

using scripted::record;
using scripted::state;

// The hook runs before the key is taken and gets the index of the next item in the script, with
// pauses and breaks counted in. It runs for the key loop's reads only, not for those of prompts.
KeyCode readKeyExtended() {
    if (state().beforeEveryKey) {
        state().beforeEveryKey(state().next);
    }
    return scripted::takeKey(true, state().typing == Typing::Unicode);
}

uint32_t typedCharacter() { return state().typedCharacter; }
uint32_t pasteLength() { return static_cast<uint32_t>(state().paste.size()); }
// Nothing is checked here: `at` + `count` must stay within pasteLength(). The text is that of the
// last paste handed out, until another one replaces it.
void copyPaste(uint32_t at, uint8_t* into, uint16_t count) {
    std::memcpy(into, state().paste.data() + at, count);
}

void storeGlyphCell(Segment video, uint16_t cellIndex, Glyph glyph, uint8_t attribute) {
    scripted::State& s = state();
    ++s.cellStores;
    s.videoSegment = video;
    uint8_t low = static_cast<uint8_t>(glyph & 0xFF);
    // An untagged glyph is stored as 0 with its character beside it, so the cell reads the same as
    // one from storeVideoCell. The new Cell also clears the marks of the old one, so a base glyph
    // has to be stored before its marks are added.
    s.video.at(cellIndex) = scripted::Cell{low, attribute, glyph < 0x100 ? 0 : glyph};
}

void repaintChangedRows() { record("repaintChangedRows"); }

void addToGlyphCell(Segment, uint16_t cellIndex, uint32_t codePoint) {
    scripted::Cell& c = state().video.at(cellIndex);
    // Takes the first free place. Once all are in use, a further mark is dropped without a word.
    for (uint32_t& mark : c.marks) {
        if (mark == 0) {
            mark = codePoint;
            return;
        }
    }
}

// As the terminal's C library says in a UTF-8 locale.
uint8_t characterWidth(uint32_t codePoint) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    // uselocale changes the calling thread only, and the old locale is put back below. If the
    // UTF-8 locale could not be made, the null one changes nothing and the thread's own locale
    // answers.
    locale_t before = uselocale(utf8);
    int width = wcwidth(static_cast<wchar_t>(codePoint));
    uselocale(before);
    // wcwidth gives -1 for what cannot be printed; such a character is counted as one column. A
    // combining mark keeps its width of 0.
    return width < 0 ? 1 : static_cast<uint8_t>(width);
}

// The script's keys are the PC's: only what the key loop said is kept, for the tests.
void typeCharactersAs(Typing typing) { state().typing = typing; }

bool takeHostedEvent(uint8_t scan) {
    // The event is forgotten whatever the answer, so it can be asked for once, after its key and
    // before the next one. The test for 0 keeps "no event" from matching a scan code of 0.
    bool raised = scan != 0 && state().raised == scan;
    state().raised = 0;
    return raised;
}

// A pause at the front of the script means "no key yet", and stays so for repeated calls until a
// read skips it. Breaks ahead of it run here, so a caller that only polls still gets their redraw.
bool keyWaiting() {
    scripted::takeBreaks();
    const scripted::State& s = state();
    return s.next < s.script.size() && s.script[s.next].kind == scripted::ScriptItem::Key;
}

KeyCode readKey() {
    // A hang-up looks like Esc here and is not used up, so that the key loop still meets it after
    // the prompt has ended.
    if (scripted::hangUpNext()) {
        return {0x1B, 0x01};
    }
    KeyCode key = scripted::takeKey();
    // An E0h with scan code 0, such as the script's "xE0", is a typed character and stays as it
    // is.
    if (key.character == 0xE0 && key.scan != 0) {
        key.character = 0;  // the plain service gives gray keys as 00h
    }
    return key;
}

void setVideoMode(uint8_t mode) { record("setVideoMode(" + std::to_string(mode) + ")"); }

bool egaInformationAnswered() {
    record("egaInformation");
    return state().machine.egaAnswers;
}

uint8_t biosDataByte(uint16_t offset) {
    record("biosByte(" + scripted::hex(offset) + ")");
    const scripted::Machine& m = state().machine;
    if (offset == kBiosRowsMinusOne) {
        return m.rowsMinusOne;
    }
    if (offset == kBiosEgaInformation) {
        return m.egaNotActive ? kEgaNotActive : 0x00;
    }
    return 0;
}

uint16_t biosDataWord(uint16_t offset) {
    record("biosWord(" + scripted::hex(offset) + ")");
    const scripted::Machine& m = state().machine;
    if (offset == kBiosColumns) {
        return m.columns;
    }
    if (offset == kBiosCrtPort) {
        return m.crtPort;
    }
    return 0;
}

uint8_t attributeUnderCursor() {
    record("attributeUnderCursor");
    return state().machine.attributeUnderCursor;
}

void setCursorPosition(uint8_t row, uint8_t column) {
    // Each call adds to the history, even one that leaves the cursor where it was.
    state().cursor = {row, column};
    state().cursorMoves.push_back({row, column});
}

void teletypeOutput(uint8_t character) {
    if (character == kBeep) {
        ++state().beeps;
    }
    record("teletype(" + scripted::hex(character) + ")");
}

uint8_t readPort(uint16_t) {
    // Counted apart from calls(), so that port reads do not crowd the record. Any port answers the
    // same byte.
    ++state().portReads;
    return 0x01;
}

void storeVideoCell(Segment video, uint16_t cellIndex, uint8_t character, uint8_t attribute) {
    scripted::State& s = state();
    ++s.cellStores;
    s.videoSegment = video;
    s.video.at(cellIndex) = scripted::Cell{character, attribute, 0, {}};
}

// As the BIOS does it: row by row towards the move, then the rows brought in blanked.
void scrollWindow(uint8_t top, uint8_t bottom, uint8_t columns, int rows, uint8_t attribute) {
    record("scroll(" + std::to_string(top) + "," + std::to_string(bottom) + "," +
           std::to_string(rows) + "," + scripted::hex(attribute) + ")");
    scripted::State& s = state();
    // The stride is the width of the whole screen; `columns` is how much of each row moves,
    // counted from the left edge.
    size_t stride = s.machine.columns;
    int count = bottom - top + 1;
    int magnitude = rows > 0 ? rows : -rows;
    // A move of no rows (a BIOS blanks the window for it) or of the whole window is the core's
    // fault: the test fails on it.
    if (rows == 0 || magnitude >= count || columns > stride) {
        throw std::logic_error("scrollWindow outside its contract");
    }
    // Starts at the edge the rows move towards, so that each row is read before it is overwritten.
    // For rows 2 to 5 moved up by 1, row 2 gets 3, 3 gets 4 and 4 gets 5; then i = 3 is no longer
    // below 4 - 1, and row 5 is blanked. Moved down by 1, it goes from row 5 up and blanks row 2.
    for (int i = 0; i < count; ++i) {
        int to = rows > 0 ? top + i : bottom - i;
        int from = rows > 0 ? to + magnitude : to - magnitude;
        bool kept = i < count - magnitude;
        for (size_t c = 0; c < columns; ++c) {
            s.video.at(static_cast<size_t>(to) * stride + c) =
                kept ? s.video.at(static_cast<size_t>(from) * stride + c)
                     : scripted::Cell{' ', attribute};
        }
    }
}

uint8_t printerStatus() {
    record("printerStatus");
    return state().faults.printerStatus;
}

uint8_t printByte(uint8_t byte) {
    scripted::State& s = state();
    // The byte is kept whatever the reply says, so printed() shows what was sent, not what the
    // printer accepted. The queued replies are used up first, one for each byte; after them
    // printReply answers.
    s.printed += static_cast<char>(byte);
    if (s.faults.printReplies.empty()) {
        return s.faults.printReply;
    }
    uint8_t reply = s.faults.printReplies.front();
    s.faults.printReplies.pop_front();
    return reply;
}

DosError shrinkProgramBlock(uint16_t paragraphs) {
    record("shrink(" + scripted::hex(paragraphs) + ")");
    return kOk;
}

DosError allocateBlock(uint16_t paragraphs, Segment& block) {
    scripted::State& s = state();
    record("allocate(" + scripted::hex(paragraphs) + ")");
    // Counts the allocations of this run, this one included, as it was recorded just above. A
    // refuseAllocation of 1 therefore refuses the first and 0 refuses none. The refusal is tested
    // first, so that no block is taken for it.
    int number = 0;
    for (const std::string& c : s.calls) {
        number += c.rfind("allocate(", 0) == 0 ? 1 : 0;
    }
    if (number == s.faults.refuseAllocation || !hosted::allocateBlock(block)) {
        return kInsufficientMemory;
    }
    return kOk;
}

DosError openForReading(const char* name, FileHandle& file) {
    record(std::string("open(") + name + ")");
    if (scripted::criticalError()) {
        return kFailOnCriticalError;
    }
    return posixfiles::openForReading(name, file);
}

DosError createFile(const char* name, const char* replacing, FileHandle& file) {
    record(std::string("create(") + name + ")");
    if (scripted::criticalError() || state().faults.createFails.count(name) != 0) {
        return kAccessDenied;
    }
    return posixfiles::createFile(name, replacing, file);
}

DosError createNewFile(const char* name, FileHandle& file) {
    record(std::string("createNew(") + name + ")");
    if (scripted::criticalError() || state().faults.createFails.count(name) != 0) {
        return kAccessDenied;
    }
    return posixfiles::createNewFile(name, file);
}

DosError readFile(FileHandle file, Segment block, Offset at, uint16_t count, uint16_t& got) {
    record("read(" + std::to_string(count) + ")");
    const scripted::Faults& f = state().faults;
    if (scripted::criticalError() || f.readFails) {
        got = 0;
        return kAccessDenied;
    }
    // Counts from 0 the reads that got past the faults above. The chosen one really reads
    // failingReadStores bytes into the block and sets `got`, then reports a failure: the core
    // meets a read that fails with part of its data already stored.
    if (state().reads++ == f.failingRead) {
        posixfiles::readFile(file, block, at, f.failingReadStores, got);
        return kAccessDenied;
    }
    return posixfiles::readFile(file, block, at, count, got);
}

// A write of the text from its block and one of translated bytes from near memory meet the
// same faults.
DosError writeFile(FileHandle file, Segment block, Offset at, uint16_t count, uint16_t& wrote) {
    // Adds no record and no critical-error count of its own, so that a write counts once whichever
    // service it came through.
    return writeNearFile(file, hosted::blockAddress(block) + at, count, wrote);
}

DosError writeNearFile(FileHandle file, const uint8_t* bytes, uint16_t count, uint16_t& wrote) {
    record("write(" + std::to_string(count) + ")");
    const scripted::Faults& f = state().faults;
    if (scripted::criticalError() || f.writeFails) {
        wrote = 0;
        return kAccessDenied;
    }
    // The limit holds for each call, not for the file, and a negative one means none. With a limit
    // of 100, a write of 512 stores 100 and still returns what the file service says: the short
    // count that stands for a full disk.
    if (f.writeLimit >= 0 && count > f.writeLimit) {
        count = static_cast<uint16_t>(f.writeLimit);
    }
    return posixfiles::writeNearFile(file, bytes, count, wrote);
}

DosError closeFile(FileHandle file, FileStamp* stamp) {
    record("close");
    // The file is really closed even when the test wants a failure, so that no handle is left
    // open. A close is not among the calls that can raise a critical error.
    DosError result = posixfiles::closeFile(file, stamp);
    return state().faults.closeFails ? kAccessDenied : result;
}

DosError deleteFile(const char* name) {
    record(std::string("delete(") + name + ")");
    if (scripted::criticalError() || state().faults.deleteFails.count(name) != 0) {
        return kAccessDenied;
    }
    return posixfiles::deleteFile(name);
}

DosError renameFile(const char* from, const char* to) {
    record(std::string("rename(") + from + "," + to + ")");
    // The fault is looked up by the new name, not the old one; renameOver uses the same set.
    if (scripted::criticalError() || state().faults.renameFails.count(to) != 0) {
        return kAccessDenied;
    }
    return posixfiles::renameFile(from, to);
}

namespace {
// The attributes a test gives `name` on top of its own.
void addAttributeFaults(const char* name, DosError result, uint16_t& attributes) {
    auto dos = state().faults.attributes.find(name);
    if (result == kOk && dos != state().faults.attributes.end()) {
        attributes = static_cast<uint16_t>(attributes | dos->second);
    }
}
}  // namespace

DosError fileAttributes(const char* name, uint16_t& attributes, FileStamp* stamp) {
    record(std::string("attributes(") + name + ")");
    // Cleared first, so that a critical error leaves no old stamp behind.
    if (stamp != nullptr) {
        *stamp = FileStamp{};
    }
    if (scripted::criticalError()) {
        return kFailOnCriticalError;
    }
    DosError result = posixfiles::fileAttributes(name, attributes, stamp);
    addAttributeFaults(name, result, attributes);
    return result;
}

DosError setFileAttributes(const char* name, uint16_t attributes) {
    record(std::string("setAttributes(") + name + "," + scripted::hex(attributes) + ")");
    return posixfiles::setFileAttributes(name, attributes);
}

DosError resolveName(const char* name, char* into, uint16_t size) {
    record(std::string("resolve(") + name + ")");
    return posixfiles::resolveName(name, into, size);
}

// Recorded as the two services it stands for, so that the looks at a file are counted alike.
DosError resolveName(const char* name, char* into, uint16_t size, FileLook& look) {
    record(std::string("resolve(") + name + ")");
    look = FileLook{};
    DosError result = posixfiles::resolveName(name, into, size, &look);
    // The attributes are recorded only if the end of the chain was looked at, and under the name
    // in `into`, since the look was at that file and not at a link to it.
    if (result == kOk && look.made) {
        record(std::string("attributes(") + into + ")");
        if (scripted::criticalError()) {
            // The critical error takes the place of what was found: `made` stays true, as the look
            // did take place, and `found` carries the failure. addAttributeFaults then adds
            // nothing, as it acts on kOk alone.
            look = FileLook{};
            look.made = true;
            look.found = kFailOnCriticalError;
        }
        addAttributeFaults(into, look.found, look.attributes);
    }
    return result;
}

DosError copyFile(const char* from, const char* to) {
    record(std::string("copy(") + from + "," + to + ")");
    scripted::Faults& f = state().faults;
    if (f.copyFails.count(to) != 0) {
        return kAccessDenied;
    }
    // erase both asks and uses up the fault, so that only the first copy to this name breaks and a
    // second try can succeed.
    if (f.copyBreaks.erase(to) != 0) {
        struct stat st {};
        DosError copied = posixfiles::copyFile(from, to);
        // Leaves a half-written copy behind: from a file of 1001 bytes, `to` keeps the first 500,
        // and the caller is told that access was denied. If the cut itself fails the answer is
        // kInvalidHandle, which sets it apart from the planned fault.
        if (copied == kOk && stat(from, &st) == 0 && truncate(to, st.st_size / 2) != 0) {
            return kInvalidHandle;
        }
        return copied == kOk ? kAccessDenied : copied;
    }
    return posixfiles::copyFile(from, to);
}

bool renamesOver() { return state().machine.renamesOver; }

DosError renameOver(const char* from, const char* to) {
    record(std::string("renameOver(") + from + "," + to + ")");
    if (scripted::criticalError() || state().faults.renameFails.count(to) != 0) {
        return kAccessDenied;
    }
    return posixfiles::renameOver(from, to);
}

DosError linkFile(const char* from, const char* to) {
    record(std::string("link(") + from + "," + to + ")");
    if (scripted::criticalError() || state().faults.linkFails.count(to) != 0) {
        return kAccessDenied;
    }
    return posixfiles::linkFile(from, to);
}

DosError flushFolder(const char* name) {
    record(std::string("flushFolder(") + name + ")");
    return posixfiles::flushFolder(name);
}

DosError fileStamp(const char* name, FileStamp& stamp) {
    record(std::string("stamp(") + name + ")");
    if (scripted::criticalError()) {
        return kFailOnCriticalError;
    }
    return posixfiles::fileStamp(name, stamp);
}

uint16_t longestNamePart(const char* name) { return posixfiles::longestNamePart(name); }

bool translatesFiles() { return state().machine.translatesFiles; }
bool utf8System() { return state().machine.translatesFiles && state().machine.utf8System; }

void writeString(const char* text) {
    std::string message;
    // The text ends at a '$', as for DOS function 09h, and not at a zero byte, so one must be
    // there. The '$' is not kept.
    for (const char* p = text; *p != '$'; ++p) {
        message += *p;
    }
    record("writeString(" + message + ")");
    state().messages += message;
}

// DOS 0Ah from the script, with nothing shown; a full buffer's beep is counted.
void bufferedInput(uint8_t* buffer) {
    // The lambdas capture nothing and reach the script through state(), which lets the table be a
    // constant. takeKey() is called for plain keys, so a typed code point comes as its PC byte or
    // costs a beep.
    static constexpr hosted::LineInputSides kSides = {
        [](KeyCode& key) {
            if (scripted::hangUpNext()) {
                return false;
            }
            key = scripted::takeKey();
            return true;
        },
        [](uint16_t, uint8_t) {}, [](uint16_t, uint16_t) {}, [] { ++state().beeps; }};
    record("bufferedInput");
    hosted::lineInput(buffer, kSides);
}

// A line of characters from the script, with nothing shown; the line's bytes at each change are
// recorded, and a full line's beep is counted.
uint16_t characterInput(uint8_t* into, uint16_t characters) {
    static constexpr hosted::CharacterInputSides kSides = {[](KeyCode& key) {
                                                               if (scripted::hangUpNext()) {
                                                                   return false;
                                                               }
                                                               // Takes code points whole, unlike bufferedInput: the
                                                               // key then carries kCharacterScan, and
                                                               // typedCharacter() has the code point. Pastes are
                                                               // still passed over.
                                                               key = scripted::takeKey(false, true);
                                                               return true;
                                                           },
                                                           [](const uint8_t*, uint16_t) {},
                                                           [] { ++state().beeps; }};
    record("characterInput");
    return hosted::characterInput(into, characters, kSides);
}

FarAddress getVector(uint8_t number) {
    record("getVector(" + scripted::hex(number) + ")");
    // A made-up old handler for the critical-error interrupt, 24h. If the core passes it on to
    // setVector, a critical error is recorded as "criticalError->F0001234", which shows that the
    // chain was kept.
    return number == 0x24 ? 0xF000'1234u : 0;
}

void setVector(uint8_t number, Hook hook, FarAddress chainTo) {
    record("setVector(" + scripted::hex(number) + ")");
    if (hook == Hook::Break) {
        state().breakHook = true;
    } else {
        state().criticalErrorHook = true;
        state().chainedCriticalError = chainTo;
    }
}

// Reading clears it, so a posted redraw is reported once.
bool takeHookRedraw() {
    bool posted = state().hookRedraw;
    state().hookRedraw = false;
    return posted;
}

const uint8_t* commandTail(uint16_t& count) {
    count = static_cast<uint16_t>(state().machine.commandTail.size());
    return state().tail;
}

bool commandTailIsName() { return state().machine.tailIsName; }

bool startPosition(uint32_t& line, uint32_t& column) {
    const scripted::Machine& m = state().machine;
    line = m.startLine;
    column = m.startColumn;
    return m.startLine != 0;
}

bool fallbackPlace(uint8_t index, const char* fileName, char* into, uint16_t size) {
    const std::vector<std::string>& folders = scripted::fallbackFolders();
    const char* slash = std::strrchr(fileName, '/');
    // Only what follows the last slash is kept: "/home/a/b.txt" with the folder "/tmp" gives
    // "/tmp/b.txt". An index past the last folder leaves the path empty, which ends in false
    // below.
    std::string path = index < folders.size()
                           ? folders[index] + "/" + (slash != nullptr ? slash + 1 : fileName)
                           : std::string();
    // The terminating zero needs room too: the ten characters of "/tmp/b.txt" take a `size` of at
    // least 11. On failure `into` becomes an empty string, so `size` must be at least 1.
    if (path.empty() || path.size() + 1 > size) {
        into[0] = '\0';
        return false;
    }
    std::memcpy(into, path.c_str(), path.size() + 1);
    return true;
}

// Fixed, so that whatever is derived from it is the same in each run.
uint32_t processNumber() { return 4321; }

void sayAtEnd(const char* line) {
    record(std::string("sayAtEnd(") + line + ")");
    state().saidAtEnd += std::string(line) + "\n";
}

void endProcess(uint8_t exitCode) {
    record("endProcess(" + std::to_string(exitCode) + ")");
    // Does not return to the core, just as the real service would not; the exception carries the
    // exit code out. Unlike a real exit, it runs the destructors of the frames it passes.
    throw scripted::EndOfRun{scripted::RunEnd{true, exitCode, false}};
}

}  // namespace platform

// The platform services on DOS and the PC BIOS: keyboard (INT 16h), video (INT 10h, the BIOS
// data area, video memory, the CRT status port), printer (INT 17h), memory blocks (INT 21h
// 4Ah, 48h) reached through segment registers, console output and input, interrupt vectors and
// the hooks, the command tail and the end of the process.
#include "platform/Services.h"
#include "platform/dos/Interrupts.h"

// From the linker script and Crt0.S.
extern "C" {
extern char __program_paragraphs[];  // an absolute symbol: its address is the count
extern volatile uint8_t pcpadHookRedraw;
extern volatile uint32_t pcpadChainedCriticalError;
void pcpadBreakHook();
void pcpadCriticalErrorHook();
}

namespace platform {

using dos::Registers;

namespace {

constexpr Segment kBiosData = 0x0040;
constexpr uint16_t kPspTailCount = 0x80;
constexpr uint16_t kPspTailText = 0x81;
constexpr uint16_t kMaxTail = 127;

KeyCode keyOf(uint16_t ax) {
    return KeyCode{static_cast<uint8_t>(ax & 0xFF), static_cast<uint8_t>(ax >> 8)};
}

uint8_t high(uint16_t word) { return static_cast<uint8_t>(word >> 8); }

}  // namespace

// ---- Keyboard ------------------------------------------------------------------------------

KeyCode readKeyExtended() {
    Registers r;
    r.ax = 0x1000;
    dos::keyboard(r);
    return keyOf(r.ax);
}

bool keyWaiting() {
    Registers r;
    r.ax = 0x0100;
    return !dos::keyboard(r);
}

KeyCode readKey() {
    Registers r;
    r.ax = 0x0000;
    dos::keyboard(r);
    return keyOf(r.ax);
}

// The PC's keyboard types the PC's characters only: there is nothing to translate.
void typeCharactersAs(Typing) {}

// Every code comes from the keyboard or its buffer, where a program can put any code at all
// (INT 16h 05h): scan codes FEh and FFh are keys here like any other.
bool takeHostedEvent(uint8_t) { return false; }

// ---- Video ---------------------------------------------------------------------------------

void setVideoMode(uint8_t mode) {
    Registers r;
    r.ax = mode;
    dos::video(r);
}

bool egaInformationAnswered() {
    Registers r;
    r.ax = 0x1200;
    r.bx = 0x0010;
    dos::video(r);
    return (r.bx & 0xFF) != 0x10;
}

uint8_t biosDataByte(uint16_t offset) { return dos::farByte(kBiosData, offset); }

uint16_t biosDataWord(uint16_t offset) { return dos::farWord(kBiosData, offset); }

uint8_t attributeUnderCursor() {
    Registers r;
    r.ax = 0x0800;
    r.bx = 0x0000;
    dos::video(r);
    return high(r.ax);
}

void setCursorPosition(uint8_t row, uint8_t column) {
    Registers r;
    r.ax = 0x0200;
    r.bx = 0x0000;
    r.dx = static_cast<uint16_t>(row << 8 | column);
    dos::video(r);
}

void teletypeOutput(uint8_t character) {
    Registers r;
    r.ax = static_cast<uint16_t>(0x0E00 | character);
    r.bx = 0x0007;
    dos::video(r);
}

uint8_t readPort(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %0" : "=a"(value) : "d"(port));
    return value;
}

void storeVideoCell(Segment video, uint16_t cellIndex, uint8_t character, uint8_t attribute) {
    dos::setFarWord(video, static_cast<uint16_t>(cellIndex * 2u),
                    static_cast<uint16_t>(attribute << 8 | character));
}

void scrollWindow(uint8_t top, uint8_t bottom, uint8_t columns, int rows, uint8_t attribute) {
    // AL = 0 would blank the whole window: the core never asks for a move of 0 rows.
    uint8_t count = static_cast<uint8_t>(rows > 0 ? rows : -rows);
    Registers r;
    r.ax = static_cast<uint16_t>((rows > 0 ? 0x0600 : 0x0700) | count);
    r.bx = static_cast<uint16_t>(attribute << 8);
    r.cx = static_cast<uint16_t>(top << 8);
    r.dx = static_cast<uint16_t>(static_cast<unsigned>(bottom) << 8 | (columns - 1u));
    dos::video(r);
}

// ---- Printer (first parallel port, DX = 0) ---------------------------------------------------

uint8_t printerStatus() {
    Registers r;
    r.ax = 0x0200;
    dos::printer(r);
    return high(r.ax);
}

uint8_t printByte(uint8_t byte) {
    Registers r;
    r.ax = byte;
    dos::printer(r);
    return high(r.ax);
}

// ---- Memory --------------------------------------------------------------------------------

// The editor names the size its buffers and stack need; this build's code is larger than that,
// so the block keeps at least what the linker laid out (code, data and stack).
DosError shrinkProgramBlock(uint16_t paragraphs) {
    uint16_t needed = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(__program_paragraphs));
    Registers r;
    r.ax = 0x4A00;
    r.bx = paragraphs > needed ? paragraphs : needed;
    return dos::dosCall(r) ? DosError{r.ax} : kOk;  // ES is the program's segment, its PSP
}

DosError allocateBlock(uint16_t paragraphs, Segment& block) {
    Registers r;
    r.ax = 0x4800;
    r.bx = paragraphs;
    if (dos::dosCall(r)) {
        return DosError{r.ax};
    }
    block = r.ax;
    return kOk;
}

uint8_t blockByte(Segment block, Offset at) { return dos::farByte(block, at); }

void setBlockByte(Segment block, Offset at, uint8_t byte) { dos::setFarByte(block, at, byte); }

// REPNE SCASB over the block, upwards or (DF set) downwards; ES is put back to DS after.
Offset findByteForward(Segment block, Offset from, Offset to, uint8_t byte) {
    if (from >= to) {
        return to;
    }
    uint16_t at = from;
    uint16_t count = static_cast<uint16_t>(to - from);
    uint8_t found;
    asm volatile("movw %w3, %%es\n\trepne scasb\n\tsete %2\n\tpushw %%ds\n\tpopw %%es"
                 : "+D"(at), "+c"(count), "=q"(found)
                 : "r"(block), "a"(byte)
                 : "memory", "cc");
    return found != 0 ? static_cast<Offset>(at - 1u) : to;
}

Offset findByteBackward(Segment block, Offset from, Offset to, uint8_t byte) {
    if (from >= to) {
        return to;
    }
    uint16_t at = static_cast<uint16_t>(to - 1u);
    uint16_t count = static_cast<uint16_t>(to - from);
    uint8_t found;
    asm volatile(
        "movw %w3, %%es\n\tstd\n\trepne scasb\n\tcld\n\tsete %2\n\tpushw %%ds\n\tpopw "
        "%%es"
        : "+D"(at), "+c"(count), "=q"(found)
        : "r"(block), "a"(byte)
        : "memory", "cc");
    return found != 0 ? static_cast<Offset>(at + 1u) : to;
}

void moveInBlock(Segment block, Offset to, Offset from, uint16_t count) {
    if (count == 0 || to == from) {
        return;
    }
    if (to < from) {
        dos::copyUp(block, to, block, from, count);
    } else {
        // Overlapping with the destination above: copy from the top down.
        dos::copyDown(block, static_cast<Offset>(to + (count - 1u)),
                      static_cast<Offset>(from + (count - 1u)), count);
    }
}

void copyToBlock(Segment block, Offset to, const uint8_t* from, uint16_t count) {
    dos::copyUp(block, to, dos::programSegment(), dos::nearOffset(from), count);
}

void copyFromBlock(uint8_t* to, Segment block, Offset from, uint16_t count) {
    dos::copyUp(dos::programSegment(), dos::nearOffset(to), block, from, count);
}

void copyBetweenBlocks(Segment toBlock, Offset to, Segment fromBlock, Offset from, uint16_t count) {
    dos::copyUp(toBlock, to, fromBlock, from, count);
}

// ---- The undo journal's memory -----------------------------------------------------------

namespace {

// One 64 KiB block, asked of DOS once: when DOS has no memory for it there is no journal.
struct JournalBlock {
    Segment block = 0;
    bool asked = false;
};
JournalBlock journal;

Offset journalOffset(uint32_t at) { return static_cast<Offset>(at); }

}  // namespace

uint32_t journalSize() { return journal.block != 0 ? 0x10000ul : 0; }

bool growJournal(uint32_t bytes) {
    if (!journal.asked) {
        journal.asked = true;
        if (allocateBlock(kBlockParagraphs, journal.block) != kOk) {
            journal.block = 0;
        }
    }
    return bytes <= journalSize();
}

uint8_t journalByte(uint32_t at) { return dos::farByte(journal.block, journalOffset(at)); }

void setJournalByte(uint32_t at, uint8_t byte) {
    dos::setFarByte(journal.block, journalOffset(at), byte);
}

void copyToJournal(uint32_t at, Segment block, Offset from, uint16_t count) {
    dos::copyUp(journal.block, journalOffset(at), block, from, count);
}

void copyFromJournal(Segment block, Offset to, uint32_t at, uint16_t count) {
    dos::copyUp(block, to, journal.block, journalOffset(at), count);
}

void moveInJournal(uint32_t to, uint32_t from, uint32_t count) {
    // Less than the whole block moves: at least one step is dropped below `from`.
    dos::copyUp(journal.block, journalOffset(to), journal.block, journalOffset(from),
                static_cast<uint16_t>(count));
}

// ---- Console, vectors, process -------------------------------------------------------------

void writeString(const char* text) {
    Registers r;
    r.ax = 0x0900;
    r.dx = dos::nearOffset(text);
    dos::dosCall(r);
}

// DOS echoes what is typed at the hardware cursor; on the status row a long line wraps and
// scrolls the whole screen up, so the text rows are drawn again afterwards.
void bufferedInput(uint8_t* buffer) {
    Registers r;
    r.ax = 0x0A00;
    r.dx = dos::nearOffset(buffer);
    dos::dosCall(r);
    pcpadHookRedraw = 1;
}

FarAddress getVector(uint8_t number) {
    uint16_t segment;
    uint16_t offset;
    asm volatile("int $0x21\n\tmovw %%es, %w0\n\tpushw %%ds\n\tpopw %%es"
                 : "=r"(segment), "=b"(offset)
                 : "a"(static_cast<uint16_t>(0x3500 | number))
                 : "memory", "cc");
    return static_cast<FarAddress>(segment) << 16 | offset;
}

void setVector(uint8_t number, Hook hook, FarAddress chainTo) {
    void (*handler)() = pcpadBreakHook;
    if (hook == Hook::CriticalError) {
        pcpadChainedCriticalError = chainTo;  // in place before the hook can run
        handler = pcpadCriticalErrorHook;
    }
    Registers r;
    r.ax = static_cast<uint16_t>(0x2500 | number);
    r.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(handler));
    dos::dosCall(r);  // DS:DX, and DS is the program's segment
}

bool takeHookRedraw() {
    uint8_t posted = 0;
    asm volatile("xchgb %0, %1" : "+q"(posted), "+m"(pcpadHookRedraw) : : "memory");
    return posted != 0;
}

// DOS also uses the tail's place in the PSP as the default transfer area, so it is copied
// out once, before any file service could touch it.
const uint8_t* commandTail(uint16_t& count) {
    static uint8_t tail[kMaxTail];
    static uint16_t length = 0;
    static bool copied = false;
    if (!copied) {
        uint8_t n = dos::farByte(dos::programSegment(), kPspTailCount);
        length = n > kMaxTail ? kMaxTail : n;
        for (uint16_t i = 0; i < length; ++i) {
            tail[i] = dos::farByte(dos::programSegment(), static_cast<uint16_t>(kPspTailText + i));
        }
        copied = true;
    }
    count = length;
    return tail;
}

bool commandTailIsName() { return false; }

void endProcess(uint8_t exitCode) {
    asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | exitCode)) : "memory");
    __builtin_unreachable();
}

}  // namespace platform

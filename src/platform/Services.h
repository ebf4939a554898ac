// The services the editor core calls: the PC's DOS and BIOS, as each platform provides them.
// This header is the whole of the platform that the core may see. Each platform (terminal,
// scripted, dos) defines these functions; the build links exactly one of them.
#pragma once

#include <stddef.h>
#include <stdint.h>
#if !defined(PCPAD_DOS16)
#include <string.h>
#endif

#include "Assert.h"  // PCPAD_ASSERT, the core's checks of what it takes as given
#include "Keys.h"    // the keyboard's codes: KeyCode and a name for each code

namespace platform {

// ---- Shared types ------------------------------------------------------------------------

using Offset = uint16_t;   // a position inside one 64 KiB memory block
using Segment = uint16_t;  // a memory block, as DOS names it: its paragraph address
using FileHandle = uint16_t;
using FarAddress = uint32_t;  // an interrupt vector: segment << 16 | offset

// What a DOS service answers: kOk, or the error code DOS gives, any 16-bit value (those the core
// tells apart are named below). A type of its own, so that it meets no other number unnoticed,
// and one that may not be dropped: a caller that means to ignore an answer says so with (void).
enum class [[nodiscard]] DosError : uint16_t;

// The DOS error codes that the platforms give and the core tells apart.
constexpr DosError kOk = DosError{0};
constexpr DosError kFileNotFound = DosError{2};
constexpr DosError kPathNotFound = DosError{3};
constexpr DosError kTooManyOpenFiles = DosError{4};
constexpr DosError kAccessDenied = DosError{5};
constexpr DosError kInvalidHandle = DosError{6};
constexpr DosError kInsufficientMemory = DosError{8};
constexpr DosError kNotSameDevice = DosError{17};
constexpr DosError kReadFault = DosError{30};  // the device could not read the data (I/O error)
constexpr DosError kFileExists = DosError{80};
constexpr DosError kFailOnCriticalError = DosError{83};  // the critical-error handler said "fail"
// Only a hosted system: the new file could not be given all the access of the one it replaces
// (its owner, group, mode, ACL or extended attributes), and nothing was created.
constexpr DosError kAccessNotKept = DosError{0x100};

// Longest file name the platform's file system takes, without the terminating NUL.
// Name buffers are sized from it so that every file that can be opened can also be saved.
#if defined(PCPAD_DOS16)
constexpr uint16_t kMaxPath = 127;
#else
constexpr uint16_t kMaxPath = 4095;
#endif

// Events that only a hosted platform raises, delivered as extended keys with scan codes that no
// PC keyboard sends, so that they reach the core through the key loop like any key.
constexpr uint8_t kResizeScan = 0xFE;  // the display changed size: read the geometry again
constexpr uint8_t kHangUpScan = 0xFF;  // the terminal went away or termination was asked for
// True when the key just read, with this scan code, is the platform's own event and not a key:
// any code can be typed or stuffed into a keyboard buffer, so the scan code proves nothing.
// Answers for the last key read only, and once. DOS raises no events: always false there.
bool takeHostedEvent(uint8_t scan);

// ---- Characters beyond the PC's (hosted platforms only; DOS compiles none of this) ---------
#if !defined(PCPAD_DOS16)
#define PCPAD_UNICODE 1

// Two more events, raised only while the key loop types characters as Typing::Unicode:
constexpr uint8_t kCharacterScan = 0xFD;  // a typed character above U+007F: typedCharacter()
constexpr uint8_t kPasteScan = 0xFC;      // a bracketed paste, whole: pasteLength(), copyPaste()
// The code point of the last kCharacterScan key read (readKeyExtended or readKey).
uint32_t typedCharacter();
// The last kPasteScan key's text: the UTF-8 bytes the terminal sent between the paste
// brackets, line ends as sent (CR LF, CR or LF), at most 1 MiB. Valid until the next read.
uint32_t pasteLength();
void copyPaste(uint32_t at, uint8_t* into, uint16_t count);

// What a cell shows, where a cell may hold more than a PC byte. 00h..FFh is the PC character
// of that byte, as storeVideoCell stores it; the others are tagged in the top byte.
using Glyph = uint32_t;
constexpr Glyph kUnicodeGlyph = 0x01000000u;        // | code point: that character, as itself
constexpr Glyph kStrayByteGlyph = 0x02000000u;      // | byte: a byte of a UTF-8 text that is no
                                                    // UTF-8, shown apart (its PC glyph reversed)
constexpr Glyph kWideRightGlyph = 0x03000000u;      // the right column of the wide character
                                                    // stored in the cell before it
constexpr Glyph kCutWideGlyph = 0x04000000u;        // a wide character cut by an edge: one column
constexpr Glyph kByteOrderMarkGlyph = 0x05000000u;  // U+FEFF at the text's start: one column
constexpr Glyph kGlyphTagMask = 0xFF000000u;
// The next frame paints afresh nearly every row it changes (another screen gives way to the
// text): those rows are painted as they are, with no scroll or sideways shift looked for.
void repaintChangedRows();
// Stores one cell as storeVideoCell does, with a glyph.
void storeGlyphCell(Segment video, uint16_t cellIndex, Glyph glyph, uint8_t attribute);
// Adds a zero-width character (a combining mark, ZWJ, a variation selector) to what the cell
// shows; a platform keeps at least three a cell and drops the rest from the screen only.
void addToGlyphCell(Segment video, uint16_t cellIndex, uint32_t codePoint);
// Columns the terminal gives the character: 0 (combining, ZWJ...), 1, or 2 (East Asian wide
// and fullwidth, most emoji), as the C library's wcwidth says in the locale; a character it
// calls unprintable takes 1.
uint8_t characterWidth(uint32_t codePoint);

// A line of characters typed at a prompt of a UTF-8 text (the search and replacement texts):
// at most `characters` characters, Enter ends it, into `into` as UTF-8 (room for 4 bytes a
// character); echoed as bufferedInput echoes, the end shown when it is wider than the row.
// Returns the bytes.
uint16_t characterInput(uint8_t* into, uint16_t characters);
#endif

// ---- Keyboard (BIOS INT 16h) --------------------------------------------------------------

KeyCode readKeyExtended();  // waits; enhanced codes (gray keys give E0h)
bool keyWaiting();          // does not wait and does not take the key
KeyCode readKey();          // waits; plain codes, only the character is used by the callers

// How a character typed on a keyboard that has more characters than the PC's (a terminal's)
// becomes bytes of the text. Keys of the PC's keyboard (Ctrl-letters, Tab, Esc) are bytes
// whatever it says.
enum class Typing : uint8_t {
    PcBytes,       // the PC byte of its glyph, 01h..1Fh and 7Fh among them
    PcCharacters,  // the same, but a glyph whose byte is a control code is refused
#if defined(PCPAD_UNICODE)
    Unicode,  // ASCII as its byte, any other character as one kCharacterScan key, and a
              // bracketed paste as one kPasteScan key (readKeyExtended only)
#endif
};
// How the characters read by the next readKeyExtended go into the text: the key loop says it
// before every read, from the text's own form. bufferedInput (the search and replacement texts,
// which are found in the text or put into it) takes them the same way; readKey (the name
// prompts, the questions) always gives PC bytes, and a character the PC lacks is refused there,
// as it is in the first two ways, with a beep. A keyboard of the PC's characters only (DOS)
// has nothing to do.
void typeCharactersAs(Typing typing);

// ---- Video (BIOS INT 10h, the BIOS data area, video memory, the CRT status port) -----------

constexpr Segment kColourVideo = 0xB800;
constexpr Segment kMonoVideo = 0xB000;

// What the core reads of the BIOS data area (segment 0040h).
constexpr uint16_t kBiosColumns = 0x4A;         // word: columns of the text mode
constexpr uint16_t kBiosCrtPort = 0x63;         // word: the CRT controller's port
constexpr uint16_t kBiosRowsMinusOne = 0x84;    // byte, EGA and later: the rows less one
constexpr uint16_t kBiosEgaInformation = 0x87;  // byte, EGA and later: kEgaNotActive
constexpr uint8_t kEgaNotActive = 0x08;         // bit 3 set: the EGA is not the active adapter
constexpr uint16_t kColourCrtPort = 0x3D4;
constexpr uint16_t kMonoCrtPort = 0x3B4;
constexpr uint8_t kBeep = 0x07;  // the one character the core writes by teletype
// The largest screen the core draws, as a row and a column are each a byte: a display that is
// larger is used up to this size.
constexpr uint16_t kMaxColumns = 255;
constexpr uint16_t kMaxRows = 255;

void setVideoMode(uint8_t mode);
bool egaInformationAnswered();           // function 12h with BL = 10h: BL came back changed
uint8_t biosDataByte(uint16_t offset);   // segment 0040h
uint16_t biosDataWord(uint16_t offset);  // segment 0040h
uint8_t attributeUnderCursor();          // page 0
void setCursorPosition(uint8_t row, uint8_t column);  // page 0
void teletypeOutput(uint8_t character);               // only ever kBeep
uint8_t readPort(uint16_t port);                      // the CRT status port, for the retrace wait

// Stores one character/attribute cell at cellIndex (row * columns + column) of page 0.
void storeVideoCell(Segment video, uint16_t cellIndex, uint8_t character, uint8_t attribute);
// Moves rows top..bottom of page 0 (columns 0..columns-1) by `rows` rows: up when `rows` > 0,
// down when < 0 (INT 10h AH=06h, 07h). The rows it brings in are blanks in `attribute`.
// 0 < |rows| <= bottom - top: a window always keeps one row of what it showed.
void scrollWindow(uint8_t top, uint8_t bottom, uint8_t columns, int rows, uint8_t attribute);

// ---- Printer (BIOS INT 17h, first parallel port) -------------------------------------------

constexpr uint8_t kPrinterNotBusy = 0x80;
constexpr uint8_t kPrinterOutOfPaper = 0x20;
constexpr uint8_t kPrinterTimeOut = 0x01;

uint8_t printerStatus();
uint8_t printByte(uint8_t byte);  // returns the status after the byte

// ---- Memory (DOS 4Ah, 48h) and far blocks ---------------------------------------------------

// A paragraph is 16 bytes; a whole 64 KiB block, as the text and the paste buffer each take,
// is kBlockParagraphs of them.
constexpr uint16_t kBlockParagraphs = 0x1000;
DosError shrinkProgramBlock(uint16_t paragraphs);
DosError allocateBlock(uint16_t paragraphs, Segment& block);

// Byte access to a block. Offsets and counts stay within the block (at most 65,536 bytes).
#if defined(PCPAD_DOS16)
uint8_t blockByte(Segment block, Offset at);
void setBlockByte(Segment block, Offset at, uint8_t byte);
#else
// On a hosted system a block is a plain array, indexed here by its segment number: the byte
// accesses of the text scans, made for every key, are then inlined instead of called.
extern uint8_t* hostedBlockBase[8];
inline uint8_t blockByte(Segment block, Offset at) { return hostedBlockBase[block][at]; }
inline void setBlockByte(Segment block, Offset at, uint8_t byte) {
    hostedBlockBase[block][at] = byte;
}
#endif
// The first offset in [from, to) of a block holding `byte`, or `to` when none does; the last
// such offset, or `to` when none does. What the line primitives scan with.
#if defined(PCPAD_DOS16)
Offset findByteForward(Segment block, Offset from, Offset to, uint8_t byte);
Offset findByteBackward(Segment block, Offset from, Offset to, uint8_t byte);
#else
inline Offset findByteForward(Segment block, Offset from, Offset to, uint8_t byte) {
    if (from >= to) {
        return to;
    }
    const uint8_t* base = hostedBlockBase[block];
    const void* at = memchr(base + from, byte, static_cast<size_t>(to - from));
    return at == nullptr ? to : static_cast<Offset>(static_cast<const uint8_t*>(at) - base);
}
inline Offset findByteBackward(Segment block, Offset from, Offset to, uint8_t byte) {
    if (from >= to) {
        return to;
    }
    const uint8_t* base = hostedBlockBase[block];
    const void* at = memrchr(base + from, byte, static_cast<size_t>(to - from));
    return at == nullptr ? to : static_cast<Offset>(static_cast<const uint8_t*>(at) - base);
}
#endif
void moveInBlock(Segment block, Offset to, Offset from, uint16_t count);  // overlap allowed
void copyToBlock(Segment block, Offset to, const uint8_t* from, uint16_t count);
#if defined(PCPAD_DOS16)
void copyFromBlock(uint8_t* to, Segment block, Offset from, uint16_t count);
#else
// Inlined for the writer of an LF file, which copies each line out of the block on its own.
inline void copyFromBlock(uint8_t* to, Segment block, Offset from, uint16_t count) {
    if (count != 0) {
        memcpy(to, hostedBlockBase[block] + from, count);
    }
}
#endif
void copyBetweenBlocks(Segment toBlock, Offset to, Segment fromBlock, Offset from, uint16_t count);

// ---- The undo journal's memory --------------------------------------------------------------
// One area of bytes beside the text for the undo journal, addressed 0..journalSize()-1; the
// core keeps at + count within it. It starts empty. growJournal(bytes) asks for at least
// `bytes` in all: a hosted system grows its area as far as its bound (1 MiB, more where it
// can), DOS takes one 64 KiB block of its own at the first request when DOS has it. False,
// with the area as it was, when that much cannot be had.
uint32_t journalSize();
bool growJournal(uint32_t bytes);
uint8_t journalByte(uint32_t at);
void setJournalByte(uint32_t at, uint8_t byte);
void copyToJournal(uint32_t at, Segment block, Offset from, uint16_t count);
void copyFromJournal(Segment block, Offset to, uint32_t at, uint16_t count);
void moveInJournal(uint32_t to, uint32_t from, uint32_t count);  // downwards: to < from

// ---- Files (DOS 0Dh, 3Ch, 3Dh, 3Eh, 3Fh, 40h, 41h, 43h, 56h, 5Bh, 60h) -----------------------
// Names are NUL-terminated byte strings, passed to the system as they are.

// The attributes of a file as DOS keeps them, and two that only a hosted system reports, above
// DOS's byte.
constexpr uint16_t kReadOnly = 0x01;
constexpr uint16_t kHidden = 0x02;
constexpr uint16_t kSystem = 0x04;
constexpr uint16_t kDirectory = 0x10;
constexpr uint16_t kArchive = 0x20;
constexpr uint16_t kNotAFile = 0x100;    // neither a regular file nor a folder: FIFO, device...
constexpr uint16_t kOtherNames = 0x200;  // the file has more names than this one (hard links)

// The characters that end a folder's part of a name.
inline bool separatesPath(char c) {
#if defined(PCPAD_DOS16)
    return c == '\\' || c == '/' || c == ':';
#else
    return c == '/';
#endif
}

// What the file system says of a file, to tell later whether another program changed it: its
// identity (device and inode on a POSIX system, none on DOS), its modification time (to the
// nanosecond, or DOS's date and time) and its size.
struct FileStamp {
    bool present = false;  // false: no file of that name
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t modified = 0;
    uint32_t nanoseconds = 0;
    uint64_t size = 0;
};
// True where a stamp tells which file it is of (its device and inode); DOS's never do.
#if defined(PCPAD_DOS16)
constexpr bool stampsIdentifyFiles() { return false; }
#else
constexpr bool stampsIdentifyFiles() { return true; }
#endif
inline bool sameStamp(const FileStamp& a, const FileStamp& b) {
    return a.present == b.present && a.device == b.device && a.inode == b.inode &&
           a.modified == b.modified && a.nanoseconds == b.nanoseconds && a.size == b.size;
}

// Opens a regular file only, without waiting: a folder, a FIFO or a device cannot be opened.
DosError openForReading(const char* name, FileHandle& file);
// Creates or truncates `name` (attribute 20h). `replacing` names the file that this one is
// meant to replace once written, or is null; a platform that keeps file permissions gives the
// new file all the access of `replacing` (owner, group, mode, ACL, extended attributes), or
// answers kAccessNotKept, leaving nothing behind, where it cannot. The DOS platform ignores it.
DosError createFile(const char* name, const char* replacing, FileHandle& file);
// Creates `name` only when no file of that name exists (DOS 5Bh): kFileExists otherwise. Never
// follows a link; readable by its owner only, where the platform keeps permissions.
DosError createNewFile(const char* name, FileHandle& file);
DosError readFile(FileHandle file, Segment block, Offset at, uint16_t count, uint16_t& got);
DosError writeFile(FileHandle file, Segment block, Offset at, uint16_t count, uint16_t& wrote);
// The same from near memory: the translated bytes of a text on their way to its file.
DosError writeNearFile(FileHandle file, const uint8_t* bytes, uint16_t count, uint16_t& wrote);
DosError deleteFile(const char* name);
DosError renameFile(const char* from, const char* to);
// A written file has reached the disk once closeFile returns. In fileAttributes, read-only also
// stands for a file that the user may not write or may not read.
// Where handsOnStamps() says so, each hands on the stamp it learns on the way, which spares the
// file system a second look: closeFile that of a written file as it is once written (not
// present when it could not be had), fileAttributes that of the file it looked at, as
// fileStamp gives it. DOS learns neither there: its stamp is read from the file once closed.
#if defined(PCPAD_DOS16)
constexpr bool handsOnStamps() { return false; }
DosError closeFile(FileHandle file);
DosError fileAttributes(const char* name, uint16_t& attributes);
inline DosError closeFile(FileHandle file, FileStamp*) { return closeFile(file); }
inline DosError fileAttributes(const char* name, uint16_t& attributes, FileStamp*) {
    return fileAttributes(name, attributes);
}
#else
constexpr bool handsOnStamps() { return true; }
DosError closeFile(FileHandle file, FileStamp* stamp = nullptr);
DosError fileAttributes(const char* name, uint16_t& attributes, FileStamp* stamp = nullptr);
#endif
DosError setFileAttributes(const char* name, uint16_t attributes);  // a hosted system keeps none

// The file that `name` really names, into `into` (`size` bytes): on a POSIX system the end of
// the chain of symbolic links that starts at `name` (the name itself when it is no link, also
// when it does not exist); on DOS its true name, upper case and 8.3 in every part. Names that
// are equal there are the same file.
DosError resolveName(const char* name, char* into, uint16_t size);
#if !defined(PCPAD_DOS16)
// What fileAttributes says of a name (its answer, the attributes and the stamp it hands on),
// where another look at the file could tell it: `made` false where it could not.
struct FileLook {
    bool made = false;
    DosError found = kPathNotFound;
    uint16_t attributes = 0;
    FileStamp stamp;
};
// resolveName, and in `look` fileAttributes of the name it gives, from the look at the chain's
// last step (a name that is no link, or none), where that serves: one look at the file fewer.
DosError resolveName(const char* name, char* into, uint16_t size, FileLook& look);
#endif
// Copies the bytes of the regular file `from` into `to`, which reaches the disk before this
// returns. An existing `to` is rewritten in place, so that every name of it sees the new bytes;
// a missing one is created with `from`'s permissions. `to` is never written through a link.
// Only a hosted system offers it (DOS never reports kOtherNames).
DosError copyFile(const char* from, const char* to);
// Makes the renames and deletions in the folder that holds `name` reach the disk.
DosError flushFolder(const char* name);

// True where a file can be renamed over another in one step and be given a second name (a
// POSIX system): a save then keeps the old backup until the new one is whole. DOS renames only
// to a free name, so a save there deletes the old backup first.
#if defined(PCPAD_DOS16)
constexpr bool renamesOver() { return false; }
#else
bool renamesOver();
#endif
// Only where renamesOver() says so (DOS defines neither, and never calls them):
// Renames `from` to `to`, replacing a file of that name in the same step: at every moment `to`
// names the old file or the new one.
DosError renameOver(const char* from, const char* to);
// Gives the file `from` the second name `to`, which must be free (kFileExists where it is
// taken). Fails where the file takes no other name (an append-only file, a file system
// without links).
DosError linkFile(const char* from, const char* to);

// The stamp of the file that `name` names (through links; DOS: INT 21h 5700h and the size). A
// name that does not exist gives kOk and a stamp that is not present; on any failure the stamp
// is not present either.
DosError fileStamp(const char* name, FileStamp& stamp);
// The most bytes the last part of a name may have in the folder that holds `name`.
uint16_t longestNamePart(const char* name);

// True when a file read is told LF line ends and UTF-8 characters from its bytes, translated
// into the text's CR LF and PC bytes, and written back the way it came; false when every file
// is read and written byte for byte. The terminal says true unless the user asked for the exact
// bytes; DOS says false.
bool translatesFiles();
// True when, besides, the system's own texts and file names are UTF-8 (a terminal in a UTF-8
// locale): a new text and an all-ASCII file without CR LF are UTF-8 texts, and a name typed at
// a prompt reaches the file system as the UTF-8 of its PC characters.
bool utf8System();

// ---- Console, vectors, process (DOS 09h, 0Ah, 25h, 35h, 4Ch; the PSP) ----------------------

void writeString(const char* text);  // DOS 09h; `text` ends with '$'
// DOS 0Ah: buffer[0] is the room including the final CR; on return buffer[1] holds the count
// typed and the characters follow from buffer[2], ended by CR. A platform whose echo of the
// typed characters can disturb the text rows (DOS's scrolls the screen at the end of the row)
// posts a full redraw, collected with takeHookRedraw() like the hooks' own.
void bufferedInput(uint8_t* buffer);

// The two hooks the editor installs. They run asynchronously and only post a full redraw,
// which the core collects with takeHookRedraw(); the critical-error hook also puts the hardware
// cursor at the top-left corner and hands the error on to the vector it chains to.
enum class Hook : uint8_t { Break, CriticalError };
constexpr uint8_t kBreakVector = 0x23;          // INT 23h: Ctrl-Break and Ctrl-C
constexpr uint8_t kCriticalErrorVector = 0x24;  // INT 24h: DOS's critical-error handler
FarAddress getVector(uint8_t number);
void setVector(uint8_t number, Hook hook, FarAddress chainTo);
bool takeHookRedraw();  // true once for every redraw posted since the last call

// The characters typed after the program name, as DOS leaves them in the program segment
// prefix (no count byte, no NUL). Valid for the whole run.
const uint8_t* commandTail(uint16_t& count);
// True when the tail is the file's name exactly as given (a hosted command line's one
// argument, leading blanks included); false when it is typed text whose leading blanks only
// separate it from the program name (DOS).
bool commandTailIsName();
#if !defined(PCPAD_DOS16)
// Where the cursor starts, when a hosted command line says so (`+LINE` or `+LINE,COLUMN`
// before the name): the line from 1 (0 counts as 1, past the last line is the last), or
// kLastLine; the display column from 1 (0 counts as 1). False when it says nothing. DOS's
// command tail is the name only.
constexpr uint32_t kLastLine = 0xFFFFFFFFu;  // `+` alone: the last line of text
bool startPosition(uint32_t& line, uint32_t& column);
#endif

[[noreturn]] void endProcess(uint8_t exitCode);

// ---- The emergency save ----------------------------------------------------------------------

// The places to try, in turn, when a text cannot be kept beside its file: `into` gets the path
// of `fileName`'s last component in the index-th such folder (a terminal: $HOME, then $TMPDIR
// or /tmp). False when there is no folder of that index or the path does not fit in `size`.
bool fallbackPlace(uint8_t index, const char* fileName, char* into, uint16_t size);
// A number no other running instance of the editor has (the process id); 0 where there is none.
uint32_t processNumber();
// One line that the platform shows once the screen is given back, at the end of the process (a
// terminal writes it on standard error). `line` has no line end; it is copied.
void sayAtEnd(const char* line);

}  // namespace platform

// The file services on DOS (INT 21h 3Ch..43h, 56h). Reads and writes go straight between the
// file and a 64 KiB block, with DS pointing at the block for the call.
#include "platform/Services.h"
#include "platform/dos/DeviceNames.h"
#include "platform/dos/Interrupts.h"

namespace platform {

using dos::Registers;

namespace {

// A result that fails (CF set) carries its error code in AX.
DosError resultOf(bool carry, const Registers& r) { return carry ? DosError{r.ax} : kOk; }

// A read (AX 3F00h) or a write (4000h) of `count` bytes at block:at; `done` gets how many.
DosError transfer(uint16_t function, FileHandle file, Segment block, Offset at, uint16_t count,
                  uint16_t& done) {
    Registers r;
    r.ax = function;
    r.bx = file;
    r.cx = count;
    r.dx = at;
    bool carry = dos::dosCallWithData(r, block);
    done = carry ? 0 : r.ax;
    return resultOf(carry, r);
}

}  // namespace

// A device's name would open the device: CON would read the keyboard until Ctrl-Z. A name with
// a wildcard is no file's name: DOS would carry the call out on whatever it matches, so no
// service here takes one.
DosError openForReading(const char* name, FileHandle& file) {
    if (dos::refusedName(name)) {
        return kAccessDenied;
    }
    Registers r;
    r.ax = 0x3D00;
    r.dx = dos::nearOffset(name);
    bool carry = dos::dosCall(r);
    if (!carry) {
        file = r.ax;
    }
    return resultOf(carry, r);
}

// The temporary and backup names are derived from the name typed; one that lands on a device
// would send the text to it, so such a create is refused like any other that fails.
DosError createFile(const char* name, const char*, FileHandle& file) {
    if (dos::refusedName(name)) {
        return kAccessDenied;
    }
    Registers r;
    r.ax = 0x3C00;
    r.cx = kArchive;
    r.dx = dos::nearOffset(name);
    bool carry = dos::dosCall(r);
    if (!carry) {
        file = r.ax;
    }
    return resultOf(carry, r);
}

DosError readFile(FileHandle file, Segment block, Offset at, uint16_t count, uint16_t& got) {
    return transfer(0x3F00, file, block, at, count, got);
}

DosError writeFile(FileHandle file, Segment block, Offset at, uint16_t count, uint16_t& wrote) {
    return transfer(0x4000, file, block, at, count, wrote);
}

DosError writeNearFile(FileHandle file, const uint8_t* bytes, uint16_t count, uint16_t& wrote) {
    Registers r;
    r.ax = 0x4000;
    r.bx = file;
    r.cx = count;
    r.dx = dos::nearOffset(bytes);
    bool carry = dos::dosCall(r);
    wrote = carry ? 0 : r.ax;
    return resultOf(carry, r);
}

DosError closeFile(FileHandle file) {
    Registers r;
    r.ax = 0x3E00;
    r.bx = file;
    bool carry = dos::dosCall(r);
    return resultOf(carry, r);
}

DosError deleteFile(const char* name) {
    if (dos::holdsWildcard(name)) {
        return kAccessDenied;
    }
    Registers r;
    r.ax = 0x4100;
    r.dx = dos::nearOffset(name);
    bool carry = dos::dosCall(r);
    return resultOf(carry, r);
}

// DS:DX the old name, ES:DI the new one (ES is the program's segment).
DosError renameFile(const char* from, const char* to) {
    if (dos::refusedName(from) || dos::refusedName(to)) {
        return kAccessDenied;
    }
    Registers r;
    r.ax = 0x5600;
    r.dx = dos::nearOffset(from);
    bool carry = dos::dosCall(r, dos::nearOffset(to));
    return resultOf(carry, r);
}

DosError fileAttributes(const char* name, uint16_t& attributes) {
    if (dos::refusedName(name)) {
        return kAccessDenied;
    }
    Registers r;
    r.ax = 0x4300;
    r.dx = dos::nearOffset(name);
    bool carry = dos::dosCall(r);
    if (!carry) {
        attributes = r.cx & 0xFF;
    }
    return resultOf(carry, r);
}

// DOS keeps every file's bytes as they are.
bool translatesFiles() { return false; }
bool utf8System() { return false; }

DosError setFileAttributes(const char* name, uint16_t attributes) {
    if (dos::refusedName(name)) {
        return kAccessDenied;
    }
    Registers r;
    r.ax = 0x4301;
    r.cx = attributes & 0xFF;
    r.dx = dos::nearOffset(name);
    bool carry = dos::dosCall(r);
    return resultOf(carry, r);
}

namespace {

// One part of a true name, from `whole[i]` to its separator (left at `whole[i]`), added to
// `into` as its 8.3 form: up to 8 characters before its first dot, up to 3 after it. False
// when `into` has no room for it.
bool addPart(const char* whole, uint16_t& i, char* into, uint16_t& n, uint16_t size) {
    uint16_t kept = 0;
    bool extension = false;
    bool dotsOnly = whole[i] == '.';
    while (whole[i] != '\0' && whole[i] != '\\' && whole[i] != '/') {
        char c = whole[i++];
        if (c == '.' && !extension && !dotsOnly) {
            extension = true;
            kept = 0;
        } else if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (dotsOnly || kept < (extension ? 4 : 8) || c == ':') {
            if (n + 1u >= size) {
                return false;
            }
            into[n++] = c;
        }
        if (c != ':') {
            ++kept;
        }
    }
    return true;
}

}  // namespace

// INT 21h 60h: DS:SI the name, ES:DI 128 bytes for the true name. A DOS that leaves a long
// part as it was typed still opens it as its 8.3 form: each part is cut to 8.3 here as well.
DosError resolveName(const char* name, char* into, uint16_t size) {
    if (dos::holdsWildcard(name)) {
        return kAccessDenied;
    }
    char whole[128];
    uint16_t ax = 0x6000;
    bool carry;
    asm volatile("pushl %%ebp\n\tint $0x21\n\tpopl %%ebp"
                 : "=@ccc"(carry), "+a"(ax)
                 : "S"(dos::nearOffset(name)), "D"(dos::nearOffset(whole))
                 : "ebx", "ecx", "edx", "memory");
    if (carry) {
        return DosError{ax};
    }
    whole[sizeof whole - 1] = '\0';
    uint16_t n = 0;
    uint16_t i = 0;
    while (whole[i] != '\0') {
        if (!addPart(whole, i, into, n, size)) {
            return platform::kPathNotFound;
        }
        if (whole[i] != '\0') {
            if (n + 1u >= size) {
                return platform::kPathNotFound;
            }
            into[n++] = whole[i++];
        }
    }
    into[n] = '\0';
    return kOk;
}

// Only a hosted system reports a file with other names; nothing on DOS copies a file.
DosError copyFile(const char*, const char*) { return kAccessDenied; }

// INT 21h 0Dh: DOS writes its buffers, the folder's entries among them.
DosError flushFolder(const char*) {
    Registers r;
    r.ax = 0x0D00;
    dos::dosCall(r);
    return kOk;
}

// The date and time of the last write (INT 21h 5700h) and the size (a seek to the end, 4202h)
// of the open file.
DosError fileStamp(const char* name, FileStamp& stamp) {
    stamp = FileStamp{};
    FileHandle file = 0;
    DosError opened = openForReading(name, file);
    if (opened == kFileNotFound || opened == kPathNotFound) {
        return kOk;
    }
    if (opened != kOk) {
        return opened;
    }
    Registers r;
    r.ax = 0x5700;
    r.bx = file;
    bool carry = dos::dosCall(r);
    stamp.modified = static_cast<uint32_t>(r.dx) << 16 | r.cx;
    if (!carry) {
        r = Registers{};
        r.ax = 0x4202;
        r.bx = file;
        carry = dos::dosCall(r);
        stamp.size = static_cast<uint32_t>(r.dx) << 16 | r.ax;
    }
    DosError error = resultOf(carry, r);
    (void)closeFile(file);  // only read: its close loses nothing
    if (error != kOk) {
        stamp = FileStamp{};
        return error;
    }
    stamp.present = true;
    return kOk;
}

// Every part of a DOS name is 8.3.
uint16_t longestNamePart(const char*) { return 12; }

}  // namespace platform

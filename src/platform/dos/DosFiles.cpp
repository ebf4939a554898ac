// The file services on DOS (INT 21h 3Ch..43h, 56h). Reads and writes go straight between the
// file and a 64 KiB block, with DS pointing at the block for the call.
#include "platform/Services.h"
#include "platform/dos/DeviceNames.h"
#include "platform/dos/Interrupts.h"

namespace platform {

using dos::Registers;

namespace {

constexpr DosError kAccessDenied = 5;
constexpr uint16_t kArchive = 0x20;

// A result that fails (CF set) carries its error code in AX.
DosError resultOf(bool carry, const Registers& r) { return carry ? r.ax : kOk; }

}  // namespace

DosError openForReading(const char* name, FileHandle& file) {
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
    if (dos::namesDevice(name)) {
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
    Registers r;
    r.ax = 0x3F00;
    r.bx = file;
    r.cx = count;
    r.dx = at;
    bool carry = dos::dosCallWithData(r, block);
    got = carry ? 0 : r.ax;
    return resultOf(carry, r);
}

DosError writeFile(FileHandle file, Segment block, Offset at, uint16_t count, uint16_t& wrote) {
    Registers r;
    r.ax = 0x4000;
    r.bx = file;
    r.cx = count;
    r.dx = at;
    bool carry = dos::dosCallWithData(r, block);
    wrote = carry ? 0 : r.ax;
    return resultOf(carry, r);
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
    Registers r;
    r.ax = 0x4100;
    r.dx = dos::nearOffset(name);
    bool carry = dos::dosCall(r);
    return resultOf(carry, r);
}

// DS:DX the old name, ES:DI the new one (ES is the program's segment).
DosError renameFile(const char* from, const char* to) {
    if (dos::namesDevice(from) || dos::namesDevice(to)) {
        return kAccessDenied;
    }
    Registers r;
    r.ax = 0x5600;
    r.dx = dos::nearOffset(from);
    bool carry = dos::dosCall(r, dos::nearOffset(to));
    return resultOf(carry, r);
}

DosError fileAttributes(const char* name, uint16_t& attributes) {
    Registers r;
    r.ax = 0x4300;
    r.dx = dos::nearOffset(name);
    bool carry = dos::dosCall(r);
    if (!carry) {
        attributes = r.cx;
    }
    return resultOf(carry, r);
}

// DOS keeps every file's bytes as they are.
bool translatesFiles() { return false; }

}  // namespace platform

// The services of the emergency save on DOS. DOS raises no hang-up, so the editor never keeps
// its text this way there; the services still answer soundly: a new file is created only where
// none exists (INT 21h 5Bh), there are no other places to try, and no process number.
#include "platform/Services.h"
#include "platform/dos/DeviceNames.h"
#include "platform/dos/Interrupts.h"

namespace platform {

DosError createNewFile(const char* name, FileHandle& file) {
    if (dos::refusedName(name)) {
        return kAccessDenied;
    }
    dos::Registers r;
    r.ax = 0x5B00;
    r.cx = 0x20;  // archive
    r.dx = dos::nearOffset(name);
    if (dos::dosCall(r)) {
        return DosError{r.ax};
    }
    file = r.ax;
    return kOk;
}

bool fallbackPlace(uint8_t, const char*, char* into, uint16_t) {
    into[0] = '\0';
    return false;
}

uint32_t processNumber() { return 0; }

void sayAtEnd(const char*) {}

}  // namespace platform

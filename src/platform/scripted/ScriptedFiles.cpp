// The scripted platform's files: real files in the current folder through the POSIX file
// services, each call recorded, and the faults the tests ask for (failed creates, renames and
// copies, short writes, critical errors).
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/hosted/HostedMemory.h"
#include "platform/hosted/PosixFiles.h"
#include "platform/scripted/Scripted.h"
#include "platform/scripted/ScriptedState.h"

namespace scripted {
namespace {

// A critical error raised during a file service: the hook posts a redraw, puts the cursor at
// the top-left corner and hands on to the old vector, whose answer here is "fail the call".
bool criticalError() {
    // Each service that asks here uses up one number, whether or not it fails. With
    // criticalErrorOnCall at 2 the count reads 0, 1, then 2, so the third asking service fails and
    // later ones work again. Close, copy, setAttributes, flushFolder and the plain resolve do not
    // ask, so they leave the numbering alone; adding a call here to one of them would shift the
    // number in existing scripts.
    State& s = state();
    if (s.fileCalls++ != s.faults.criticalErrorOnCall) {
        return false;
    }
    // Without a hook installed nothing is redrawn or recorded, but the service still fails.
    if (s.criticalErrorHook) {
        s.hookRedraw = true;
        platform::setCursorPosition(0, 0);
        record("criticalError->" + hex(s.chainedCriticalError));
    }
    return true;
}

}  // namespace
}  // namespace scripted

namespace platform {

using scripted::record;
using scripted::state;

DosError openForReading(const char* name, FileHandle& file) {
    record(std::string("open(") + name + ")");
    // Open, attributes and stamp report a critical error under its own code; the create, read,
    // write, delete, rename and link services give kAccessDenied for it, as for their other
    // faults.
    if (scripted::criticalError()) {
        return kFailOnCriticalError;
    }
    return posixfiles::openForReading(name, file);
}

DosError createFile(const char* name, const char* replacing, FileHandle& file) {
    record(std::string("create(") + name + ")");
    // The critical error is asked for first, so that the call is counted even when the name is one
    // that fails anyway.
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
    // A read refused here is not counted in `reads`, so failingRead numbers only the reads that
    // get past this point.
    if (scripted::criticalError() || f.readFails) {
        got = 0;
        return kAccessDenied;
    }
    // The failing read still stores failingReadStores bytes and reports them in `got`, so the
    // caller meets an error together with partial data.
    if (state().reads++ == f.failingRead) {
        (void)posixfiles::readFile(file, block, at, f.failingReadStores, got);
        return kAccessDenied;
    }
    return posixfiles::readFile(file, block, at, count, got);
}

// A write of the text from its block and one of translated bytes from near memory meet the
// same faults.
DosError writeFile(FileHandle file, Segment block, Offset at, uint16_t count, uint16_t& wrote) {
    // Recording and faults are left to writeNearFile; doing either here too would count one write
    // twice.
    return writeNearFile(file, hosted::blockAddress(block) + at, count, wrote);
}

DosError writeNearFile(FileHandle file, const uint8_t* bytes, uint16_t count, uint16_t& wrote) {
    record("write(" + std::to_string(count) + ")");
    const scripted::Faults& f = state().faults;
    if (scripted::criticalError() || f.writeFails) {
        wrote = 0;
        return kAccessDenied;
    }
    // The limit holds for each write by itself, not for the file's total. With a limit of 100, a
    // write of 250 is recorded as 250 but passes on 100, and the caller learns of the shortfall
    // from `wrote`.
    if (f.writeLimit >= 0 && count > f.writeLimit) {
        count = static_cast<uint16_t>(f.writeLimit);
    }
    return posixfiles::writeNearFile(file, bytes, count, wrote);
}

DosError closeFile(FileHandle file, FileStamp* stamp) {
    record("close");
    // The real close comes first, so the handle is given up even when the test wants a failure
    // reported.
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
    if (scripted::criticalError() || state().faults.renameFails.count(to) != 0) {
        return kAccessDenied;
    }
    return posixfiles::renameFile(from, to);
}

namespace {
// The attributes a test gives `name` on top of its own.
void addAttributeFaults(const char* name, DosError result, uint16_t& attributes) {
    auto dos = state().faults.attributes.find(name);
    // The bits are added, never taken away: a file reporting 20h with 01h asked for gives 21h. A
    // failed look is left as it is.
    if (result == kOk && dos != state().faults.attributes.end()) {
        attributes = static_cast<uint16_t>(attributes | dos->second);
    }
}
}  // namespace

DosError fileAttributes(const char* name, uint16_t& attributes, FileStamp* stamp) {
    record(std::string("attributes(") + name + ")");
    // Cleared before the critical error can return, so the caller never reads an old stamp after
    // that failure.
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
    // Faults.attributes is not touched, so a bit the test put there is still reported after the
    // program clears it.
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
    // `made` says that the resolve also looked at the file. The entry, the critical error count
    // and the added attributes then go by the resolved name in `into`, not by `name`.
    if (result == kOk && look.made) {
        record(std::string("attributes(") + into + ")");
        if (scripted::criticalError()) {
            // The failure belongs to the look alone: the resolve still returns kOk, and `made` is
            // set again because the reset cleared it.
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
    // Erasing the name both tests for it and uses it up, so a second copy to it goes through; with
    // copyBreaksStay the name is only counted and stays.
    if (f.copyBreaksStay ? f.copyBreaks.count(to) != 0 : f.copyBreaks.erase(to) != 0) {
        struct stat st {};
        DosError copied = posixfiles::copyFile(from, to);
        // The whole file is copied, then cut to half the source's size: 1001 bytes leave 500. A
        // failed cut gives kInvalidHandle, which sets it apart from the intended kAccessDenied.
        if (copied == kOk && stat(from, &st) == 0 && truncate(to, st.st_size / 2) != 0) {
            return kInvalidHandle;
        }
        // A copy that worked is reported as failed, while a real copy error keeps its own code.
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

// Not recorded, so asking for it leaves no entry in calls().
uint16_t longestNamePart(const char* name) { return posixfiles::longestNamePart(name); }

bool translatesFiles() { return state().machine.translatesFiles; }
// The utf8System setting counts only together with translatesFiles; alone it has no effect.
bool utf8System() { return state().machine.translatesFiles && state().machine.utf8System; }

}  // namespace platform

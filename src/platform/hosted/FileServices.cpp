// The file services of platform/Services.h carried out by the POSIX ones as they are: for a
// platform that adds nothing of its own to them (the terminal's; the scripted platform adds
// its faults).
#include "platform/Services.h"
#include "platform/hosted/PosixFiles.h"

namespace platform {

DosError openForReading(const char* name, FileHandle& file) {
    return posixfiles::openForReading(name, file);
}
// A null or missing `replacing` gives the umask's mode; otherwise the old file's access is copied,
// and if that fails the new file is deleted.
DosError createFile(const char* name, const char* replacing, FileHandle& file) {
    return posixfiles::createFile(name, replacing, file);
}
DosError createNewFile(const char* name, FileHandle& file) {
    return posixfiles::createNewFile(name, file);
}
// A short `got` with kOk means the end of the file: with 100 bytes left, a count of 512 gives 100,
// the next call 0.
DosError readFile(FileHandle file, Segment block, Offset at, uint16_t count, uint16_t& got) {
    return posixfiles::readFile(file, block, at, count, got);
}
// A full disk answers kOk with `wrote` below `count`, so the caller must compare the two.
DosError writeFile(FileHandle file, Segment block, Offset at, uint16_t count, uint16_t& wrote) {
    return posixfiles::writeFile(file, block, at, count, wrote);
}
DosError writeNearFile(FileHandle file, const uint8_t* bytes, uint16_t count, uint16_t& wrote) {
    return posixfiles::writeNearFile(file, bytes, count, wrote);
}
// The handle is given up even when the flush or close fails, so a failed close cannot be retried.
DosError closeFile(FileHandle file, FileStamp* stamp) { return posixfiles::closeFile(file, stamp); }
DosError deleteFile(const char* name) { return posixfiles::deleteFile(name); }
DosError renameFile(const char* from, const char* to) { return posixfiles::renameFile(from, to); }
DosError fileAttributes(const char* name, uint16_t& attributes, FileStamp* stamp) {
    return posixfiles::fileAttributes(name, attributes, stamp);
}
DosError setFileAttributes(const char* name, uint16_t attributes) {
    return posixfiles::setFileAttributes(name, attributes);
}
DosError resolveName(const char* name, char* into, uint16_t size) {
    return posixfiles::resolveName(name, into, size);
}
DosError resolveName(const char* name, char* into, uint16_t size, FileLook& look) {
    // Cleared first: the resolver leaves `look` untouched when it fails, and an old answer would
    // pass for a new one.
    look = FileLook{};
    return posixfiles::resolveName(name, into, size, &look);
}
DosError copyFile(const char* from, const char* to) { return posixfiles::copyFile(from, to); }
DosError flushFolder(const char* name) { return posixfiles::flushFolder(name); }
// True because rename(2) replaces an existing target in one step; renameFile refuses one instead.
bool renamesOver() { return true; }
DosError renameOver(const char* from, const char* to) { return posixfiles::renameOver(from, to); }
DosError linkFile(const char* from, const char* to) { return posixfiles::linkFile(from, to); }
// A missing file is kOk with an empty stamp, where fileAttributes gives an error.
DosError fileStamp(const char* name, FileStamp& stamp) {
    return posixfiles::fileStamp(name, stamp);
}
uint16_t longestNamePart(const char* name) { return posixfiles::longestNamePart(name); }

}  // namespace platform

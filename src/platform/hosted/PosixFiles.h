// The DOS file services on a POSIX system: the same calls and DOS error codes, with the care
// a Unix user expects of an editor's save (permissions kept, no links followed, data synced).
#pragma once

#include "platform/Services.h"

namespace posixfiles {

using platform::DosError;
using platform::FileHandle;
using platform::Offset;
using platform::Segment;

DosError openForReading(const char* name, FileHandle& file);
// Never follows a link at `name` and never writes through another link to the same file: an
// old file of that name is unlinked and the file made anew. The file is readable by its owner only
// until it has the owner, group, ACL and extended attributes of an existing `replacing`
// (kAccessNotKept, and no file, where it cannot get all of them); closeFile then gives it
// `replacing`'s mode, or 0666 less the umask for a new file.
DosError createFile(const char* name, const char* replacing, FileHandle& file);
// Only where no file (nor link) of that name exists; readable and writable by the owner only.
DosError createNewFile(const char* name, FileHandle& file);
DosError readFile(FileHandle file, Segment block, Offset at, uint16_t count, uint16_t& got);
// A full disk is a short count, not an error, as on DOS.
DosError writeFile(FileHandle file, Segment block, Offset at, uint16_t count, uint16_t& wrote);
DosError writeNearFile(FileHandle file, const uint8_t* bytes, uint16_t count, uint16_t& wrote);
// For a written file: syncs its data to the disk first, and reports a failure to do so. A
// `stamp` gets the file's, from the open file, once all is done but the close.
DosError closeFile(FileHandle file, platform::FileStamp* stamp);
DosError deleteFile(const char* name);
// Fails when `to` exists, as DOS does, instead of replacing it.
DosError renameFile(const char* from, const char* to);
// A folder, a file that is no regular file (kNotAFile), a regular file with other names
// (kOtherNames); read-only when the user may not read or may not write it.
// A `stamp` gets the stamp from the same look at the file, not present where it failed.
DosError fileAttributes(const char* name, uint16_t& attributes, platform::FileStamp* stamp);
DosError setFileAttributes(const char* name, uint16_t attributes);
// Follows the chain of symbolic links at `name` to its end; fails on a loop. A `look` gets
// fileAttributes of the end from the look at it, where that found a file or no file.
DosError resolveName(const char* name, char* into, uint16_t size,
                     platform::FileLook* look = nullptr);
// A new `to` gets `from`'s access where it can be given whole, its owner alone otherwise, and
// is removed again when the copy fails. An existing `to` is rewritten in place: the room for
// the larger of the two sizes is reserved first (fallocate), so that a full disk, or a file
// system that cannot reserve, fails the copy before anything is written.
DosError copyFile(const char* from, const char* to);
// rename(2): replaces an existing `to`.
DosError renameOver(const char* from, const char* to);
// link(2), which does not follow a symbolic link at `from`; kFileExists where `to` is taken.
DosError linkFile(const char* from, const char* to);
// Syncs the folder that holds `name`.
DosError flushFolder(const char* name);
DosError fileStamp(const char* name, platform::FileStamp& stamp);
// The folder's _PC_NAME_MAX.
uint16_t longestNamePart(const char* name);

}  // namespace posixfiles

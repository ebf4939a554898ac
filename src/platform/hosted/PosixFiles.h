// The DOS file services on a POSIX system: the same calls and DOS error codes, with the care
// a Unix user expects of an editor's save (permissions kept, no links followed, data synced).
#pragma once

#include "platform/Services.h"

namespace posixfiles {

using platform::DosError;
using platform::FileHandle;
using platform::Offset;
using platform::Segment;

// Each service is declared as the one of its name in Services.h, whose contract it keeps; what
// POSIX adds to that is said here.
decltype(platform::openForReading) openForReading;
// Never follows a link at `name` and never writes through another link to the same file: an
// old file of that name is unlinked and the file made anew. The file is readable by its owner
// only until it has the owner, group, ACL and extended attributes of an existing `replacing`
// (kAccessNotKept, and no file, where it cannot get all of them); closeFile then gives it
// `replacing`'s mode, or 0666 less the umask for a new file.
decltype(platform::createFile) createFile;
// Only where no file (nor link) of that name exists; readable and writable by the owner only.
decltype(platform::createNewFile) createNewFile;
decltype(platform::readFile) readFile;
// A full disk is a short count, not an error, as on DOS.
decltype(platform::writeFile) writeFile;
decltype(platform::writeNearFile) writeNearFile;
// For a written file: syncs its data to the disk first, and reports a failure to do so. A
// `stamp` gets the file's, from the open file, once all is done but the close.
decltype(platform::closeFile) closeFile;
decltype(platform::deleteFile) deleteFile;
// Fails when `to` exists, as DOS does, instead of replacing it.
decltype(platform::renameFile) renameFile;
// A folder, a file that is no regular file (kNotAFile), a regular file with other names
// (kOtherNames); read-only when the user may not read or may not write it.
// A `stamp` gets the stamp from the same look at the file, not present where it failed.
decltype(platform::fileAttributes) fileAttributes;
decltype(platform::setFileAttributes) setFileAttributes;
// Follows the chain of symbolic links at `name` to its end; fails on a loop. A `look` gets
// fileAttributes of the end from the look at it, where that found a file or no file.
DosError resolveName(const char* name, char* into, uint16_t size,
                     platform::FileLook* look = nullptr);
// A new `to` gets `from`'s access where it can be given whole, its owner alone otherwise, and
// is removed again when the copy fails. An existing `to` is rewritten in place: the room for
// the larger of the two sizes is reserved first (fallocate), so that a full disk, or a file
// system that cannot reserve, fails the copy before anything is written.
decltype(platform::copyFile) copyFile;
// rename(2): replaces an existing `to`.
decltype(platform::renameOver) renameOver;
// link(2), which does not follow a symbolic link at `from`; kFileExists where `to` is taken.
decltype(platform::linkFile) linkFile;
// Syncs the folder that holds `name`.
decltype(platform::flushFolder) flushFolder;
decltype(platform::fileStamp) fileStamp;
// The folder's _PC_NAME_MAX.
decltype(platform::longestNamePart) longestNamePart;

}  // namespace posixfiles

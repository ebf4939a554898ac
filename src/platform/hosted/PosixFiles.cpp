// DOS file services over POSIX calls, with errno turned into DOS error codes.
#include "platform/hosted/PosixFiles.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/hosted/HostedMemory.h"

namespace posixfiles {
namespace {

using platform::kAccessDenied;
using platform::kInvalidHandle;
using platform::kNotSameDevice;
using platform::kTooManyOpenFiles;

constexpr int kMaxHandles = 16;

// What closeFile must still do for a file that was created for writing.
struct OpenFile {
    int fd = -1;
    bool written = false;
    mode_t finalMode = 0;
    bool modeGiven = false;  // the file has finalMode already: no chmod at the close
};
OpenFile openFiles[kMaxHandles];

// The folder a name is in: "." for a bare name, "/" for one at the root.
std::string folderOf(const char* name) {
    std::string folder(name);
    size_t slash = folder.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    folder.resize(slash == 0 ? 1 : slash);
    return folder;
}

// DOS tells a missing file in an existing folder (2) from a missing folder (3).
DosError missingError(const char* name) {
    if (name[0] == '\0') {
        return platform::kPathNotFound;
    }
    std::string folder(name);
    size_t slash = folder.rfind('/');
    if (slash == std::string::npos) {
        return platform::kFileNotFound;
    }
    folder.resize(slash == 0 ? 1 : slash);
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return platform::kFileNotFound;
    }
    return platform::kPathNotFound;
}

DosError dosError(int error, const char* name) {
    switch (error) {
        case ENOENT: return missingError(name);
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return platform::kPathNotFound;
        case EMFILE:
        case ENFILE: return kTooManyOpenFiles;
        case EXDEV: return kNotSameDevice;
        case EIO: return platform::kReadFault;
        default: return kAccessDenied;
    }
}

DosError keep(int fd, bool written, mode_t finalMode, FileHandle& file, bool modeGiven = false) {
    for (int h = 0; h < kMaxHandles; ++h) {
        if (openFiles[h].fd < 0) {
            openFiles[h] = OpenFile{fd, written, finalMode, modeGiven};
            file = static_cast<FileHandle>(h + 5);  // 0..4 are DOS's standard handles
            return platform::kOk;
        }
    }
    close(fd);
    return kTooManyOpenFiles;
}

OpenFile* lookUp(FileHandle file) {
    int h = file - 5;
    if (h < 0 || h >= kMaxHandles || openFiles[h].fd < 0) {
        return nullptr;
    }
    return &openFiles[h];
}

// The process's umask, read once: only this program could change it, and it never does.
mode_t currentUmask() {
    static mode_t mask = [] {
        mode_t was = umask(0);
        umask(was);
        return was;
    }();
    return mask;
}

void stampFrom(const struct stat& st, platform::FileStamp& stamp) {
    stamp.present = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.modified = static_cast<uint64_t>(st.st_mtim.tv_sec);
    stamp.nanoseconds = static_cast<uint32_t>(st.st_mtim.tv_nsec);
    stamp.size = static_cast<uint64_t>(st.st_size);
}

// Opens `name` for reading without waiting and keeps it only when it is a regular file: a FIFO
// or a terminal would wait for bytes that may never come (the keys would become the text), a
// device may never end. Anything else counts as a file that cannot be opened, as a folder does
// on DOS. `st` describes the file opened.
DosError openRegular(const char* name, int extraFlags, int& fd, struct stat& st) {
    fd = open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | extraFlags);
    if (fd < 0) {
        return dosError(errno, name);
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        fd = -1;
        return kAccessDenied;
    }
    return platform::kOk;
}

void closeIfOpen(int fd) {
    if (fd >= 0) {
        close(fd);
    }
}

enum class Access : uint8_t { Kept, NotKept };

// Gives the new file `to` (open as `toFd`) the owner, group, mode, ACL and extended attributes
// of `from` (open as `fromFd`, described by `st`): NotKept when any of them could not be given.
// libacl's perm_copy_fd copies the ACL, or the mode alone where there is none; libattr's
// attr_copy_fd the extended attributes, except those that stand for permissions (the ACLs) and
// those the system's xattr.conf says to skip.
Access giveAccess(const char* from, int fromFd, const struct stat& st, const char* to, int toFd) {
    struct stat now {};
    if (fstat(toFd, &now) != 0) {
        return Access::NotKept;
    }
    // Only root may give a file away; anyone may give their own file a group they are in.
    if (now.st_uid != st.st_uid || now.st_gid != st.st_gid) {
        uid_t owner = now.st_uid != st.st_uid ? st.st_uid : static_cast<uid_t>(-1);
        if (fchown(toFd, owner, st.st_gid) != 0) {
            return Access::NotKept;
        }
    }
    // Most files have no ACL, their mode being all their access: the new file gets that mode
    // as its ACL, as libacl's copy would give it after two more looks at the old file. Set so,
    // it also drops an ACL the new file inherited from its folder's default.
    bool given = false;
    if (fgetxattr(fromFd, "system.posix_acl_access", nullptr, 0) < 0 && errno == ENODATA) {
        acl_t minimal = acl_from_mode(st.st_mode);
        given = minimal != nullptr && acl_set_fd(toFd, minimal) == 0;
        if (minimal != nullptr) {
            acl_free(minimal);
        }
    }
    if (!given && perm_copy_fd(from, fromFd, to, toFd, nullptr) != 0) {
        return Access::NotKept;
    }
    // Most files have no extended attributes: one look at the list shows it, where libattr's
    // copy would ask for its length first and then for the list.
    char names[256];
    if (flistxattr(fromFd, names, sizeof names) != 0 &&
        attr_copy_fd(from, fromFd, to, toFd, nullptr, nullptr) != 0) {
        return Access::NotKept;
    }
    return Access::Kept;
}

// Copies what is left to read of `in` over `out` from its current offset on.
bool copyBytes(int in, int out) {
    char buffer[16384];
    for (;;) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n == 0;
        }
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w <= 0) {
                return false;
            }
            done += w;
        }
    }
}

}  // namespace

DosError openForReading(const char* name, FileHandle& file) {
    int fd = -1;
    struct stat st {};
    DosError error = openRegular(name, 0, fd, st);
    if (error != platform::kOk) {
        return error;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return keep(fd, false, 0, file);
}

DosError createFile(const char* name, const char* replacing, FileHandle& file) {
    int oldFd = -1;
    struct stat old {};
    if (replacing != nullptr) {
        // A file that is there but cannot be looked at could not be given its access: never
        // taken for a new one, which would get the umask's.
        DosError opened = openRegular(replacing, 0, oldFd, old);
        if (opened != platform::kOk && opened != platform::kFileNotFound) {
            return opened;
        }
    }
    bool replaces = oldFd >= 0;
    mode_t finalMode = replaces ? old.st_mode & 07777 : 0666 & ~currentUmask();
    // Readable by its owner only until it has all the access of the file it replaces: the
    // umask can only take from 0600. An old file of the name (a save that never ended) is
    // unlinked only once the create finds it, and the create made again.
    constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    int fd = open(name, kCreate, S_IRUSR | S_IWUSR);
    if (fd < 0 && errno == EEXIST && unlink(name) == 0) {
        fd = open(name, kCreate, S_IRUSR | S_IWUSR);
    }
    if (fd < 0) {
        DosError error = dosError(errno, name);
        closeIfOpen(oldFd);
        return error;
    }
    if (replaces) {
        bool kept = giveAccess(replacing, oldFd, old, name, fd) == Access::Kept;
        close(oldFd);
        if (!kept) {
            close(fd);
            unlink(name);
            return platform::kAccessNotKept;
        }
    }
    // The permission bits came with the ACL (the mode alone where there is none); set-user-ID,
    // set-group-ID and sticky do not, nor do they survive the change of owner: those files
    // get their mode again once written.
    bool modeGiven = replaces && (finalMode & 07000) == 0;
    return keep(fd, true, finalMode, file, modeGiven);
}

DosError createNewFile(const char* name, FileHandle& file) {
    int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                  S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return errno == EEXIST ? platform::kFileExists : dosError(errno, name);
    }
    return keep(fd, true, S_IRUSR | S_IWUSR, file);
}

DosError readFile(FileHandle file, Segment block, Offset at, uint16_t count, uint16_t& got) {
    got = 0;
    OpenFile* f = lookUp(file);
    if (f == nullptr) {
        return kInvalidHandle;
    }
    uint8_t* into = hosted::blockAddress(block) + at;
    while (got < count) {
        ssize_t n = read(f->fd, into + got, static_cast<size_t>(count - got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return errno == EIO ? platform::kReadFault : kAccessDenied;
        }
        if (n == 0) {
            break;
        }
        got = static_cast<uint16_t>(got + n);
    }
    return platform::kOk;
}

DosError writeFile(FileHandle file, Segment block, Offset at, uint16_t count, uint16_t& wrote) {
    return writeNearFile(file, hosted::blockAddress(block) + at, count, wrote);
}

DosError writeNearFile(FileHandle file, const uint8_t* bytes, uint16_t count, uint16_t& wrote) {
    wrote = 0;
    OpenFile* f = lookUp(file);
    if (f == nullptr) {
        return kInvalidHandle;
    }
    while (wrote < count) {
        ssize_t n = write(f->fd, bytes + wrote, static_cast<size_t>(count - wrote));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == ENOSPC) {
            break;
        }
        if (n < 0) {
            return kAccessDenied;
        }
        if (n == 0) {
            break;
        }
        wrote = static_cast<uint16_t>(wrote + n);
    }
    return platform::kOk;
}

DosError closeFile(FileHandle file, platform::FileStamp* stamp) {
    OpenFile* f = lookUp(file);
    if (f == nullptr) {
        return kInvalidHandle;
    }
    bool ok = true;
    if (f->written) {
        ok = fsync(f->fd) == 0;
        ok = (f->modeGiven || fchmod(f->fd, f->finalMode) == 0) && ok;
    }
    if (stamp != nullptr) {
        // Nothing changes the modification time once the last write is done: not the mode, nor
        // a rename, nor a second name.
        *stamp = platform::FileStamp{};
        struct stat st {};
        if (fstat(f->fd, &st) == 0) {
            stampFrom(st, *stamp);
        }
    }
    ok = close(f->fd) == 0 && ok;
    *f = OpenFile{};
    return ok ? platform::kOk : kAccessDenied;
}

// unlink(2) never removes a folder (EISDIR, or EPERM), which is access denied.
DosError deleteFile(const char* name) {
    return unlink(name) == 0 ? platform::kOk : dosError(errno, name);
}

DosError renameFile(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return platform::kOk;
    }
    int error = errno;
    // A `from` that is not there is told as such, not as a failure at `to`.
    struct stat st {};
    if (lstat(from, &st) != 0) {
        return dosError(errno, from);
    }
    if (error != EINVAL && error != ENOSYS) {
        return error == EEXIST ? kAccessDenied : dosError(error, to);
    }
    // A file system without RENAME_NOREPLACE: look first, then rename.
    if (lstat(to, &st) == 0) {
        return kAccessDenied;
    }
    return rename(from, to) == 0 ? platform::kOk : dosError(errno, to);
}

namespace {

// The attributes of the file `name` that `st` describes.
uint16_t attributesOf(const char* name, const struct stat& st) {
    uint16_t attributes = 0;
    if (S_ISDIR(st.st_mode)) {
        attributes = platform::kDirectory;
    } else if (!S_ISREG(st.st_mode)) {
        attributes = platform::kNotAFile;
    } else {
        attributes = platform::kArchive;
        if (st.st_nlink > 1) {
            attributes |= platform::kOtherNames;
        }
    }
    // What the user may not read could not be loaded: it must not be replaced by a save either.
    if (faccessat(AT_FDCWD, name, R_OK | W_OK, AT_EACCESS) != 0) {
        attributes |= platform::kReadOnly;
    }
    return attributes;
}

}  // namespace

DosError fileAttributes(const char* name, uint16_t& attributes, platform::FileStamp* stamp) {
    struct stat st {};
    if (stamp != nullptr) {
        *stamp = platform::FileStamp{};
    }
    if (stat(name, &st) != 0) {
        return dosError(errno, name);
    }
    if (stamp != nullptr) {
        stampFrom(st, *stamp);
    }
    attributes = attributesOf(name, st);
    return platform::kOk;
}

DosError setFileAttributes(const char*, uint16_t) { return platform::kOk; }

DosError resolveName(const char* name, char* into, uint16_t size, platform::FileLook* look) {
    constexpr int kMaxLinks = 40;  // as the kernel allows in one path
    std::string path(name);
    struct stat st {};
    int lookError = 0;  // of the last step's lstat
    for (int links = 0;; ++links) {
        st = {};
        lookError = lstat(path.c_str(), &st) == 0 ? 0 : errno;
        if (lookError != 0 || !S_ISLNK(st.st_mode)) {
            break;
        }
        if (links == kMaxLinks) {
            return platform::kPathNotFound;
        }
        char target[PATH_MAX];
        ssize_t n = readlink(path.c_str(), target, sizeof target);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof target) {
            return platform::kPathNotFound;
        }
        std::string next(target, static_cast<size_t>(n));
        size_t slash = path.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) {
            next.insert(0, path, 0, slash + 1);  // relative to the link's own folder
        }
        path = next;
    }
    if (path.size() >= size) {
        return platform::kPathNotFound;
    }
    std::memcpy(into, path.c_str(), path.size() + 1);
    // The end of the chain is no link: its lstat is its stat. Only a file, or no file, is told;
    // any other failure is left to fileAttributes.
    if (look != nullptr && (lookError == 0 || lookError == ENOENT)) {
        *look = platform::FileLook{};
        look->made = true;
        look->found = lookError == 0 ? platform::kOk : dosError(lookError, into);
        if (lookError == 0) {
            stampFrom(st, look->stamp);
            look->attributes = attributesOf(into, st);
        }
    }
    return platform::kOk;
}

DosError copyFile(const char* from, const char* to) {
    int in = -1;
    struct stat st {};
    DosError opened = openRegular(from, O_NOFOLLOW, in, st);
    if (opened != platform::kOk) {
        return opened;
    }
    constexpr int kFlags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int out = open(to, kFlags | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    bool created = out >= 0;
    if (!created && errno == EEXIST) {
        out = open(to, kFlags);
    }
    if (out < 0) {
        DosError error = dosError(errno, to);
        close(in);
        return error;
    }
    struct stat written {};
    bool ok = fstat(out, &written) == 0 && S_ISREG(written.st_mode);
    if (ok && created) {
        // A new copy gets the access of the old file; where its owner or group cannot be
        // given, only its owner may read it: never more readers than the old file had.
        if (giveAccess(from, in, st, to, out) != Access::Kept) {
            ok = fchmod(out, st.st_mode & 0700) == 0;
        }
    } else if (ok) {
        // Rewritten in place: the room for the larger of the two texts is taken first, so that
        // a full disk stops the copy before a byte of the file has changed.
        off_t room = st.st_size > written.st_size ? st.st_size : written.st_size;
        ok = room == 0 || fallocate(out, 0, 0, room) == 0;
    }
    ok = ok && copyBytes(in, out) && ftruncate(out, st.st_size) == 0;
    ok = fsync(out) == 0 && ok;
    ok = close(out) == 0 && ok;
    close(in);
    if (!ok && created) {
        unlink(to);  // part of a copy is no copy
    }
    return ok ? platform::kOk : kAccessDenied;
}

DosError renameOver(const char* from, const char* to) {
    return rename(from, to) == 0 ? platform::kOk : dosError(errno, to);
}

DosError linkFile(const char* from, const char* to) {
    if (link(from, to) == 0) {
        return platform::kOk;
    }
    return errno == EEXIST ? platform::kFileExists : dosError(errno, to);
}

DosError flushFolder(const char* name) {
    std::string folder = folderOf(name);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return dosError(errno, name);
    }
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok ? platform::kOk : kAccessDenied;
}

DosError fileStamp(const char* name, platform::FileStamp& stamp) {
    stamp = platform::FileStamp{};
    struct stat st {};
    if (stat(name, &st) != 0) {
        return errno == ENOENT ? platform::kOk : dosError(errno, name);
    }
    stampFrom(st, stamp);
    return platform::kOk;
}

uint16_t longestNamePart(const char* name) {
    std::string folder = folderOf(name);
    long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longest <= 0) {
        longest = NAME_MAX;  // a folder that does not exist yet: the common limit
    }
    return static_cast<uint16_t>(longest < platform::kMaxPath ? longest : platform::kMaxPath);
}

}  // namespace posixfiles

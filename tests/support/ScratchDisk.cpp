// Mounting and unmounting the scratch file systems of the tests.
#include "support/ScratchDisk.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace harness {
namespace {

// Runs `command` through the shell with a time limit; true when it succeeded.
bool succeeds(const std::string& command) {
    return std::system(("timeout 60 " + command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

ScratchDisk::ScratchDisk(const std::string& folder, Kind kind, size_t bytes) : folder_(folder) {
    mkdir(folder.c_str(), 0755);
    if (geteuid() != 0) {
        whyNot_ = "mounting a file system of its own needs root";
        return;
    }
    if (kind == Kind::Tmpfs) {
        std::string size = "size=" + std::to_string(bytes);
        mounted_ = mount("pcpad-test", folder.c_str(), "tmpfs", 0, size.c_str()) == 0;
        if (!mounted_) {
            whyNot_ = "no tmpfs could be mounted here";
        }
        return;
    }
    if (!succeeds("mkfs.ext4 -V")) {
        whyNot_ = "mkfs.ext4 is not installed";
        return;
    }
    std::string image = folder + ".img";
    if (!succeeds("truncate -s " + std::to_string(bytes) + " '" + image + "'") ||
        !succeeds("mkfs.ext4 -q -F '" + image + "'")) {
        whyNot_ = "no ext4 image could be made";
        return;
    }
    mounted_ = succeeds("mount -o loop '" + image + "' '" + folder + "'");
    if (!mounted_) {
        whyNot_ = "no loop device could mount an ext4 image here";
    }
}

ScratchDisk::~ScratchDisk() {
    if (mounted_ && umount2(folder_.c_str(), 0) != 0) {
        umount2(folder_.c_str(), MNT_DETACH);
    }
}

}  // namespace harness

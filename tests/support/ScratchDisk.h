// A small file system of its own mounted on a folder for the life of the object, for what only a
// real one does: a disk that fills up, an append-only file. Mounting needs root; a test skips,
// with the reason, where it cannot mount.
#pragma once

#include <cstddef>
#include <string>

namespace harness {

class ScratchDisk {
public:
    enum class Kind { Tmpfs, Ext4 };
    // Mounts a file system of `kind` and about `bytes` on `folder` (made when missing); an ext4
    // one is a loop-mounted image file beside the folder. Every command it runs is given a time
    // limit, so that a machine without loop devices fails instead of hanging.
    ScratchDisk(const std::string& folder, Kind kind, size_t bytes);
    // Unmounts it (lazily when it is still busy), which frees the loop device too.
    ~ScratchDisk();
    ScratchDisk(const ScratchDisk&) = delete;
    ScratchDisk& operator=(const ScratchDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }  // when not mounted

private:
    std::string folder_;
    bool mounted_ = false;
    std::string whyNot_;
};

}  // namespace harness

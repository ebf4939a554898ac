// Temporary folders: mkdtemp under $TMPDIR, removed with std::filesystem (made writable first,
// so that a test which took the permissions away still leaves nothing behind).
#include "TempFolder.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace shared {

// Makes a uniquely named folder, reads and writes files in it by name, and deletes the tree in the
// destructor. The constructor keeps a path only when mkdtemp succeeded, and an empty path tells
// the destructor to do nothing. File errors are not reported: a file that cannot be opened reads
// as an empty string.
std::string temporaryBase() {
    const char* base = getenv("TMPDIR");
    return base != nullptr && *base != '\0' ? base : "/tmp";
}

TempFolder::TempFolder(const std::string& prefix, const std::string& base) {
    std::string pattern = (base.empty() ? temporaryBase() : base) + "/" + prefix + "XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> made(pattern.begin(), pattern.end());
    made.push_back('\0');
    if (mkdtemp(made.data()) != nullptr) {
        path_ = made.data();
    }
}

TempFolder::~TempFolder() {
    if (path_.empty()) {
        return;
    }
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    // A directory is visited before its entries, so the rights added here are in place when the
    // next increment opens it.
    for (fs::recursive_directory_iterator it(path_, ignored), end; !ignored && it != end;
         it.increment(ignored)) {
        // is_directory follows links and so does permissions; without the second test a link would
        // change a folder outside this one.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(path_, ignored);
}

void TempFolder::write(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary | std::ios::trunc) << bytes;
}

std::string TempFolder::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempFolder::exists(const std::string& name) const {
    std::error_code ignored;
    return std::filesystem::exists(file(name), ignored);  // through a symbolic link
}

std::vector<std::string> TempFolder::names() const {
    std::vector<std::string> found;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ignored)) {
        found.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so sorting makes results comparable.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace shared

// A fresh folder for a test or a benchmark run, under $TMPDIR (else /tmp), removed with all it
// holds when it goes.
#pragma once

#include <string>
#include <vector>

namespace shared {

// The folder temporary files go in: $TMPDIR when it is set, else /tmp.
std::string temporaryBase();

class TempFolder {
public:
    // A new folder named `prefix` and six random characters, inside `base` (the temporary base
    // when empty). An empty path when it could not be made.
    explicit TempFolder(const std::string& prefix = "pcpad-", const std::string& base = "");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    std::vector<std::string> names() const;  // what the folder holds, sorted

private:
    std::string path_;
};

}  // namespace shared

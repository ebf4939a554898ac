// The machine's own UTF-8 texts (its documentation, /etc, the Python library), the non-ASCII
// ones first: each opened as a UTF-8 text, é € 日 typed at the start of its third line, and
// saved. What is saved is valid UTF-8 (iconv says so) and, but for the three characters, the
// file's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "charset/Translation.h"
#include "support/Harness.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kFiles = 300;
constexpr uintmax_t kLargest = 65000;

bool validUtf8(const std::string& bytes, bool& ascii) {
    FileSurvey s;
    for (size_t at = 0; at < bytes.size(); at += 60000) {
        size_t n = std::min<size_t>(60000, bytes.size() - at);
        s.add(reinterpret_cast<const uint8_t*>(bytes.data()) + at, static_cast<uint16_t>(n));
    }
    ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
    return s.form(true).characters == Characters::Utf8;
}

// Regular files of at most kLargest bytes that are UTF-8, the non-ASCII first.
std::vector<fs::path> corpus(size_t& nonAscii) {
    std::vector<fs::path> wide;
    std::vector<fs::path> ascii;
    std::vector<fs::path> roots = {"/usr/share/doc", "/etc"};
    for (const auto& entry : fs::directory_iterator("/usr/lib")) {
        if (entry.path().filename().string().rfind("python3", 0) == 0) {
            roots.push_back(entry.path());
        }
    }
    for (const fs::path& root : roots) {
        std::error_code error;
        auto options = fs::directory_options::skip_permission_denied;
        for (fs::recursive_directory_iterator it(root, options, error), end;
             it != end && wide.size() < kFiles; it.increment(error)) {
            if (error || !it->is_regular_file(error) || it->is_symlink(error) ||
                it->file_size(error) > kLargest || it->file_size(error) == 0) {
                continue;
            }
            std::string bytes = harness::readFile(it->path().string());
            bool plain = false;
            if (bytes.find('\0') == std::string::npos && validUtf8(bytes, plain)) {
                (plain ? ascii : wide).push_back(it->path());
            }
        }
    }
    nonAscii = wide.size();
    for (const fs::path& p : ascii) {
        if (wide.size() >= kFiles) {
            break;
        }
        wide.push_back(p);
    }
    return wide;
}

// Where the editor's third line starts (or its last, in a shorter file).
size_t thirdLine(const std::string& file) {
    bool crlf = file.find('\r') != std::string::npos;
    const std::string end = crlf ? "\r\n" : "\n";
    size_t at = 0;
    for (int line = 1; line < 3; ++line) {
        size_t found = file.find(end, at);
        if (found == std::string::npos) {
            break;
        }
        at = found + end.size();
    }
    return at;
}

TEST(MachineCorpus, EveryUtf8TextStaysUtf8AndKeepsItsBytes) {
    size_t nonAscii = 0;
    std::vector<fs::path> files = corpus(nonAscii);
    if (files.empty()) {
        GTEST_SKIP() << "no UTF-8 texts on this machine";
    }
    const std::string typed = "\xc3\xa9\xe2\x82\xac\xe6\x97\xa5";
    size_t checked = 0;
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.string());
        std::string original = harness::readFile(path.string());
        harness::TempFolder folder;
        harness::writeFile("F.TXT", original);
        scripted::Machine m = harness::machineOn("F.TXT");
        m.translatesFiles = true;
        m.utf8System = true;
        harness::Run run =
            harness::start(m, "<Down><Down><U+E9><U+20AC><U+65E5><C-F7><Enter><pause>");
        ASSERT_FALSE(run.end.processEnded);
        std::string saved = harness::readFile("F.TXT");
        std::string expected = original;
        expected.insert(thirdLine(original), typed);
        EXPECT_TRUE(saved == expected);
        EXPECT_EQ(std::system("iconv -f utf-8 -t utf-8 F.TXT >/dev/null 2>&1"), 0);
        ++checked;
    }
    std::printf("%zu texts, %zu of them not all ASCII\n", checked, nonAscii);
}

}  // namespace

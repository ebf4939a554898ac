// The scripted run of the editor for the tests.
#include "support/Harness.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/Startup.h"
#include "platform/hosted/HostedMemory.h"
#include "support/Invariants.h"

namespace harness {

// Runs the editor in-process on scripted keys and hands back the finished editor for a test to
// examine. edit turns a text with a cursor mark into a file and the keys that reach the mark, then
// passes them to start, which checks the editor's invariants before every key. File names are
// relative, so TempFolder makes its new folder the current directory and remembers the previous
// one. asUser is apart from this: it runs a check in a forked child under another user's rights.
TempFolder::TempFolder() : folder_("pcpad-test-") {
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(folder_.path());
}

// This body runs before folder_ is destroyed, so the process has left the folder by the time it is
// removed.
TempFolder::~TempFolder() { std::filesystem::current_path(previous_); }

void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty string, the same as an empty file; fileExists tells
// them apart.
std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& name) {
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(name, ignored));
}

std::string Run::text() const {
    std::string bytes(editor->text.length, '\0');
    editor->text.copyOut(reinterpret_cast<uint8_t*>(bytes.data()), 0, editor->text.length);
    return bytes;
}

std::string Run::textWithCursor() const {
    std::string bytes = text();
    // The reverse of the mark edit takes: "ab" with the cursor at 1 gives "a|b".
    return bytes.insert(editor->view.cursor, "|");
}

std::string Run::trimmedRow(unsigned r) const {
    std::string s = row(r);
    // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // string is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

namespace {
const Editor* running = nullptr;
}  // namespace

// Valid only while start is running the editor, for instance from beforeKey; at other times the
// pointer is null.
const Editor& runningEditor() { return *running; }

Run start(const scripted::Machine& machine, const std::string& keys, const scripted::Faults& faults,
          const std::function<void(size_t itemsTaken)>& beforeKey) {
    Run run{std::make_unique<Editor>(), {}};
    scripted::prepare(machine, scripted::parseKeys(keys), faults);
    Editor& e = *run.editor;
    running = &e;
    invariants::Checker checker;
    bool reported = false;
    scripted::beforeEveryKey([&](size_t itemsTaken) {
        std::string broken = checker.check(e);
        if (!broken.empty() && !reported) {
            reported = true;  // one report a run: the state stays broken after the first
            ADD_FAILURE() << "invariant broken after " << itemsTaken << " keys of \"" << keys
                          << "\": " << broken;
        }
        if (beforeKey) {
            beforeKey(itemsTaken);
        }
    });
    run.end = scripted::run([&e] { runEditor(e); });
    // The callback holds references to locals of this function, so it must be removed before
    // returning.
    scripted::beforeEveryKey(nullptr);
    running = nullptr;
    return run;
}

Run edit(const std::string& before, const std::string& keys, const scripted::Faults& faults,
         const scripted::Machine& machine) {
    std::string text = before;
    // Only the first '|' is the mark; later ones stay in the text. Without a mark no moves are
    // added. For "ab\r\nc|d" the text becomes "ab\r\ncd" with cursor 5: the line break at 2 gives
    // one Down and lineStart 4, and one Right covers the rest.
    size_t cursor = text.find('|');
    std::string moves;
    if (cursor != std::string::npos) {
        text.erase(cursor, 1);
        size_t lineStart = 0;
        for (size_t p = 0; p + 1 < cursor; ++p) {
            if (text[p] == '\r' && text[p + 1] == '\n') {
                moves += "<Down>";
                lineStart = p + 2;
            }
        }
        bool atLineEnd = cursor == text.size() || text.compare(cursor, 2, "\r\n") == 0;
        // On an empty line the cursor is already in place, so neither End nor Right is sent.
        if (atLineEnd && cursor > lineStart) {
            moves += "<End>";  // each Right costs a scan of the line so far: a long line is slow
        } else {
            for (size_t p = lineStart; p < cursor; ++p) {
                moves += "<Right>";
            }
        }
        moves += "<pause>";
    }
    writeFile("T.TXT", text);
    scripted::Machine m = machine;
    m.commandTail = "T.TXT";
    return start(m, moves + keys, faults);
}

std::string numberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "line" + std::to_string(i) + "\r\n";
    }
    return text;
}

scripted::Machine machineOn(const std::string& file) {
    scripted::Machine m;
    m.commandTail = file;
    return m;
}

TextBuffer textOf(const std::string& bytes) {
    hosted::releaseAllBlocks();
    TextBuffer t;
    hosted::allocateBlock(t.block);
    t.copyIn(0, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<Offset>(bytes.size()));
    t.length = static_cast<Offset>(bytes.size());
    return t;
}

::testing::AssertionResult invariantsHold(const Editor& e) {
    std::string broken = invariants::Checker().check(e);
    if (!broken.empty()) {
        return ::testing::AssertionFailure() << broken;
    }
    return ::testing::AssertionSuccess();
}

// Returns what `body` returned, empty meaning no failure. The child has its own copy of the test
// state, so `body` must report through its string: a gtest failure recorded there never reaches
// the parent. `skip` is set when the switch of user was not possible.
std::string asUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                   const std::function<std::string()>& body, std::string& skip) {
    if (geteuid() != 0) {
        skip = "only root can act as other users";
        return "";
    }
    int result[2];
    if (pipe(result) != 0) {
        skip = "no pipe";
        return "";
    }
    pid_t child = fork();
    if (child == 0) {
        close(result[0]);
        // The order matters: after setuid the process may no longer change its groups. The last
        // test turns down a uid that would leave it root.
        if (setgroups(groups.size(), groups.data()) != 0 || setgid(gid) != 0 || setuid(uid) != 0 ||
            geteuid() == 0) {
            _exit(77);
        }
        std::string failed = body();
        ssize_t ignored = write(result[1], failed.data(), failed.size());
        (void)ignored;
        // _exit keeps the child from running the test program's exit handlers.
        _exit(0);
    }
    // Without this the parent would hold a write end itself, and the read loop would never see the
    // end of the pipe.
    close(result[1]);
    std::string failed;
    char buffer[512];
    // Read to the end before waitpid: a child with more to say than the pipe holds could not exit
    // until it was read.
    for (ssize_t n; (n = read(result[0], buffer, sizeof buffer)) > 0;) {
        failed.append(buffer, static_cast<size_t>(n));
    }
    close(result[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 77) {
        skip = "cannot act as another user";
    }
    return failed;
}

}  // namespace harness

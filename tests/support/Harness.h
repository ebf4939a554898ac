// Runs the editor on the scripted platform: a start text (with '|' marking the cursor where a
// test wants to state it), a key script, and what came out.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/Editor.h"
#include "platform/scripted/Scripted.h"
#include "shared/TempFolder.h"

namespace harness {

// A fresh temporary folder as the current directory for the life of the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return folder_.path(); }

private:
    shared::TempFolder folder_;
    std::string previous_;
};

void writeFile(const std::string& name, const std::string& bytes);
std::string readFile(const std::string& name);
bool fileExists(const std::string& name);

struct Run {
    std::unique_ptr<Editor> editor;
    scripted::RunEnd end;

    std::string text() const;            // the text's bytes
    std::string textWithCursor() const;  // with '|' inserted at the cursor
    std::string row(unsigned r) const { return scripted::rowText(r); }
    // A row without its trailing blanks.
    std::string trimmedRow(unsigned r) const;
};

// Starts the editor on `machine` (its command tail names the file) with `keys`. `beforeKey`, when
// given, runs before every key the key loop reads, with the number of script items taken so
// far: what another program does meanwhile.
Run start(const scripted::Machine& machine, const std::string& keys,
          const scripted::Faults& faults = scripted::Faults{},
          const std::function<void(size_t itemsTaken)>& beforeKey = nullptr);

// The editor of the start() under way, for a `beforeKey`.
const Editor& runningEditor();

// Edits `before` (saved as T.TXT; a '|' in it sets where the cursor starts: the harness types
// Down keys to its line, then End or Right keys to it, and a pause) with `keys`.
Run edit(const std::string& before, const std::string& keys,
         const scripted::Faults& faults = scripted::Faults{},
         const scripted::Machine& machine = scripted::Machine{});

// "line1" CR LF "line2" CR LF ... up to `count`.
std::string numberedLines(int count);
// A machine whose command tail names `file`.
scripted::Machine machineOn(const std::string& file);

// A text in a fresh block, for the tests of the text model and of drawing.
TextBuffer textOf(const std::string& bytes);

// The invariants every command keeps (support/Invariants.h), on the state as it is now. Every
// run of start() and edit() checks them before every key the key loop reads as well.
::testing::AssertionResult invariantsHold(const Editor& e);

// Runs `body` in a child process as the user `uid` with primary group `gid` and the groups
// `groups` (only root can): what the body says failed, or nothing. Empty `skip` when it ran.
std::string asUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                   const std::function<std::string()>& body, std::string& skip);

}  // namespace harness

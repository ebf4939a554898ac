// Saving through a temporary file, keeping the previous version as the backup: Exit (F7),
// Save (Ctrl-F7) and CopyToFile (Ctrl-F5) share one routine, told apart by the scan code.
#include "editor/Commands.h"
#include "files/FileCommands.h"
#include "files/TextFile.h"

namespace {

struct SaveMode {
    const char* prompt;
    bool block;  // the marked block, not the text
    bool exits;
};

SaveMode modeOf(uint8_t scan) {
    if (scan == kScanCtrlF7) {
        return {" Save to : ", false, false};
    }
    if (scan == kScanCtrlF5) {
        return {" Copy to : ", true, false};
    }
    return {"E-Save as: ", false, true};
}

bool sameName(const char* a, const char* b) {
    uint16_t i = 0;
    while (a[i] != '\0' && a[i] == b[i]) {
        ++i;
    }
    return a[i] == b[i];
}

// Writes count bytes from `at` of the block to a new `temporary` as `form` says, and closes it.
// Nothing is left open on failure; the file may stay on disk.
bool writeTemporary(const char* temporary, const char* replacing, platform::Segment block,
                    Offset at, uint16_t count, FileForm form) {
    platform::FileHandle file = 0;
    if (platform::createFile(temporary, replacing, file) != platform::kOk) {
        return false;
    }
    bool complete = writeTextBytes(file, block, at, count, form);
    // A close that fails may have lost the data on its way to the disk: the save did not happen.
    bool closed = platform::closeFile(file) == platform::kOk;
    return complete && closed;
}

// One attempt at saving under `name`; false when the user must be asked again.
bool saveUnder(const Editor& e, const char* name, bool block) {
    uint16_t attributes = 0;
    if (platform::fileAttributes(name, attributes) == platform::kPathNotFound) {
        return false;
    }
    char temporary[kDerivedNameSize];
    char backup[kDerivedNameSize];
    if (!derivedName(name, ".$$$", temporary, sizeof temporary) ||
        !derivedName(name, ".BAK", backup, sizeof backup)) {
        return false;
    }
    // Writing the temporary file would destroy the very file being saved.
    if (sameName(temporary, name)) {
        return false;
    }
    Offset at = block ? e.block.blockStart : 0;
    uint16_t count =
        block ? static_cast<uint16_t>(e.block.blockEnd - e.block.blockStart) : e.text.length;
    if (!writeTemporary(temporary, name, e.text.block, at, count, e.fileForm())) {
        return false;
    }
    // There may be no old backup and no old file: these two may fail.
    platform::deleteFile(backup);
    platform::renameFile(name, backup);
    // Only when the new text is under its name has it been saved; otherwise it waits in the
    // temporary file and the user is asked again.
    return platform::renameFile(temporary, name) == platform::kOk;
}

}  // namespace

void Exit(Editor& e, uint8_t scan) {
    SaveMode mode = modeOf(scan);
    if (mode.block && !e.block.markActive) {
        backToStatusLine(e);
        return;
    }
    char* name = mode.block ? e.otherName : e.mainName;
    for (;;) {
        if (promptForName(e, mode.prompt, name) == kEsc) {
            backToStatusLine(e);
            return;
        }
        if (saveUnder(e, name, mode.block)) {
            if (!mode.block) {
                rememberName(e, name);
            }
            break;
        }
        beep();
    }
    if (mode.block) {
        markOff(e);
    }
    if (mode.exits) {
        exitEditor(e);
    }
    backToStatusLine(e);
}

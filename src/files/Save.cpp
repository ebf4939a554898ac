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

// A file with other names is rewritten in place, so that every name gets the new text: the
// old text is copied to the backup first, and only then is the complete temporary file copied
// into the file. At every moment the old text is in the file or in the backup.
bool saveInPlace(const char* name, const char* temporary, const char* backup) {
    platform::deleteFile(backup);
    if (platform::copyFile(name, backup) != platform::kOk ||
        platform::copyFile(temporary, name) != platform::kOk) {
        return false;
    }
    platform::deleteFile(temporary);
    platform::flushFolder(name);
    return true;
}

// One attempt at saving under `typed`; false when the user must be asked again.
bool saveUnder(const Editor& e, const char* typed, bool block) {
    // The save works on the file the name really names: through a link, on the link's target.
    char name[kNameSize];
    if (platform::resolveName(typed, name, sizeof name) != platform::kOk) {
        return false;
    }
    uint16_t attributes = 0;
    platform::DosError found = platform::fileAttributes(name, attributes);
    if (found == platform::kPathNotFound) {
        return false;
    }
    // Only a regular file that the user may read and write is replaced: never a folder, a
    // device or a FIFO, never a file that could not be read in or may not be written.
    bool exists = found == platform::kOk;
    constexpr uint16_t kNotReplaced =
        platform::kReadOnly | platform::kDirectory | platform::kNotAFile;
    if (exists && (attributes & kNotReplaced) != 0) {
        return false;
    }
    char temporary[kDerivedNameSize];
    char backup[kDerivedNameSize];
    if (!derivedName(name, ".$$$", temporary, sizeof temporary) ||
        !derivedName(name, ".BAK", backup, sizeof backup)) {
        return false;
    }
    // Writing the temporary file would destroy the very file being saved; deleting the old
    // backup would delete it.
    if (sameName(temporary, name) || sameName(backup, name)) {
        return false;
    }
    Offset at = block ? e.block.blockStart : 0;
    uint16_t count =
        block ? static_cast<uint16_t>(e.block.blockEnd - e.block.blockStart) : e.text.length;
    if (!writeTemporary(temporary, name, e.text.block, at, count, e.fileForm())) {
        return false;
    }
    if (exists && (attributes & platform::kOtherNames) != 0) {
        return saveInPlace(name, temporary, backup);
    }
    // There may be no old backup and no old file: these two may fail.
    platform::deleteFile(backup);
    platform::renameFile(name, backup);
    // Only when the new text is under its name has it been saved; otherwise it waits in the
    // temporary file and the user is asked again.
    if (platform::renameFile(temporary, name) != platform::kOk) {
        return false;
    }
    // The new file is the old one for the user: hidden and system stay as they were.
    constexpr uint16_t kKept = platform::kHidden | platform::kSystem;
    if (exists && (attributes & kKept) != 0) {
        platform::setFileAttributes(
            name, static_cast<uint16_t>((attributes & kKept) | platform::kArchive));
    }
    platform::flushFolder(name);
    return true;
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

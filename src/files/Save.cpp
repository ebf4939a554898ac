// Saving through a temporary file, keeping the previous version as the backup: Exit (F7),
// Save (Ctrl-F7) and CopyToFile (Ctrl-F5) share one routine, told apart by the scan code.
#include "files/Save.h"

#include "charset/Ascii.h"
#include "editor/Block.h"
#include "editor/Leaving.h"
#include "editor/Question.h"
#include "editor/Redraw.h"
#include "files/FileNames.h"
#include "files/NamePrompt.h"
#include "files/TextFile.h"

namespace {

struct SaveMode {
    PromptText prompt;
    bool block;  // the marked block, not the text
    bool exits;
};

SaveMode modeOf(uint8_t scan) {
    if (scan == platform::kScanCtrlF7) {
        return {" Save to : ", false, false};
    }
    if (scan == platform::kScanCtrlF5) {
        return {" Copy to : ", true, false};
    }
    return {"E-Save as: ", false, true};
}

// What one attempt at a save learns of the file a name names, handed on through the save so
// that the file system is asked once.
struct Target {
    char name[kNameSize];  // the file the name really names (links followed), once resolved
    bool resolved;
    platform::DosError found;   // what fileAttributes answered
    uint16_t attributes;        // when found
    platform::FileStamp stamp;  // as the attempt starts; a stamp without identity on DOS
    uint16_t longest;           // the longest name part in the file's folder
};

// Looks at the file that `typed` names. `wantStamp`: its stamp is needed even where the
// attributes do not bring it (DOS, and a name that could not be resolved).
void examine(const char* typed, Target& t, bool wantStamp) {
    t.found = platform::kPathNotFound;
    t.attributes = 0;
    t.stamp = platform::FileStamp{};
#if defined(PCPAD_DOS16)
    t.resolved = platform::resolveName(typed, t.name, sizeof t.name) == platform::kOk;
    if (t.resolved) {
        t.found = platform::fileAttributes(t.name, t.attributes, &t.stamp);
    }
#else
    // The look at the end of the chain of links is the look at the file.
    platform::FileLook look;
    t.resolved = platform::resolveName(typed, t.name, sizeof t.name, look) == platform::kOk;
    if (t.resolved && look.made) {
        t.found = look.found;
        t.attributes = look.attributes;
        t.stamp = look.stamp;
    } else if (t.resolved) {
        t.found = platform::fileAttributes(t.name, t.attributes, &t.stamp);
    }
#endif
    if (wantStamp && (!t.resolved || !platform::handsOnStamps())) {
        (void)platform::fileStamp(typed, t.stamp);  // a failure leaves it not present
    }
}

// Writes count bytes from `at` of the block to a new `temporary` as `form` says, and closes it.
// Nothing is left open on failure; the file may stay on disk, for the caller to remove or not.
// `replacing` as for createFile; a null one makes the file its owner's alone (kOk or the failure
// of the create). `written` gets the file's stamp where the platform hands it on.
platform::DosError writeTemporary(const char* temporary, const char* replacing,
                                  platform::Segment block, Offset at, uint16_t count, FileForm form,
                                  platform::FileStamp& written) {
    platform::FileHandle file = 0;
    platform::DosError created = platform::kOk;
    if (replacing != nullptr) {
        created = platform::createFile(temporary, replacing, file);
    } else {
        (void)platform::deleteFile(temporary);  // a leftover that stays makes the create fail
        created = platform::createNewFile(temporary, file);
    }
    if (created != platform::kOk) {
        return created;
    }
    bool complete = writeTextBytes(file, block, at, count, form);
    // A close that fails may have lost the data on its way to the disk: the save did not happen.
    bool closed = platform::closeFile(file, &written) == platform::kOk;
    return complete && closed ? platform::kOk : platform::kAccessDenied;
}

// The stamp tells which file it is of: a file is there and the platform has identities for
// files (DOS has none).
bool identified(const platform::FileStamp& s) {
    return platform::stampsIdentifyFiles() && s.present && (s.device != 0 || s.inode != 0);
}

// The two stamps are of one file, as far as the platform can tell.
bool sameIdentity(const platform::FileStamp& a, const platform::FileStamp& b) {
    return identified(a) && b.present && a.device == b.device && a.inode == b.inode;
}

// True when `derived` is the file of `stamp` on the disk (a file system that ignores case,
// another name of it). A stamp without identity matches nothing: `derived` is not looked at
// (on DOS that would be an open and a close).
bool isTheFile(const char* derived, const platform::FileStamp& stamp) {
    if (!identified(stamp)) {
        return false;
    }
    platform::FileStamp other;
    (void)platform::fileStamp(derived, other);  // a failure leaves it not present
    return sameIdentity(stamp, other);
}

// The temporary and backup names of the file; false when either would be the file itself
// (writing the temporary file would destroy it; deleting the old backup would delete it), or
// does not fit.
bool derivedNames(const Target& t, char* temporary, char* backup) {
    if (!derivedName(t.name, ".$$$", temporary, kDerivedNameSize, t.longest) ||
        !derivedName(t.name, ".BAK", backup, kDerivedNameSize, t.longest) ||
        sameName(temporary, t.name) || sameName(backup, t.name)) {
        return false;
    }
    return !isTheFile(temporary, t.stamp) && !isTheFile(backup, t.stamp);
}

// Where a rename takes only a free name (DOS): gives the old backup's name to the old file and
// the file's name to the new one.
bool replaceByRenames(const char* name, const char* temporary, const char* backup, bool exists,
                      uint16_t attributes) {
    // The old backup makes room for the file, which becomes the backup. Without a file there
    // is nothing to take its place: it may hold the only old text, moved there by an attempt
    // whose last rename failed. There may be no old backup: these two may fail.
    if (exists) {
        (void)platform::deleteFile(backup);
        (void)platform::renameFile(name, backup);
    }
    // Only when the new text is under its name has it been saved; otherwise it waits in the
    // temporary file and the user is asked again.
    if (platform::renameFile(temporary, name) != platform::kOk) {
        return false;
    }
    // The new file is the old one for the user: hidden and system stay as they were.
    constexpr uint16_t kKept = platform::kHidden | platform::kSystem;
    if (exists && (attributes & kKept) != 0) {
        (void)platform::setFileAttributes(
            name, static_cast<uint16_t>((attributes & kKept) | platform::kArchive));
    }
    (void)platform::flushFolder(name);
    return true;
}

// ---- Keeping the old backup until the new one is whole -------------------------------------
// Where a file can be renamed over another in one step, the old backup is never deleted: the new
// backup is made under a name of its own, and takes the backup's name, over the old one, only
// once it is whole and the new text has the file's name. Each step that fails takes back the
// ones before it, so that a save that does not happen leaves the file, its backup and the
// folder as they were; the caller removes the temporary file.

// The file `name` is still the one examined, as it was then: nothing was written into it.
bool untouched(const char* name, const platform::FileStamp& examined) {
    platform::FileStamp now;
    return platform::fileStamp(name, now) == platform::kOk && examined.present &&
           platform::sameStamp(now, examined);
}

// The name the new backup is made under, derived and free: false when it would be the file
// itself, does not fit, or holds something that cannot be removed (and would be written over).
bool freePendingName(const Target& t, char* pending) {
    if (!derivedName(t.name, ".$$B", pending, kDerivedNameSize, t.longest) ||
        sameName(pending, t.name)) {
        return false;
    }
    if (isTheFile(pending, t.stamp)) {
        return false;
    }
    platform::DosError removed = platform::deleteFile(pending);
    return removed == platform::kOk || removed == platform::kFileNotFound;
}

// The old file becomes the new backup under its pending name (a second name of the same file,
// or a copy where it takes none, as an append-only file), then the complete temporary file
// takes the file's name, in one step, and only then the new backup the backup's. When that last
// rename fails, the old file gets its name back; where even that fails, the new text stays
// saved and the old one waits under the pending name.
bool replaceKeepingBackup(const Target& t, const char* temporary, const char* backup, bool exists) {
    const char* name = t.name;
    if (!exists) {
        return platform::renameFile(temporary, name) == platform::kOk;  // not over a newcomer
    }
    char pending[kDerivedNameSize];
    if (!derivedName(name, ".$$B", pending, kDerivedNameSize, t.longest) ||
        sameName(pending, name)) {
        return false;
    }
    // A second name is given only where none is: once made, the pending name held nothing, nor
    // the file itself under another spelling. Only a name that was taken, or a file that takes
    // no second name, has the pending name looked at and freed first.
    platform::DosError linked = platform::linkFile(name, pending);
    if (linked != platform::kOk) {
        if (!freePendingName(t, pending)) {
            return false;
        }
        if ((linked != platform::kFileExists ||
             platform::linkFile(name, pending) != platform::kOk) &&
            platform::copyFile(name, pending) != platform::kOk) {
            (void)platform::deleteFile(pending);
            return false;
        }
    }
    if (platform::renameOver(temporary, name) != platform::kOk) {
        (void)platform::deleteFile(pending);
        return false;
    }
    if (platform::renameOver(pending, backup) != platform::kOk) {
        return platform::renameOver(pending, name) != platform::kOk;
    }
    return true;
}

// A file with other names, or one whose owner, group, ACL or extended attributes a new file
// could not be given, is rewritten in place, so that every name gets the new text and the file
// keeps all of its access. The old text is copied to the new backup's pending name first, whole
// and on the disk before the file is touched; then the complete temporary file is copied into
// the file, which reserves the room for it before it writes; then the new backup takes the
// backup's name. When either fails, the old text is copied back: the file holds the old text or
// the new one, and the old backup stays.
bool rewriteKeepingBackup(const Target& t, const char* temporary, const char* backup) {
    const char* name = t.name;
    char pending[kDerivedNameSize];
    if (!freePendingName(t, pending)) {
        return false;
    }
    if (platform::copyFile(name, pending) != platform::kOk) {
        (void)platform::deleteFile(pending);
        return false;
    }
    if (platform::copyFile(temporary, name) != platform::kOk ||
        platform::renameOver(pending, backup) != platform::kOk) {
        // Where the copy back fails as well and the file is not as it was (a rewrite stopped
        // half-way), the pending copy is the old text's last whole one: it stays under its name.
        if (platform::copyFile(pending, name) == platform::kOk || untouched(name, t.stamp)) {
            (void)platform::deleteFile(pending);
        }
        return false;
    }
    (void)platform::deleteFile(temporary);
    return true;
}

#if !defined(PCPAD_DOS16)
// The bytes of the file's own name (its last part) where every name derived from it, its stem
// and an extension of four bytes, is no longer; 0 where one may be. The folder holds the file
// under that name, so it takes names that long.
uint16_t ownNameRoom(const char* name) {
    NameParts parts = namePartsOf(name);
    constexpr uint16_t kExtension = 4;  // ".$$$", ".BAK", ".$$B"
    auto own = static_cast<uint16_t>(textLength(name) - parts.own);
    return static_cast<uint32_t>(parts.stemEnd - parts.own) + kExtension <= own ? own : 0;
}
#endif

// One attempt at saving the file `t` examined; false when the user must be asked again.
// `after` gets the file's stamp once saved where the platform handed it on, and is not present
// otherwise.
bool saveUnder(const Editor& e, Target& t, bool block, platform::FileStamp& after) {
    after = platform::FileStamp{};
    // The save works on the file the name really names: through a link, on the link's target.
    if (!t.resolved || t.found == platform::kPathNotFound) {
        return false;
    }
    const char* name = t.name;
    uint16_t attributes = t.attributes;
    // Only a regular file that the user may read and write is replaced: never a folder, a
    // device or a FIFO, never a file that could not be read in or may not be written.
    bool exists = t.found == platform::kOk;
    constexpr uint16_t kNotReplaced =
        platform::kReadOnly | platform::kDirectory | platform::kNotAFile;
    if (exists && (attributes & kNotReplaced) != 0) {
        return false;
    }
#if defined(PCPAD_DOS16)
    t.longest = platform::longestNamePart(name);
#else
    // Where the derived names are no longer than the file's own, the folder's limit is not
    // asked for (a statfs): none of them is cut.
    t.longest = exists ? ownNameRoom(name) : 0;
    t.longest = t.longest != 0 ? t.longest : platform::longestNamePart(name);
#endif
    char temporary[kDerivedNameSize];
    char backup[kDerivedNameSize];
    if (!derivedNames(t, temporary, backup)) {
        return false;
    }
    Offset at = block ? e.block.blockStart : 0;
    uint16_t count =
        block ? static_cast<uint16_t>(e.block.blockEnd - e.block.blockStart) : e.text.length;
    // In place only where renames replace a file, as the rewrite keeps the backup by one; DOS
    // gives no file other names, nor access that a new file could lack.
    bool inPlace = platform::renamesOver() && exists && (attributes & platform::kOtherNames) != 0;
    platform::DosError written =
        writeTemporary(temporary, inPlace ? nullptr : name, e.text.block, at, count, e.form, after);
    if (platform::renamesOver() && written == platform::kAccessNotKept) {
        inPlace = true;
        written = writeTemporary(temporary, nullptr, e.text.block, at, count, e.form, after);
    }
    if (inPlace) {
        after = platform::FileStamp{};  // the file keeps its own identity: the copy is not it
    }
    if (!platform::renamesOver()) {
        // A failure leaves the temporary file, which may hold the only complete new text.
        return written == platform::kOk &&
               replaceByRenames(name, temporary, backup, exists, attributes);
    }
    if (written == platform::kOk &&
        (inPlace ? rewriteKeepingBackup(t, temporary, backup)
                 : replaceKeepingBackup(t, temporary, backup, exists))) {
        (void)platform::flushFolder(name);
        return true;
    }
    (void)platform::deleteFile(temporary);
    return false;
}

// The name typed, which `t` examined, names the text's file: as typed, or once resolved (links
// followed; on DOS upper case and 8.3).
bool isTextsFile(const Editor& e, const char* typed, const Target& t) {
    if (sameName(typed, e.diskName)) {
        return true;
    }
    char other[kNameSize];
    return t.resolved && platform::resolveName(e.diskName, other, sizeof other) == platform::kOk &&
           sameName(t.name, other);
}

// A save of the text under the name it was loaded or last saved as (or under another name of
// the same file), when the file system says something else of that file now than it said
// then: another program wrote it, replaced it, made it or removed it.
bool changedOnDisk(const Editor& e, const char* typed, const Target& t) {
    if (e.diskName[0] == '\0') {
        return false;
    }
    // A name that names no file (gone, or never there) has a stamp that is not present.
    if (!isTextsFile(e, typed, t) && !sameIdentity(t.stamp, e.diskStamp)) {
        return false;
    }
    return !platform::sameStamp(t.stamp, e.diskStamp);
}

// The editor itself has just written (or tried to write) the file `typed`: when it is the
// text's file, what the file system says of it now is no change by another program. `after`
// is that, where the save learnt it.
void stampOwnWrite(Editor& e, const char* typed, const Target& t,
                   const platform::FileStamp& after) {
    if (e.diskName[0] != '\0' && isTextsFile(e, typed, t)) {
        e.diskStamp = after;
        if (!after.present) {
            (void)platform::fileStamp(typed, e.diskStamp);
        }
    }
}

// The status row shows the labels again where a prompt or a question stood: nearly every cell
// of it changes, which the next frame paints as it is.
void statusRowBack(Editor& e) {
#if defined(PCPAD_UNICODE)
    platform::repaintChangedRows();
#endif
    statusLineBack(e);
}

// Asks whether to write over what another program wrote; only Y does.
bool saveAnyway(Editor& e) { return askYesNo(e, "File changed on disk. Save anyway (Y/N)?"); }

}  // namespace

void Exit(Editor& e, uint8_t scan) {
    SaveMode mode = modeOf(scan);
    if (mode.block && !e.block.markActive) {
        statusLineBack(e);
        return;
    }
    char* name = mode.block ? e.otherName : e.mainName;
    bool asked = false;
    Target target;
    platform::FileStamp after;
    for (;;) {
        if (promptForName(e, mode.prompt, name) == kEsc) {
            statusRowBack(e);
            return;
        }
        bool asks = !asked && e.diskName[0] != '\0';
        examine(name, target, asks);
        if (asks && changedOnDisk(e, name, target)) {
            asked = true;
            if (!saveAnyway(e)) {
                statusRowBack(e);
                return;
            }
            // The file may have changed again while the question waited.
            examine(name, target, false);
        }
        if (saveUnder(e, target, mode.block, after)) {
            break;
        }
        // What the failed attempt did to the text's file is this editor's own doing.
        stampOwnWrite(e, name, target, platform::FileStamp{});
        beep();
    }
    if (mode.block) {
        // The block over the text's own file: what is there now is the editor's own write.
        stampOwnWrite(e, name, target, after);
        markOff(e);
    } else {
        rememberName(e, name);
        if (!after.present) {
            (void)platform::fileStamp(name, after);
        }
        textIsOnDisk(e, after);
    }
    if (mode.exits) {
        exitEditor(e);
    }
    statusRowBack(e);
}

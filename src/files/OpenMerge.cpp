// Loading a file, opening another one in place of the text, and merging one in at the cursor.
#include "editor/Commands.h"
#include "files/FileCommands.h"
#include "files/TextFile.h"

namespace {

void copyName(char* to, const char* from) {
    uint16_t i = 0;
    do {
        to[i] = from[i];
    } while (from[i++] != '\0');
}

// The system's answer to an open or a read of a file that is there, in its own words.
const char* reasonOf(platform::DosError error) {
    if (error == platform::kTooManyOpenFiles) {
        return "Too many open files";
    }
    if (error == platform::kReadFault) {
        return "Input/output error";
    }
    return error == platform::kAccessDenied ? "Permission denied" : "Cannot be read";
}

// Whether a file that could not be opened (the open answered `opened`) is there all the same,
// and why it could not be read: null when there is no file of that name.
const char* whyUnreadable(const char* name, platform::DosError opened) {
    uint16_t attributes = 0;
    platform::DosError error = platform::fileAttributes(name, attributes);
    if (error == platform::kFileNotFound || error == platform::kPathNotFound) {
        return nullptr;
    }
    if (error == platform::kOk && (attributes & platform::kDirectory) != 0) {
        return "Is a directory";
    }
    if (error == platform::kOk && (attributes & platform::kNotAFile) != 0) {
        return "Not a regular file";
    }
    return reasonOf(error == platform::kOk ? opened : error);
}

// Ends the start with "Read error" and, for the user to read after the end, why.
[[noreturn]] void failReading(const char* name, const char* why) {
    char line[kNameSize + 24];
    uint16_t at = 0;
    appendText(line, at, sizeof line, name);
    appendText(line, at, sizeof line, ": ");
    appendText(line, at, sizeof line, why);
    // The PC's message first, then the reason, as the user reads them after the end.
    platform::writeString("Read error$");
    platform::sayAtEnd(line);
    platform::endProcess(1);
}

// The text comes from `block` now; it is the file's as it was when `stamp` was taken.
void takeText(Editor& e, Offset length, FileForm form, const platform::FileStamp& stamp) {
    e.text.length = length;
    e.text.replaced();
    setForm(e, form);
    textIsOnDisk(e, stamp);
}

#if defined(PCPAD_DOS16)
[[noreturn]] void tooBig(Editor&, const char*, const platform::FileStamp&) {
    platform::writeString("File too big$");
    platform::endProcess(1);
}
#else
// `value` in decimal with a comma between each three digits: 65,533.
void appendCount(char* into, uint16_t& at, uint16_t size, uint64_t value) {
    char digits[32];
    uint8_t n = 0;
    do {
        if (n % 4 == 3) {
            digits[n++] = ',';
        }
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    char text[32];
    for (uint8_t i = 0; i < n; ++i) {
        text[i] = digits[n - 1 - i];
    }
    text[n] = '\0';
    appendText(into, at, size, text);
}

// A hosted system says, after the shell's screen is back, which file it was and what decided
// it: the file's bytes, and those of the text it becomes where that differs.
[[noreturn]] void tooBig(Editor& e, const char* name, const platform::FileStamp& stamp) {
    FileSize size = measureFile(name, e.text.block, stamp.present ? stamp.size : 0);
    char line[kNameSize + 24];
    uint16_t at = 0;
    appendText(line, at, sizeof line, name);
    appendText(line, at, sizeof line, ": File too big");
    platform::sayAtEnd(line);
    at = 0;
    appendCount(line, at, sizeof line, size.fileBytes);
    appendText(line, at, sizeof line, " bytes");
    if (size.textBytes != 0 && size.textBytes != size.fileBytes) {
        appendText(line, at, sizeof line, ", ");
        appendCount(line, at, sizeof line, size.textBytes);
        appendText(line, at, sizeof line, " as CR LF lines");
    }
    appendText(line, at, sizeof line, "; at most ");
    appendCount(line, at, sizeof line, kLoadLimit - 1u);
    appendText(line, at, sizeof line, " fit");
    platform::sayAtEnd(line);
    platform::endProcess(1);
}
#endif

}  // namespace

void loadFile(Editor& e, const char* name) {
    rememberName(e, name);
    // Taken before the read: a change made while the file is read shows at the next save.
    platform::FileStamp stamp;
    (void)platform::fileStamp(name, stamp);  // a failure leaves it not present
    Offset length = 0;
    FileForm form;
    platform::DosError answer = platform::kOk;
    switch (readTextFile(name, e.text.block, length, form, answer)) {
        case FileRead::NotOpened: break;
        case FileRead::Failed: failReading(name, reasonOf(answer));
        case FileRead::TooBig: tooBig(e, name, stamp);
        case FileRead::Read: takeText(e, length, form, stamp); return;
    }
    // A file that is there but cannot be read must not look like an empty one.
    if (const char* why = whyUnreadable(name, answer)) {
        failReading(name, why);
    }
    textIsOnDisk(e, stamp);
}

namespace {

// Reads the file named by mainName into the spare block; the outcome as the text file gives it,
// Failed when there is no memory for it, and Failed for a file that is there but cannot be read.
FileRead readIntoSpare(Editor& e, Offset& length, FileForm& form, platform::FileStamp& stamp) {
    if (e.spareBlock == 0 &&
        platform::allocateBlock(platform::kBlockParagraphs, e.spareBlock) != platform::kOk) {
        e.spareBlock = 0;
        return FileRead::Failed;
    }
    (void)platform::fileStamp(e.mainName, stamp);
    platform::DosError answer = platform::kOk;
    FileRead outcome = readTextFile(e.mainName, e.spareBlock, length, form, answer);
    if (outcome == FileRead::NotOpened && whyUnreadable(e.mainName, answer) != nullptr) {
        return FileRead::Failed;
    }
    return outcome;
}

// Shows where a changed text went before another took its place, until the next key. Written
// in two parts, so that no line is put together on the stack of this deep call.
void sayKept(Editor& e, const char* kept) {
    uint8_t row = e.screen.statusRow();
    uint8_t column = writePrompt(e.screen, "Text kept in ", row, 0);
    writePrompt(e.screen, kept, row, column);
    e.messageShown = true;
}

}  // namespace

// The file is read into a block of its own, which becomes the text's only once the whole file
// is in: a file too big or a read that fails leaves the text, its name and the view alone. A
// changed text is kept in its rescue file first; where it cannot be kept, it stays.
void OpenNew(Editor& e, uint8_t) {
    char before[kNameSize];
    copyName(before, e.mainName);
    uint8_t key = promptForName(e, "Open New : ", e.mainName);
    postRedrawAll(e);
    if (key == kEsc) {
        drawStatus(e);
        return;
    }
    Offset length = 0;
    FileForm form;
    platform::FileStamp stamp;
    FileRead outcome = readIntoSpare(e, length, form, stamp);
    char kept[kKeptNameSize];
    kept[0] = '\0';
    if (outcome == FileRead::Read && e.textChanged() && !keepText(e, kept)) {
        outcome = FileRead::Failed;
    }
    if (outcome == FileRead::Read) {
        platform::Segment old = e.text.block;
        e.text.block = e.spareBlock;
        e.spareBlock = old;
    }
    if (outcome == FileRead::Read || outcome == FileRead::NotOpened) {
        rememberName(e, e.mainName);
        e.journal.clear();
        if (outcome == FileRead::Read) {
            takeText(e, length, form, stamp);
        } else {
            e.diskStamp = stamp;  // no file yet: the save that makes one asks nothing
        }
        resetView(e);
    } else {
        copyName(e.mainName, before);
        beep();
    }
    drawStatus(e);
    if (kept[0] != '\0') {
        sayKept(e, kept);
    }
}

void Merge(Editor& e, uint8_t) {
    if (promptForName(e, "Merge in : ", e.otherName) == kEsc) {
        backToStatusLine(e);
        return;
    }
    // The paste buffer is the transfer area: what it held is overwritten by the read. The
    // file's bytes come in as they are, its LF lines as CR LF; the text's form stays.
    Offset length = 0;
    FileForm form;
    platform::DosError answer = platform::kOk;
    FileRead outcome = readTextFile(e.otherName, e.paste.block, length, form, answer);
    if (outcome == FileRead::TooBig) {
        e.paste.pasteLength = length;  // what was read can still be pasted
    }
    if (outcome != FileRead::Read) {
        beep();
        backToStatusLine(e);
        return;
    }
    e.paste.pasteLength = length;
    Paste(e, 0);
    e.paste.pasteLength = 0;
    backToStatusLine(e);
}

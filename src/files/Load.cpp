// Loading the file named on the command line into the text, and what a file that cannot be
// loaded ends the start with.
#include "files/Load.h"

#include "charset/Ascii.h"
#include "files/FileNames.h"
#include "files/NamePrompt.h"
#include "files/TextFile.h"

namespace {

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

#if defined(PCPAD_DOS16)
[[noreturn]] void tooBig(Editor&, const char*, const platform::FileStamp&) {
    platform::writeString("File too big$");
    platform::endProcess(1);
}
#else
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

void takeText(Editor& e, Offset length, FileForm form, const platform::FileStamp& stamp) {
    e.text.length = length;
    e.text.replaced();
    setForm(e, form);
    textIsOnDisk(e, stamp);
}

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

// The emergency save: a changed text kept when the terminal goes away, the process is told to
// end, or another file is opened in its place.
// Nothing is ever written over an existing file: an earlier rescue, another editor's, or a file
// that only happens to have such a name stays as it is.
#include "files/Rescue.h"

#include "charset/Ascii.h"
#include "editor/Leaving.h"
#include "files/FileNames.h"
#include "files/NamePrompt.h"
#include "files/TextFile.h"

namespace {

constexpr uint8_t kNumbered = 9;        // NAME.SA1 .. NAME.SA9 after NAME.SAV
constexpr uint8_t kSeriesLength = 11;   // and NAME-N.SAV last
constexpr uint8_t kFallbackPlaces = 4;  // asked of the platform until it has none

// The n-th name of the series for `base`: NAME.SAV, NAME.SA1 .. NAME.SA9, NAME-N.SAV. False
// when it does not fit, or for the last one where the platform has no process number.
bool seriesName(const char* base, uint8_t n, char* into) {
    char extension[20] = {};
    uint16_t at = 0;
    if (n == 0) {
        appendText(extension, at, sizeof extension, ".SAV");
    } else if (n <= kNumbered) {
        char numbered[] = {'.', 'S', 'A', static_cast<char>('0' + n), '\0'};
        appendText(extension, at, sizeof extension, numbered);
    } else {
        uint32_t process = platform::processNumber();
        if (process == 0) {
            return false;
        }
        appendText(extension, at, sizeof extension, "-");
        appendNumber(extension, at, sizeof extension, process);
        appendText(extension, at, sizeof extension, ".SAV");
    }
    return derivedName(base, extension, into, kKeptNameSize);
}

enum class Outcome : uint8_t { Kept, NameTaken, PlaceFailed };

Outcome keepUnder(const Editor& e, const char* name) {
    platform::FileHandle file = 0;
    platform::DosError error = platform::createNewFile(name, file);
    if (error == platform::kFileExists) {
        return Outcome::NameTaken;
    }
    if (error != platform::kOk) {
        return Outcome::PlaceFailed;  // a folder missing or read-only
    }
    bool complete = writeTextBytes(file, e.text.block, 0, e.text.length, e.form);
    bool closed = platform::closeFile(file) == platform::kOk;
    if (complete && closed) {
        return Outcome::Kept;
    }
    // A full disk or a limit: this part of the text is no use, and the file is our own.
    (void)platform::deleteFile(name);
    return Outcome::PlaceFailed;
}

// Keeps the text under the first free name of the series for `base`, in base's folder; never
// under the text's own name, nor under the one it is to be saved under next.
bool keepBeside(const Editor& e, const char* base, const char* own, char* kept) {
    for (uint8_t n = 0; n < kSeriesLength; ++n) {
        if (!seriesName(base, n, kept) || sameName(kept, own) || sameName(kept, e.mainName)) {
            continue;
        }
        Outcome outcome = keepUnder(e, kept);
        if (outcome == Outcome::Kept) {
            return true;
        }
        if (outcome == Outcome::PlaceFailed) {
            break;
        }
    }
    kept[0] = '\0';
    return false;
}

}  // namespace

bool keepText(const Editor& e, char* kept) {
    // The name a prompt may be holding half typed is not the text's.
    const char* own = e.diskName;
    const char* base = own[0] != '\0' ? own : "PCPAD";
    bool done = keepBeside(e, base, own, kept);
    char place[kNameSize];
    for (uint8_t i = 0; !done && i < kFallbackPlaces; ++i) {
        if (platform::fallbackPlace(i, base, place, sizeof place)) {
            done = keepBeside(e, place, own, kept);
        }
    }
    return done;
}

void KeepTextAndEnd(Editor& e, uint8_t) {
    // A text as it was loaded or saved is on the disk already: nothing to keep.
    if (e.textChanged()) {
        char kept[kKeptNameSize];
        char line[kKeptNameSize + 32];
        uint16_t at = 0;
        line[0] = '\0';
        if (keepText(e, kept)) {
            appendText(line, at, sizeof line, "the text was kept in ");
            appendText(line, at, sizeof line, kept);
        } else {
            appendText(line, at, sizeof line, "the text could not be kept");
        }
        platform::sayAtEnd(line);
    }
    leaveScreen(e);
    platform::endProcess(1);
}

// A file's bytes into the text and the text's back out, translated when the platform detects
// LF and UTF-8 files. The block is reached only through the platform's block services, so the
// translation works on runs copied into near memory and back.
#include "files/TextFile.h"

#include "charset/Cp437.h"

namespace {

// Bytes translated at a time. The runs and their translations are locals: on DOS, which never
// translates, they must stay small enough for its stack should they ever be reached.
#if defined(PCPAD_DOS16)
constexpr uint16_t kRun = 128;
#else
constexpr uint16_t kRun = 8192;  // eight writes for the largest text, 33 KB of stack
#endif

uint16_t runAt(uint32_t done, uint32_t total) {
    return total - done < kRun ? static_cast<uint16_t>(total - done) : kRun;
}

// What a survey with translation has put in place of the block's first bytes: `written` PC
// bytes, from the file's first `from` bytes (a character cut short at the end of the last run
// translated waits behind them, untouched).
struct InPlace {
    uint32_t written = 0;
    uint32_t from = 0;
};

// Surveys `count` bytes of the block from `at` a run at a time and, as long as the file so far
// is UTF-8 of PC characters, puts their PC bytes in place behind those written before: a
// character never takes more room as a PC byte than as UTF-8, so what is written never passes
// what has been read.
void surveyInPlace(platform::Segment block, uint32_t at, uint32_t count, FileSurvey& s,
                   InPlace& done) {
    uint8_t in[kRun];
    uint8_t out[kRun];
    for (uint32_t read = 0; read < count;) {
        uint16_t n = runAt(read, count);
        platform::copyFromBlock(in, block, static_cast<Offset>(at + read), n);
        bool translating = s.utf8Valid && s.allPc;
        bool carried = s.decoder.expected > 0;  // a character the run before began
        uint32_t where = at + read;
        uint16_t m = s.add(in, n, translating ? out : nullptr);
        read += n;
        if (translating && s.utf8Valid && s.allPc) {
            // A run that is all ASCII, where it was read, is its own translation.
            if (carried || m != n || done.written != where) {
                platform::copyToBlock(block, static_cast<Offset>(done.written), out, m);
            }
            done.written += m;
            uint8_t pending = s.decoder.expected > 0 ? s.decoder.length - s.decoder.expected : 0;
            done.from = at + read - pending;
        }
    }
}

// Undoes surveyInPlace, from the end: each PC byte above 7Fh was the UTF-8 of its glyph, each
// other byte itself, so the file's bytes come back exactly.
void charactersBack(platform::Segment block, const InPlace& done) {
    constexpr uint16_t kBack = kRun / 3;
    uint8_t in[kBack];
    uint8_t out[3 * kBack];
    uint32_t to = done.from;
    for (uint32_t left = done.written; left > 0;) {
        uint16_t n = left < kBack ? static_cast<uint16_t>(left) : kBack;
        left -= n;
        platform::copyFromBlock(in, block, static_cast<Offset>(left), n);
        uint16_t m = 0;
        for (uint16_t i = 0; i < n; ++i) {
            if (in[i] < 0x80) {
                out[m++] = in[i];
            } else {
                m = static_cast<uint16_t>(m + cp437::glyphUtf8(in[i], out + m));
            }
        }
        to -= m;
        platform::copyToBlock(block, static_cast<Offset>(to), out, m);
    }
}

// In place from the end, into `textLength` bytes: each run lands at or above where it was
// read, so no byte is overwritten before it has been read.
void expandLineFeeds(platform::Segment block, uint16_t length, uint16_t textLength) {
    uint8_t in[kRun];
    uint8_t out[2 * kRun + 8];
    uint32_t to = textLength;
    for (uint32_t left = length; left > 0;) {
        uint16_t n = left < kRun ? static_cast<uint16_t>(left) : kRun;
        left -= n;
        platform::copyFromBlock(in, block, static_cast<Offset>(left), n);
        uint16_t m = lineFeedsToBreaks(in, n, out);
        to -= m;
        platform::copyToBlock(block, static_cast<Offset>(to), out, m);
    }
}

bool writeAll(platform::FileHandle file, const uint8_t* bytes, uint16_t count) {
    uint16_t wrote = 0;
    return platform::writeNearFile(file, bytes, count, wrote) == platform::kOk && wrote == count;
}

// The text of a file of `fileLength` bytes (less than kLoadLimit) that the block holds as read.
FileRead translateInPlace(platform::Segment block, uint16_t fileLength, Offset& textLength,
                          FileForm& form) {
    FileSurvey s;
    InPlace done;
    surveyInPlace(block, 0, fileLength, s, done);
    FileForm found = s.form(platform::utf8System());
    if (found.characters != Characters::Utf8 && done.written != done.from) {
        charactersBack(block, done);  // it was not UTF-8 of PC characters to its end
    }
    uint32_t translated = s.textLength(fileLength);
    if (translated >= kLoadLimit) {
        textLength = 0;
        return FileRead::TooBig;
    }
    uint16_t atHand =
        found.characters == Characters::Utf8 ? static_cast<uint16_t>(done.written) : fileLength;
    if (found.lineEnds == LineEnds::Lf) {
        expandLineFeeds(block, atHand, static_cast<uint16_t>(translated));
    }
    textLength = static_cast<Offset>(translated);
    form = found;
    return FileRead::Read;
}

// A file whose first kLoadLimit bytes fill the block: too big, unless it is UTF-8 of PC
// characters whose text fits. Its first part is translated in place, and the rest is read a
// run at a time into the room behind the text and translated there, each run shrinking as it
// goes; the file is read only once, so a file that changes meanwhile cannot be read in parts
// that disagree. TooBig leaves `textLength` kLoadLimit while the block holds the file's first
// bytes untranslated, 0 once it does not.
FileRead readLongText(platform::FileHandle file, platform::Segment block, Offset& textLength,
                      FileForm& form) {
    FileSurvey s;
    InPlace done;
    surveyInPlace(block, 0, kLoadLimit, s, done);
    textLength = kLoadLimit;
    if (!s.utf8Valid || !s.allPc || !s.aboveAscii) {
        if (done.written != done.from) {
            charactersBack(block, done);
        }
        return FileRead::TooBig;  // no shorter as a text
    }
    uint32_t fileLength = kLoadLimit;
    textLength = 0;
    for (;;) {
        // The runs are read into the room behind the text, whatever a character cut short
        // there holds: the survey has its bytes.
        uint32_t room = kLoadLimit - done.written;
        if (room == 0 || !s.utf8Valid || !s.allPc) {
            return FileRead::TooBig;
        }
        uint16_t n = room < kRun ? static_cast<uint16_t>(room) : kRun;
        uint16_t got = 0;
        if (platform::readFile(file, block, static_cast<Offset>(done.written), n, got) !=
            platform::kOk) {
            return FileRead::Failed;
        }
        if (got == 0) {
            break;
        }
        done.from = done.written;
        surveyInPlace(block, done.written, got, s, done);
        fileLength += got;
    }
    FileForm found = s.form(platform::utf8System());
    uint32_t translated = s.textLength(fileLength);
    if (found.characters != Characters::Utf8 || translated >= kLoadLimit) {
        return FileRead::TooBig;
    }
    if (found.lineEnds == LineEnds::Lf) {
        expandLineFeeds(block, static_cast<uint16_t>(done.written),
                        static_cast<uint16_t>(translated));
    }
    textLength = static_cast<Offset>(translated);
    form = found;
    return FileRead::Read;
}

}  // namespace

FileRead readTextFile(const char* name, platform::Segment block, Offset& length, FileForm& form,
                      platform::DosError& answer) {
    platform::FileHandle file = 0;
    answer = platform::openForReading(name, file);
    if (answer != platform::kOk) {
        return FileRead::NotOpened;
    }
    uint16_t got = 0;
    answer = platform::readFile(file, block, 0, kLoadLimit, got);
    bool read = answer == platform::kOk;
    FileRead outcome = FileRead::Read;
    if (read && got == kLoadLimit && platform::translatesFiles()) {
        outcome = readLongText(file, block, length, form);
    }
    platform::closeFile(file);
    if (!read) {
        return FileRead::Failed;
    }
    if (got == kLoadLimit) {
        if (!platform::translatesFiles()) {
            length = got;
            return FileRead::TooBig;
        }
        return outcome;
    }
    if (platform::translatesFiles()) {
        return translateInPlace(block, got, length, form);
    }
    length = got;
    form = FileForm{};
    return FileRead::Read;
}

bool pcBytesToUtf8(platform::Segment block, Offset& length) {
    uint8_t in[kRun];
    uint8_t glyph[3];
    uint32_t grown = 0;
    for (uint32_t done = 0; done < length;) {
        uint16_t n = runAt(done, length);
        platform::copyFromBlock(in, block, static_cast<Offset>(done), n);
        for (uint16_t i = 0; i < n; ++i) {
            grown += in[i] < 0x80 ? 1u : cp437::glyphUtf8(in[i], glyph);
        }
        done += n;
    }
    if (grown >= kLoadLimit) {
        return false;
    }
    InPlace done;
    done.written = length;
    done.from = grown;
    charactersBack(block, done);
    length = static_cast<Offset>(grown);
    return true;
}

bool writeTextBytes(platform::FileHandle file, platform::Segment block, Offset at, uint16_t count,
                    FileForm form) {
    if (form.exact()) {
        uint16_t wrote = 0;
        return platform::writeFile(file, block, at, count, wrote) == platform::kOk &&
               wrote == count;
    }
    // Every text translates (each PC byte has its character, each CR LF its LF), so only the
    // writes can fail. Short runs are translated into a room that takes the worst case of a
    // long one and written once it is full: few writes, in a fixed room.
    constexpr uint16_t kSaveRun = kRun / 4;
    TextToFile translate{form};
    uint8_t in[kSaveRun];
    uint8_t out[TextToFile::room(kRun)];
    uint32_t filled = 0;
    for (uint32_t done = 0; done < count;) {
        uint16_t n = done + kSaveRun <= count ? kSaveRun : static_cast<uint16_t>(count - done);
        if (filled + TextToFile::room(n) > sizeof out) {
            if (!writeAll(file, out, static_cast<uint16_t>(filled))) {
                return false;
            }
            filled = 0;
        }
        platform::copyFromBlock(in, block, static_cast<Offset>(at + done), n);
        filled += translate.run(in, n, out + filled);
        done += n;
    }
    filled += translate.finish(out + filled);  // room(n) left room for it
    return filled == 0 || writeAll(file, out, static_cast<uint16_t>(filled));
}

#if !defined(PCPAD_DOS16)
FileSize measureFile(const char* name, platform::Segment block, uint64_t statedSize) {
    FileSize size;
    size.fileBytes = statedSize;
    // Past 1 MiB, five times what a PC character's UTF-8 can shrink into the block, the file's
    // own bytes say enough.
    constexpr uint32_t kMeasuredAtMost = 0x100000;
    if (statedSize > kMeasuredAtMost) {
        return size;
    }
    platform::FileHandle file = 0;
    if (platform::openForReading(name, file) != platform::kOk) {
        return size;
    }
    FileSurvey s;
    uint8_t in[kRun];
    uint32_t read = 0;
    bool whole = false;  // read to its end: the text's bytes are known
    for (;;) {
        uint16_t got = 0;
        if (platform::readFile(file, block, 0, kRun, got) != platform::kOk) {
            break;
        }
        if (got == 0) {
            whole = true;
            break;
        }
        platform::copyFromBlock(in, block, 0, got);
        s.add(in, got);
        read += got;
        if (read > kMeasuredAtMost) {
            break;  // it grew meanwhile: at least this long
        }
    }
    platform::closeFile(file);
    if (read > size.fileBytes || whole) {
        size.fileBytes = read;
    }
    if (whole && platform::translatesFiles()) {
        FileForm form = s.form(platform::utf8System());
        size.textBytes = s.textLength(read);
        size.lineFeeds = form.lineEnds == LineEnds::Lf && s.lineFeeds != 0;
        size.pcCharacters = form.characters == Characters::Utf8 && s.aboveAscii;
    }
    return size;
}
#endif

// A file's bytes into the text and the text's back out, translated when the platform detects
// LF and UTF-8 files. The block is reached only through the platform's block services, so the
// translation works on runs copied into near memory and back.
#include "files/TextFile.h"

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

FileSurvey survey(platform::Segment block, uint16_t length) {
    FileSurvey s;
    uint8_t in[kRun];
    for (uint32_t done = 0; done < length;) {
        uint16_t n = runAt(done, length);
        platform::copyFromBlock(in, block, static_cast<Offset>(done), n);
        s.add(in, n);
        done += n;
    }
    return s;
}

// In place from the start: a character never takes more room as a PC byte than as UTF-8, so
// what is written never passes what has been read. Returns the new length.
uint16_t charactersToPcBytes(platform::Segment block, uint16_t length) {
    Utf8ToPcBytes translate;
    uint8_t in[kRun];
    uint8_t out[kRun];
    uint32_t written = 0;
    for (uint32_t done = 0; done < length;) {
        uint16_t n = runAt(done, length);
        platform::copyFromBlock(in, block, static_cast<Offset>(done), n);
        uint16_t m = translate.run(in, n, out);
        platform::copyToBlock(block, static_cast<Offset>(written), out, m);
        written += m;
        done += n;
    }
    return static_cast<uint16_t>(written);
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

}  // namespace

FileRead readTextFile(const char* name, platform::Segment block, Offset& length, FileForm& form) {
    platform::FileHandle file = 0;
    if (platform::openForReading(name, file) != platform::kOk) {
        return FileRead::NotOpened;
    }
    uint16_t got = 0;
    bool read = platform::readFile(file, block, 0, kLoadLimit, got) == platform::kOk;
    platform::closeFile(file);
    if (!read) {
        return FileRead::Failed;
    }
    if (got == kLoadLimit) {
        length = got;
        return FileRead::TooBig;
    }
    FileForm found;
    uint16_t textLength = got;
    if (platform::translatesFiles()) {
        FileSurvey s = survey(block, got);
        found = s.form();
        uint32_t translated = s.textLength(got);
        if (translated >= kLoadLimit) {
            length = 0;
            return FileRead::TooBig;
        }
        textLength = static_cast<uint16_t>(translated);
        uint16_t atHand = got;
        if (found.characters == Characters::Utf8) {
            atHand = charactersToPcBytes(block, got);
        }
        if (found.lineEnds == LineEnds::Lf) {
            expandLineFeeds(block, atHand, textLength);
        }
    }
    length = textLength;
    form = found;
    return FileRead::Read;
}

bool writeTextBytes(platform::FileHandle file, platform::Segment block, Offset at, uint16_t count,
                    FileForm form) {
    if (form.exact()) {
        uint16_t wrote = 0;
        return platform::writeFile(file, block, at, count, wrote) == platform::kOk &&
               wrote == count;
    }
    // Every text translates (each PC byte has its character, each CR LF its LF), so only the
    // writes can fail; a run at a time keeps the translation in a fixed room.
    TextToFile translate{form};
    uint8_t in[kRun];
    uint8_t out[TextToFile::room(kRun)];
    for (uint32_t done = 0; done < count;) {
        uint16_t n = runAt(done, count);
        platform::copyFromBlock(in, block, static_cast<Offset>(at + done), n);
        uint16_t m = translate.run(in, n, out);
        if (m > 0 && !writeAll(file, out, m)) {
            return false;
        }
        done += n;
    }
    uint16_t m = translate.finish(out);
    return m == 0 || writeAll(file, out, m);
}

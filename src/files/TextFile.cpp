// A file's bytes into the text and the text's back out, the line ends translated when the
// platform detects LF files. The block is reached only through the platform's block services, so
// the translation works on runs copied into near memory and back.
#include "files/TextFile.h"

#include "charset/Ascii.h"

namespace {

// Bytes translated at a time. The runs and their translations are locals: on DOS, which never
// translates, they must stay small enough for its stack should they ever be reached.
#if defined(PCPAD_DOS16)
constexpr uint16_t kRun = 128;
constexpr uint16_t kRoom = kRun;
#else
constexpr uint16_t kRun = 8192;  // 8 KB of stack, also at start-up
// The bytes of an LF file gathered for each write: two writes for the largest text, the room
// on the stack only while a file is written.
constexpr uint16_t kRoom = 32768;
#endif

uint16_t runAt(uint32_t done, uint32_t total) {
    return total - done < kRun ? static_cast<uint16_t>(total - done) : kRun;
}

// In place from the end, into `textLength` bytes: each line moves up by the LFs before it, and
// its LF lands as CR LF just below it. What moves lands at or above where it was, and nothing
// below the LF being placed is touched, so no byte is overwritten before it has been read. The
// lines before the first LF stay where they are.
void expandLineFeeds(platform::Segment block, uint16_t length, uint16_t textLength) {
    Offset to = textLength;  // the end of what is still to be placed
    for (Offset end = length; to != end;) {
        Offset feed = platform::findByteBackward(block, 0, end, kLF);
        if (feed == end) {
            break;  // never: each LF below `end` is one byte of to - end
        }
        auto start = static_cast<Offset>(feed + 1);
        auto n = static_cast<uint16_t>(end - start);
        to = static_cast<Offset>(to - n);
        platform::moveInBlock(block, to, start, n);
        platform::setBlockByte(block, static_cast<Offset>(to - 1), kLF);
        platform::setBlockByte(block, static_cast<Offset>(to - 2), kCR);
        to = static_cast<Offset>(to - 2);
        end = feed;
    }
}

bool writeAll(platform::FileHandle file, const uint8_t* bytes, uint16_t count) {
    uint16_t wrote = 0;
    return platform::writeNearFile(file, bytes, count, wrote) == platform::kOk && wrote == count;
}

// The text of a file of `fileLength` bytes (less than kLoadLimit) that the block holds as read.
FileRead translateInPlace(platform::Segment block, uint16_t fileLength, Offset& textLength,
                          FileForm& form) {
    // The line ends are found in the block itself, a search for each LF and only where no CR
    // says the file is not an LF file; the characters are surveyed a run at a time.
    FileSurvey s;
    s.carriageReturn = platform::findByteForward(block, 0, fileLength, kCR) != fileLength;
    for (Offset at = 0; !s.carriageReturn && at < fileLength; ++at) {
        at = platform::findByteForward(block, at, fileLength, kLF);
        s.lineFeeds += at < fileLength ? 1u : 0u;
    }
    uint8_t in[kRun];
    for (uint32_t read = 0; read < fileLength;) {
        uint16_t n = runAt(read, fileLength);
        platform::copyFromBlock(in, block, static_cast<Offset>(read), n);
        s.addCharacters(in, n);
        read += n;
    }
    FileForm found = s.form(platform::utf8System());
    uint32_t translated = s.textLength(fileLength);
    if (translated >= kLoadLimit) {
        textLength = 0;
        return FileRead::TooBig;
    }
    if (found.lineEnds == LineEnds::Lf) {
        expandLineFeeds(block, fileLength, static_cast<uint16_t>(translated));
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
    (void)platform::closeFile(file);  // only read: its close loses nothing
    if (!read) {
        return FileRead::Failed;
    }
    if (got == kLoadLimit) {
        length = got;
        return FileRead::TooBig;
    }
    if (platform::translatesFiles()) {
        return translateInPlace(block, got, length, form);
    }
    length = got;
    form = FileForm{};
    return FileRead::Read;
}

namespace {

// The bytes of an LF file gathered in near memory, written whenever the room is full.
struct FileRoom {
    platform::FileHandle file;
    platform::Segment block;
    uint32_t filled = 0;
    uint8_t bytes[kRoom];

    FileRoom(platform::FileHandle f, platform::Segment b) : file(f), block(b) {}

    // Copies [from, from + count) of the block in: whole when it fits, as most lines do.
    bool add(uint32_t from, uint32_t count) {
        if (filled + count <= sizeof bytes) {
            platform::copyFromBlock(bytes + filled, block, static_cast<Offset>(from),
                                    static_cast<uint16_t>(count));
            filled += count;
            return true;
        }
        return addInPieces(from, count);
    }
    bool addInPieces(uint32_t from, uint32_t count) {
        while (count > 0) {
            if (filled == sizeof bytes && !flush()) {
                return false;
            }
            uint32_t n = sizeof bytes - filled;
            n = count < n ? count : n;
            platform::copyFromBlock(bytes + filled, block, static_cast<Offset>(from),
                                    static_cast<uint16_t>(n));
            filled += n;
            from += n;
            count -= n;
        }
        return true;
    }
    bool flush() {
        bool wrote = filled == 0 || writeAll(file, bytes, static_cast<uint16_t>(filled));
        filled = 0;
        return wrote;
    }
};

}  // namespace

bool writeTextBytes(platform::FileHandle file, platform::Segment block, Offset at, uint16_t count,
                    FileForm form) {
    if (form.exact()) {
        uint16_t wrote = 0;
        return platform::writeFile(file, block, at, count, wrote) == platform::kOk &&
               wrote == count;
    }
    // An LF file: each CR followed by an LF is left out, a lone CR and a lone LF stay. The CRs
    // are found in the block itself and the runs between them copied whole into the room, so a
    // line costs a search and a copy whatever its length; only the writes can fail.
    FileRoom room(file, block);
    // The text ends before kLoadLimit, so the offsets stay within a block.
    auto end = static_cast<Offset>(at + count);
    Offset run = at;  // the first byte not yet in the room
    for (Offset from = at; from < end;) {
        Offset cr = platform::findByteForward(block, from, end, kCR);
        if (cr == end) {
            break;
        }
        from = static_cast<Offset>(cr + 1);
        if (from < end && platform::blockByte(block, from) == kLF) {
            if (!room.add(run, static_cast<uint32_t>(cr - run))) {
                return false;
            }
            run = from;  // the LF begins the next run
        }
    }
    return room.add(run, static_cast<uint32_t>(end - run)) && room.flush();
}

#if !defined(PCPAD_DOS16)
FileSize measureFile(const char* name, platform::Segment block, uint64_t statedSize) {
    FileSize size;
    size.fileBytes = statedSize;
    // Past 1 MiB the file's own bytes say enough.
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
    (void)platform::closeFile(file);
    if (read > size.fileBytes || whole) {
        size.fileBytes = read;
    }
    if (whole && platform::translatesFiles()) {
        FileForm form = s.form(platform::utf8System());
        size.textBytes = s.textLength(read);
        size.lineFeeds = form.lineEnds == LineEnds::Lf && s.lineFeeds != 0;
    }
    return size;
}
#endif

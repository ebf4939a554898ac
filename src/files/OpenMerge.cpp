// Loading a file, opening another one in place of the text, and merging one in at the cursor.
#include "editor/Commands.h"
#include "files/FileCommands.h"

namespace {

constexpr uint16_t kLoadLimit = 65534;  // a read of this many bytes means the file is too big
constexpr uint16_t kBlockParagraphs = 0x1000;  // 64 KiB

enum class ReadOutcome : uint8_t { NotOpened, Read, Failed, TooBig };

// Reads the whole of `name` into `block` from offset 0: the one place where a file's bytes come
// in. `got` is what was stored, also on a failure.
ReadOutcome readWholeFile(const char* name, platform::Segment block, uint16_t& got) {
    got = 0;
    platform::FileHandle file = 0;
    if (platform::openForReading(name, file) != platform::kOk) {
        return ReadOutcome::NotOpened;
    }
    bool read = platform::readFile(file, block, 0, kLoadLimit, got) == platform::kOk;
    platform::closeFile(file);
    if (!read) {
        return ReadOutcome::Failed;
    }
    return got == kLoadLimit ? ReadOutcome::TooBig : ReadOutcome::Read;
}

[[noreturn]] void fail(const char* message) {
    platform::writeString(message);
    platform::endProcess(1);
}

void copyName(char* to, const char* from) {
    uint16_t i = 0;
    do {
        to[i] = from[i];
    } while (from[i++] != '\0');
}

}  // namespace

void loadFile(Editor& e, const char* name) {
    rememberName(e, name);
    uint16_t got = 0;
    switch (readWholeFile(name, e.text.block, got)) {
        case ReadOutcome::NotOpened: return;
        case ReadOutcome::Failed: fail("Read error$");
        case ReadOutcome::TooBig: fail("File too big$");
        case ReadOutcome::Read: break;
    }
    e.text.length = got;
}

// The file is read into a block of its own, which becomes the text's only once the whole file
// is in: a file too big or a read that fails leaves the text, its name and the view alone.
void OpenNew(Editor& e, uint8_t) {
    char before[kNameSize];
    copyName(before, e.mainName);
    uint8_t key = promptForName(e, "Open New : ", e.mainName);
    postRedrawAll(e);
    if (key != kEsc) {
        uint16_t got = 0;
        ReadOutcome outcome = ReadOutcome::Failed;
        if (e.spareBlock != 0 ||
            platform::allocateBlock(kBlockParagraphs, e.spareBlock) == platform::kOk) {
            outcome = readWholeFile(e.mainName, e.spareBlock, got);
        } else {
            e.spareBlock = 0;
        }
        if (outcome == ReadOutcome::Read) {
            platform::Segment old = e.text.block;
            e.text.block = e.spareBlock;
            e.spareBlock = old;
            e.text.length = got;
        }
        if (outcome == ReadOutcome::Read || outcome == ReadOutcome::NotOpened) {
            rememberName(e, e.mainName);
            resetView(e);
        } else {
            copyName(e.mainName, before);
            beep();
        }
    }
    drawStatus(e);
}

void Merge(Editor& e, uint8_t) {
    if (promptForName(e, "Merge in : ", e.otherName) == kEsc) {
        backToStatusLine(e);
        return;
    }
    // The paste buffer is the transfer area: what it held is overwritten by the read.
    uint16_t got = 0;
    ReadOutcome outcome = readWholeFile(e.otherName, e.paste.block, got);
    if (outcome == ReadOutcome::TooBig) {
        e.paste.pasteLength = got;
    }
    if (outcome != ReadOutcome::Read) {
        beep();
        backToStatusLine(e);
        return;
    }
    e.paste.pasteLength = got;
    Paste(e, 0);
    e.paste.pasteLength = 0;
    backToStatusLine(e);
}

// Loading a file, opening another one in place of the text, and merging one in at the cursor.
#include "editor/Commands.h"
#include "files/FileCommands.h"
#include "files/TextFile.h"

namespace {

constexpr uint16_t kBlockParagraphs = 0x1000;  // 64 KiB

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
    Offset length = 0;
    FileForm form;
    switch (readTextFile(name, e.text.block, length, form)) {
        case FileRead::NotOpened: return;
        case FileRead::Failed: fail("Read error$");
        case FileRead::TooBig: fail("File too big$");
        case FileRead::Read: break;
    }
    e.text.length = length;
    e.lineEnds = form.lineEnds;
    e.characters = form.characters;
}

// The file is read into a block of its own, which becomes the text's only once the whole file
// is in: a file too big or a read that fails leaves the text, its name and the view alone.
void OpenNew(Editor& e, uint8_t) {
    char before[kNameSize];
    copyName(before, e.mainName);
    uint8_t key = promptForName(e, "Open New : ", e.mainName);
    postRedrawAll(e);
    if (key != kEsc) {
        Offset length = 0;
        FileForm form;
        FileRead outcome = FileRead::Failed;
        if (e.spareBlock != 0 ||
            platform::allocateBlock(kBlockParagraphs, e.spareBlock) == platform::kOk) {
            outcome = readTextFile(e.mainName, e.spareBlock, length, form);
        } else {
            e.spareBlock = 0;
        }
        if (outcome == FileRead::Read) {
            platform::Segment old = e.text.block;
            e.text.block = e.spareBlock;
            e.spareBlock = old;
            e.text.length = length;
            e.lineEnds = form.lineEnds;
            e.characters = form.characters;
        }
        if (outcome == FileRead::Read || outcome == FileRead::NotOpened) {
            rememberName(e, e.mainName);
            e.journal.clear();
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
    // The paste buffer is the transfer area: what it held is overwritten by the read. The
    // file comes in translated by its own form; the text's form stays.
    Offset length = 0;
    FileForm form;
    FileRead outcome = readTextFile(e.otherName, e.paste.block, length, form);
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

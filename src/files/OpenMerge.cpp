// Loading a file, opening another one in place of the text, and merging one in at the cursor.
#include "editor/Commands.h"
#include "files/FileCommands.h"

namespace {

constexpr uint16_t kLoadLimit = 65534;  // a read of this many bytes means the file is too big

[[noreturn]] void fail(const char* message) {
    platform::writeString(message);
    platform::endProcess(1);
}

}  // namespace

void loadFile(Editor& e, const char* name) {
    rememberName(e, name);
    platform::FileHandle file = 0;
    if (platform::openForReading(name, file) != platform::kOk) {
        return;
    }
    uint16_t got = 0;
    if (platform::readFile(file, e.text.block, 0, kLoadLimit, got) != platform::kOk) {
        fail("Read error$");
    }
    if (got == kLoadLimit) {
        fail("File too big$");
    }
    e.text.length = got;
    platform::closeFile(file);
}

void OpenNew(Editor& e, uint8_t) {
    uint8_t key = promptForName(e, "Open New : ", e.mainName);
    postRedrawAll(e);
    if (key != kEsc) {
        loadFile(e, e.mainName);
        resetView(e);
    }
    drawStatus(e);
}

void Merge(Editor& e, uint8_t) {
    if (promptForName(e, "Merge in : ", e.otherName) == kEsc) {
        backToStatusLine(e);
        return;
    }
    platform::FileHandle file = 0;
    if (platform::openForReading(e.otherName, file) != platform::kOk) {
        beep();
        backToStatusLine(e);
        return;
    }
    // The paste buffer is the transfer area: what it held is overwritten by the read.
    uint16_t got = 0;
    if (platform::readFile(file, e.paste.block, 0, kLoadLimit, got) != platform::kOk) {
        beep();
        platform::closeFile(file);
        backToStatusLine(e);
        return;
    }
    e.paste.pasteLength = got;
    if (got == kLoadLimit) {
        beep();
        platform::closeFile(file);
        backToStatusLine(e);
        return;
    }
    platform::closeFile(file);
    Paste(e, 0);
    e.paste.pasteLength = 0;
    backToStatusLine(e);
}

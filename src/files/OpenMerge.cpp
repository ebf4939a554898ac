// Loading a file, opening another one in place of the text, and merging one in at the cursor.
#include "editor/Commands.h"
#include "files/FileCommands.h"
#include "files/TextFile.h"

namespace {

[[noreturn]] void fail(const char* message) {
    platform::writeString(message);
    platform::endProcess(1);
}

}  // namespace

void loadFile(Editor& e, const char* name) {
    Offset length = 0;
    FileForm form;
    FileRead read = readTextFile(name, e.text.block, length, form);
    if (read == FileRead::Failed) {
        fail("Read error$");
    }
    if (read == FileRead::TooBig) {
        fail("File too big$");
    }
    if (read == FileRead::Read) {
        e.text.length = length;
        e.lineEnds = form.lineEnds;
        e.characters = form.characters;
    }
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
    // The paste buffer is the transfer area: what it held is overwritten by the read. The
    // file comes in translated by its own form; the text's form stays.
    Offset length = 0;
    FileForm form;
    FileRead read = readTextFile(e.otherName, e.paste.block, length, form);
    if (read == FileRead::TooBig) {
        e.paste.pasteLength = length;  // what was read can still be pasted
    }
    if (read != FileRead::Read) {
        beep();
        backToStatusLine(e);
        return;
    }
    e.paste.pasteLength = length;
    Paste(e, 0);
    e.paste.pasteLength = 0;
    backToStatusLine(e);
}

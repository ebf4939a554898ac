// Opening another file in place of the text, and merging one in at the cursor.
#include "files/OpenMerge.h"

#include "charset/Ascii.h"
#include "editor/Block.h"
#include "editor/Placement.h"
#include "editor/Redraw.h"
#include "files/FileNames.h"
#include "files/Load.h"
#include "files/NamePrompt.h"
#include "files/Rescue.h"
#include "files/TextFile.h"

namespace {

void copyName(char* to, const char* from) {
    uint16_t i = 0;
    do {
        to[i] = from[i];
    } while (from[i++] != '\0');
}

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

// Marking a block, cutting and copying it into the paste buffer, pasting, and printing it.
#include "editor/Block.h"

#include "charset/Ascii.h"
#include "editor/Placement.h"
#include "editor/Redraw.h"

namespace {

// Copies the block to the start of the paste buffer; gives its length (0: nothing copied).
Offset takeBlock(Editor& e) {
    PCPAD_ASSERT(e.block.blockStart <= e.block.blockEnd && e.block.blockEnd <= e.text.length);
    // The end offset is exclusive: a block from 10 to 14 gives 4 bytes. The length is stored even
    // when it is 0, which is how an empty block empties the paste buffer.
    Offset n = static_cast<Offset>(e.block.blockEnd - e.block.blockStart);
    e.paste.pasteLength = n;
    if (n != 0) {
        platform::copyBetweenBlocks(e.paste.block, 0, e.text.block, e.block.blockStart, n);
    }
    return n;
}

}  // namespace

void markOff(Editor& e) {
    e.block = Block{};
    postRedrawAll(e);
}

void Mark(Editor& e, uint8_t) {
    if (e.block.markActive) {
        markOff(e);
        return;
    }
    Offset c = e.view.cursor;
    // Start and end both equal the anchor, so the block holds no bytes yet.
    e.block = Block{true, c, c, c};
}

void Copy(Editor& e, uint8_t) {
    // The test order matters: without marking, takeBlock is not reached and the paste buffer keeps
    // its contents.
    if (!e.block.markActive || takeBlock(e) == 0) {
        return;
    }
    markOff(e);
}

void Cut(Editor& e, uint8_t) {
    if (!e.block.markActive) {
        return;
    }
    // The bytes must be copied out before removeBytes takes them from the text.
    Offset n = takeBlock(e);
    if (n == 0) {
        return;
    }
    Offset start = e.block.blockStart;
    e.text.removeBytes(start, n);
    place(e, start, e.view.row);
    markOff(e);
}

void Paste(Editor& e, uint8_t) {
    Offset n = e.paste.pasteLength;
    if (n == 0 || !e.text.openGap(e.view.cursor, n)) {
        return;
    }
    platform::copyBetweenBlocks(e.text.block, e.view.cursor, e.paste.block, 0, n);
#if defined(PCPAD_UNICODE)
    // Only a range is passed, so the gap must already be filled.
    e.text.noteBytes(e.view.cursor, n);
#endif
    place(e, static_cast<Offset>(e.view.cursor + n), e.view.row);
    postRedrawAll(e);
}

void Print(Editor& e, uint8_t) {
    if (!e.block.markActive) {
        return;
    }
    if (e.block.blockStart < e.block.blockEnd) {
        uint8_t status = platform::printerStatus();
        if ((status & platform::kPrinterNotBusy) != 0 &&
            (status & platform::kPrinterOutOfPaper) == 0) {
            bool timedOut = false;
            // Busy and paper are checked once beforehand; from here only a time-out stops the
            // loop, and it also suppresses the closing CR.
            for (Offset p = e.block.blockStart; p < e.block.blockEnd && !timedOut; ++p) {
                timedOut = (platform::printByte(e.text.byteAt(p)) & platform::kPrinterTimeOut) != 0;
            }
            if (!timedOut) {
                platform::printByte(kCR);
            }
        }
    }
    // Reached even for an empty block or an unready printer, unlike Copy and Cut, which leave
    // marking on when nothing was taken.
    markOff(e);
}

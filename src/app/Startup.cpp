// Start-up: the screen, the two 64 KiB blocks, the file name from the command tail, the file,
// the break and critical-error hooks, then the key loop.
#include "app/Startup.h"

#include "app/Bindings.h"
#include "editor/KeyLoop.h"
#include "editor/Placement.h"
#include "editor/Position.h"
#include "editor/Redraw.h"
#include "files/Load.h"

namespace {

constexpr uint16_t kProgramParagraphs = 0x168;  // the program, its buffers and its stack

// The name is the tail after its leading blanks (TABs are not skipped), trailing blanks kept;
// a tail that is the name itself is taken whole.
void takeNameFromTail(Editor& e) {
    uint16_t count = 0;
    const uint8_t* tail = platform::commandTail(count);
    uint16_t i = 0;
    while (!platform::commandTailIsName() && i < count && tail[i] == ' ') {
        ++i;
    }
    uint16_t n = 0;
    while (i < count && n < kNameSize - 1 && tail[i] != '\0') {
        e.mainName[n++] = static_cast<char>(tail[i++]);
    }
    e.mainName[n] = '\0';
}

}  // namespace

void runEditor(Editor& e) {
    screenInit(e.screen);
    // A program block that stays whole leaves no room: the allocations below fail and say so.
    (void)platform::shrinkProgramBlock(kProgramParagraphs);
    if (platform::allocateBlock(platform::kBlockParagraphs, e.text.block) != platform::kOk ||
        platform::allocateBlock(platform::kBlockParagraphs, e.paste.block) != platform::kOk) {
        platform::writeString("Not enough memory$");
        platform::endProcess(1);
    }
    setForm(e, newTextForm());  // the text's, unless a file is read
    takeNameFromTail(e);
    e.savedVersion = e.text.version;  // the empty text of a start is an unchanged one
    if (e.mainName[0] != '\0') {
        loadFile(e, e.mainName);
    }
    e.previousCriticalErrorHandler = platform::getVector(platform::kCriticalErrorVector);
    platform::setVector(platform::kCriticalErrorVector, platform::Hook::CriticalError,
                        e.previousCriticalErrorHandler);
    platform::setVector(platform::kBreakVector, platform::Hook::Break, 0);
#if !defined(PCPAD_NO_JOURNAL)
    e.text.journal = &e.journal;  // from here on every change can be taken back
#endif
    resetView(e);
#if !defined(PCPAD_DOS16)
    uint32_t line = 0;
    uint32_t column = 0;
    if (platform::startPosition(line, column)) {
        startAt(e, line, column);
    }
#endif
    drawStatus(e);
    keyLoop(e, keyBindings());
}

// The screen handed back at the end, and the end itself.
#include "editor/Leaving.h"

void leaveScreen(Editor& e) {
    e.screen.normalAttribute = e.screen.startupAttribute;
    setHardwareCursor(e.screen, e.screen.lastTextRow, 0);
    clearToEndOfRow(e.screen, e.screen.statusRow(), 0);
}

void exitEditor(Editor& e) {
    leaveScreen(e);
    platform::endProcess(0);
}

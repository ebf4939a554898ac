// The way out: how every exit leaves the screen, and the end of the process.
#pragma once

#include "editor/Editor.h"

// The screen as every way out leaves it: the status row cleared in the start-up colours, the
// cursor at the start of the last text row, the text rows as they are.
void leaveScreen(Editor& e);
// leaveScreen, then the end of the process with exit code 0.
[[noreturn]] void exitEditor(Editor& e);

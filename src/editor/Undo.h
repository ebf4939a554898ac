// Undo and redo of the journal's steps.
#pragma once

#include "editor/Editor.h"

// Ctrl-F10 and Alt-Backspace: takes the newest change back; Ctrl-F9: makes the newest change
// taken back again. The cursor goes where the change was; marking goes off. A beep when there
// is nothing to take back or make again (or no memory for a journal).
void Undo(Editor& e, uint8_t scan);
void Redo(Editor& e, uint8_t scan);

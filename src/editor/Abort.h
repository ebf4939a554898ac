// Abandoning the text: F1 ends the editor, Ctrl-F2 starts an empty text, each only after the
// question.
#pragma once

#include "editor/Editor.h"

void Abort(Editor& e, uint8_t scan);  // F1 and Ctrl-F2 (NewFile): after "Lose Changes (Y/N)?"
inline void NewFile(Editor& e, uint8_t scan) { Abort(e, scan); }

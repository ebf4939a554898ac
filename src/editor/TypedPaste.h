// A bracketed paste typed into the text.
#pragma once

#include "editor/Editor.h"

#if defined(PCPAD_UNICODE)
// A bracketed paste (a kPasteScan key), whole at the cursor or, with a beep, not at all: when
// it does not fit, or a PC text lacks one of its characters. Its line ends become the text's.
void PasteTyped(Editor& e);
#endif

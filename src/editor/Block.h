// Marking a block, cutting and copying it into the paste buffer, pasting, and printing it.
#pragma once

#include "editor/Editor.h"

// F4: marking on, the block anchored at the cursor; when it is on, off.
void Mark(Editor& e, uint8_t scan);
// F5: the block into the paste buffer, and marking off. F2: the same, and the block taken out
// of the text. Without marking neither does anything; an empty block empties the paste buffer
// and leaves marking on.
void Copy(Editor& e, uint8_t scan);
void Cut(Editor& e, uint8_t scan);
// F6: the paste buffer put in at the cursor, the cursor after it on the row it was on; nothing
// when the buffer is empty or the text has no room for it.
void Paste(Editor& e, uint8_t scan);
// F3: the block to the printer and a CR after it, while the printer does not time out (nothing
// when it is busy or out of paper); then marking off. Without marking it does nothing.
void Print(Editor& e, uint8_t scan);
// Switches marking off: the block becomes empty, the anchor 0, RedrawAll.
void markOff(Editor& e);

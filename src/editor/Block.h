// Marking a block, cutting and copying it into the paste buffer, pasting, and printing it.
#pragma once

#include "editor/Editor.h"

void Mark(Editor& e, uint8_t scan);
void Copy(Editor& e, uint8_t scan);
void Cut(Editor& e, uint8_t scan);
void Paste(Editor& e, uint8_t scan);
void Print(Editor& e, uint8_t scan);
// Switches marking off: the block becomes empty, the anchor 0, RedrawAll.
void markOff(Editor& e);

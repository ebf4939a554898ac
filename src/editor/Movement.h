// Cursor movement and sideways scrolling: commands that leave the text as it is.
#pragma once

#include "editor/Editor.h"

void CursorLeft(Editor& e, uint8_t scan);
void CursorRight(Editor& e, uint8_t scan);
void CursorUp(Editor& e, uint8_t scan);
void CursorDown(Editor& e, uint8_t scan);
void LineHome(Editor& e, uint8_t scan);
void LineEnd(Editor& e, uint8_t scan);
void PageUp(Editor& e, uint8_t scan);
void PageDown(Editor& e, uint8_t scan);
void TopOfFile(Editor& e, uint8_t scan);
void EndOfFile(Editor& e, uint8_t scan);
void ScrollLeft(Editor& e, uint8_t scan);
void ScrollRight(Editor& e, uint8_t scan);

// Deleting the cursor's whole line and putting it back.
#pragma once

#include "editor/Editor.h"

void DeleteLine(Editor& e, uint8_t scan);
void UndeleteLine(Editor& e, uint8_t scan);

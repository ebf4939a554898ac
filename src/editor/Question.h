// The question on the status row that a single key answers.
#pragma once

#include "editor/Editor.h"

// Shows `question` on the status row and reads one key: true for Y or y, false for any other.
// The status row is left holding the question, for the caller to give back.
bool askYesNo(const Editor& e, const char* question);

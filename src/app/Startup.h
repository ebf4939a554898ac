// The program's entry into the editor: start-up.
#pragma once

#include "editor/Editor.h"

// Starts the editor on the command tail and runs it; the process ends inside.
[[noreturn]] void runEditor(Editor& e);

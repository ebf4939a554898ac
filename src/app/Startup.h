// The program's entry into the editor: start-up, and the table of key bindings.
#pragma once

#include "editor/Editor.h"

// The commands of scan codes 3Bh..67h.
const Bindings& keyBindings();

// Starts the editor on the command tail and runs it; the process ends inside.
[[noreturn]] void runEditor(Editor& e);

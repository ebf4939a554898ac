// The editor's one loop: what a command left to draw, then the next key and its command.
#pragma once

#include "editor/Editor.h"

// Draws what is pending, waits for a key and runs its command, for ever; the process ends
// inside a command.
[[noreturn]] void keyLoop(Editor& e, const Bindings& bindings);
// Runs the command of one key as the loop decodes it.
void dispatchKey(Editor& e, const Bindings& bindings, platform::KeyCode key);

// The binding table of the key loop: the command of every extended key the editor knows and of
// each event a hosted platform raises (Bindings, in editor/Editor.h).
#pragma once

#include "editor/Editor.h"

const Bindings& keyBindings();

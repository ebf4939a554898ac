// The runs of the key-script fuzzer: the fuzz bytes decoded into a machine, faults and a key
// script, the scratch folder with the files the runs start from, and a readable dump of a run.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "platform/scripted/Scripted.h"

namespace fuzzrun {

using scripted::ScriptItem;

struct Decoded {
    std::vector<ScriptItem> items;
    scripted::Machine machine;
    scripted::Faults faults;
    bool strict = true;  // no lone CR or LF can enter the text
};

// Four header bytes (the start file, the columns, the rows, a fault), then keys: a byte below
// 3Ah is a named key (the function keys plain, Shift and Ctrl, the grey keys, Enter, Tab, Esc,
// Backspace, a pause, Ctrl-Break, y, n, a resize, a hang-up), 3Ah..3Fh take details from the
// next bytes, the rest are characters. A '/' is never typed, nor, in strict runs, a CR or LF
// other than through Enter. At most 2,000 keys.
Decoded decode(const uint8_t* data, size_t size);

// Makes the current folder the scratch folder (on the first call) and puts it back to the
// start files: whatever the last run saved, renamed or left behind is removed.
void resetWorkplace();

// The run in the key notation of the tests, on stderr.
void show(const Decoded& d);

}  // namespace fuzzrun

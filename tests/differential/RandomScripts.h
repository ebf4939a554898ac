// Random key scripts for the differential check: a start text and keys in the scripted
// platform's notation, the same for every seed on every machine.
#pragma once

#include <cstdint>
#include <string>

namespace differential {

// The text a script starts from, saved as T.TXT (none at all for a new text).
struct StartText {
    std::string kind;  // "small", "page", "near-full", "odd", "new", "utf-8", "lf"
    std::string bytes;
    bool exists = true;
    // Only one byte one character makes sense of it: no UTF-8 reading of it on the terminal.
    bool pcOnly = false;
};

struct Script {
    uint32_t seed = 0;
    StartText text;
    std::string keys;  // every bound key, prompts answered, undo and redo, pauses
};

// M.TXT, which merges and openings name.
extern const char kMergeText[];

// The script of `seed`.
Script makeScript(uint32_t seed);

}  // namespace differential

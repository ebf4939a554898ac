// The invariants every command keeps, checked in one place for the editor tests (before every
// key and at the end of a run) and the key-script fuzzer.
#pragma once

#include <stdint.h>

#include <string>

#include "editor/Editor.h"

namespace invariants {

// Follows one run of the editor. Always checked: the cursor, top and the block within the
// text, top a line start, the row within the text rows and the column within the screen, the
// sideways scroll a multiple of 8, no block without marking, the match, the deleted line and
// the search texts within their sizes. In a strict run, also checked while the text has never
// held a lone CR or LF and the cursor has never stood between the two bytes of a break: the
// row is the count of line breaks between top and the cursor's line, and the column is what
// computeColumn gives. Once such bytes are there, a break formed out of them next to the
// cursor is not looked for, by design, and the row count may be off.
class Checker {
public:
    // `strict`: a lone CR or LF can enter the text only by changing its length (nothing in
    // the run replaces a byte by one in place), so the text is searched for them only then.
    explicit Checker(bool strict = true) : strict_(strict) {}

    // Empty when every invariant holds; otherwise what is broken, with the values involved.
    std::string check(const Editor& e);
    // A lone CR or LF has come in (or the cursor stood inside a break): the row and column
    // are no longer checked.
    bool relaxed() const { return relaxed_; }

private:
    bool strict_;
    bool relaxed_ = false;
    uint32_t lastLength_ = 0xFFFFFFFF;
};

}  // namespace invariants

// Editing flows that between them use every key of the editor's table, and what the scripted
// platform makes of them: the reference the real program must match in every terminal.
#pragma once

#include <string>
#include <vector>

namespace e2e {

// The text each flow starts from, saved as T.TXT.
extern const char kFlowStart[];

struct Flow {
    const char* name;
    const char* keys;  // scripted notation; the text is saved under T.TXT at the end
};
extern const std::vector<Flow> kFlows;

struct Outcome {
    std::vector<std::string> rows;    // the 25 screen rows, glyphs as UTF-8
    std::vector<uint8_t> attributes;  // the attribute of every cell, row by row
    std::string text;                 // T.TXT
    std::string backup;               // T.BAK
    std::string part;                 // PART.TXT
};

// The flow run on the scripted platform, 80 x 25.
Outcome scriptedOutcome(const Flow& flow);

}  // namespace e2e

// The reference flows and their scripted runs.
#include "Flows.h"

#include "platform/terminal/Glyphs.h"
#include "support/Harness.h"

namespace e2e {

// Holds the key scripts and plays one on the scripted platform, collecting the final screen and
// the files as the expected result. Each run saves this same text as T.TXT in a fresh current
// folder, so no flow sees another's files. The screen is read cell by cell after the run, and the
// files are read before the folder goes.
const char kFlowStart[] = "alpha one\r\nbeta two\r\ngamma three\r\ndelta\r\n";

const std::vector<Flow> kFlows = {
    {"moving and typing",
     "<Down><End>!<Home><Del><Ins>Z<Ins><C-PgDn>end<C-PgUp><Right><Right><BS><PgDn><PgUp>"
     "<Up><Left><Tab>\x01<C-Right><C-Left><Enter>x<C-F7><Enter>"},
    {"blocks and lines",
     "<F4><Down><Down><F5><C-PgDn><F6><C-PgUp><F4><End><F2><Down><F6><F9><F9><Down><F10>"
     "<C-F7><Enter>"},
    {"find and replace", "<F8>a<Enter><C-F8><C-F8>!<S-F8>ta<Enter>TA<Enter>yny<C-F7><Enter>"},
    // Every «a» from the second line on, then Ctrl-F8 going on with the same texts.
    {"replace all", "<Down><S-F9>a<Enter>4<Enter>y<C-PgUp><C-F8>y<C-F7><Enter>"},
    {"files",
     "<F4><Down><C-F5>PART.TXT<Enter><C-PgDn><C-F6>PART.TXT<Enter><C-F7><Enter>"
     "<C-F2>y<C-F1>PART.TXT<Enter>more<C-F7>T.TXT<Enter>"},
    // Undo and redo, where am I (shown again at the end), go to a line, the keys screen (its
    // key only taken).
    {"undo and the new keys",
     "<C-F3>x<C-F4>3<Enter>yy<Del><C-F10><C-F10><C-F9><S-F1>q<C-F10>z<C-F4>1<Enter><End>!"
     "<C-F10><C-F9><C-F7><Enter><C-F3>"},
    // Lines typed past the bottom row, then the cursor over both edges: the text rows scroll.
    {"scrolling by rows",
     "<C-PgDn>"
     "a<Enter>b<Enter>c<Enter>d<Enter>e<Enter>f<Enter>g<Enter>h<Enter>i<Enter>j<Enter>"
     "a<Enter>b<Enter>c<Enter>d<Enter>e<Enter>f<Enter>g<Enter>h<Enter>i<Enter>j<Enter>"
     "a<Enter>b<Enter>c<Enter>d<Enter>e<Enter>f<Enter>g<Enter>h<Enter>i<Enter>j<Enter>"
     "<C-PgUp>"
     "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>"
     "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>"
     "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>"
     "<Up><Up><Up><Up><Up><Up><Up><Up><Up><Up>"
     "<Up><Up><Up><Up><Up><Up><Up><Up><Up><Up>"
     "<Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up>"
     "<PgDn><Down><Down><PgUp><C-F7><Enter>"},
};

namespace {

std::string glyphRow(unsigned r) {
    std::string out;
    for (unsigned c = 0; c < scripted::screenColumns(); ++c) {
        char bytes[3];
        out.append(bytes,
                   terminal::glyphs::encodeGlyph(scripted::cell(r, c).character, true, bytes));
    }
    return out;
}

}  // namespace

Outcome scriptedOutcome(const Flow& flow) {
    // Must come before the first file call, since the names below are relative to it.
    harness::TempFolder folder;
    harness::writeFile("T.TXT", kFlowStart);
    scripted::Machine machine;
    machine.commandTail = "T.TXT";
    harness::Run run = harness::start(machine, flow.keys);
    Outcome o;
    for (unsigned r = 0; r < scripted::screenRows(); ++r) {
        o.rows.push_back(glyphRow(r));
        for (unsigned c = 0; c < scripted::screenColumns(); ++c) {
            // Cells are stored row by row: with 80 columns, row 2 column 5 is at index 165, the
            // order expectColours indexes by.
            o.attributes.push_back(scripted::cell(r, c).attribute);
        }
    }
    o.text = harness::readFile("T.TXT");
    // A file the flow never wrote reads as an empty string.
    o.backup = harness::readFile("T.BAK");
    o.part = harness::readFile("PART.TXT");
    return o;
}

}  // namespace e2e

// Running an editor under a measuring tool, and the terminal sequences of the bytes tables.
#include "Tools.h"

#include <sstream>

#include "Scenarios.h"

namespace bench {

// For Cpu nothing is put in front and argv comes back unchanged. The tool's options must precede
// the program, or they would be passed to the editor. strace needs -o, as it otherwise writes to
// stderr, into the measured screen.
std::vector<std::string> underTool(const std::vector<std::string>& argv, const std::string& home) {
    std::vector<std::string> out;
    if (measure == Measure::Instructions) {
        out = {"valgrind", "--tool=callgrind", "--instr-atstart=no",
               "--callgrind-out-file=" + home + "/callgrind.out"};
    } else if (measure == Measure::SystemCalls) {
        out = {"strace", "-qq", "-o", home + "/strace.out"};
    }
    out.insert(out.end(), argv.begin(), argv.end());
    return out;
}

// Only the LF is removed: "a\r\nb\n" gives "a\r" and "b", with no empty line at the end.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> tracedCalls(const std::string& home) {
    std::vector<std::string> calls;
    for (const std::string& line : linesOf(readWhole(home + "/strace.out"))) {
        // strace starts signal notes with "---" and exit notes with "+++". Of the rest the name
        // before the parenthesis is kept: "write(1, ..." gives "write".
        if (!line.empty() && line[0] != '-' && line[0] != '+') {
            calls.push_back(line.substr(0, line.find('(')));
        }
    }
    return calls;
}

// A parameter left out means 1 to the terminal: 0,0 gives ESC [H, 4,0 gives ESC [5H and 4,7 gives
// ESC [5;8H.
std::string cup(int row, int column) {
    std::string out = "\x1b[";
    if (row != 0 || column != 0) {
        out += std::to_string(row + 1);
    }
    if (column != 0) {
        out += ";" + std::to_string(column + 1);
    }
    return out + "H";
}

std::string region(int top, int bottom) {
    return "\x1b[" + std::to_string(top + 1) + ";" + std::to_string(bottom + 1) + "r";
}

std::string visible(const std::string& bytes) {
    std::string out;
    for (char byte : bytes) {
        // Where char is signed, a UTF-8 byte would be negative and pass for a control below.
        auto c = static_cast<unsigned char>(byte);
        if (c == 0x1b) {
            out += "\\e";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\b') {
            out += "\\b";
        } else if (c < 0x20) {
            // Adding 0x40 gives the usual caret letter: a tab, 0x09, becomes ^I. The named
            // controls must be tested before this.
            out += "^" + std::string(1, static_cast<char>(c + 0x40));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace bench

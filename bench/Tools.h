// What the scenarios share of running an editor under a measuring tool and of reading back
// what it wrote: the tool's command line, its output files, and the terminal sequences the
// bytes tables build their minima from.
#pragma once

#include <string>
#include <vector>

namespace bench {

// The command that starts `argv` under the tool of the measurement (none for CPU): callgrind
// with its instrumentation off until asked, or strace; their files go to `home`.
std::vector<std::string> underTool(const std::vector<std::string>& argv, const std::string& home);
// The system calls strace wrote so far, less the signals and exits it notes among them.
std::vector<std::string> tracedCalls(const std::string& home);
std::vector<std::string> linesOf(const std::string& text);

// The shortest CUP to a 0-based row and column.
std::string cup(int row, int column);
// DECSTBM for 0-based rows top..bottom, both included.
std::string region(int top, int bottom);
// Bytes a reader can tell apart: ESC as \e, CR LF BS as \r \n \b, other controls as ^X.
std::string visible(const std::string& bytes);

}  // namespace bench

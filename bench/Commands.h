// The commands beyond typing and moving (C1..C11): undo, where am I, repeated search, one
// replacement, saves, the key screen; each a scenario of its own, measured on the command's
// keys alone (what sets it up and what brings the screen back between two presses is not
// counted), pcpad beside the peers that have the command. Also the bytes of two of them against
// a hand-built shorter sequence (B), and their screens against another build.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Scenarios.h"

namespace bench {

struct CommandResult {
    bool ok = false;
    // Each the median over the presses of one run.
    double cpuUs = 0;
    double instructions = 0;  // --measure instructions
    double calls = 0;         // --measure syscalls
    double bytes = 0;
    std::string lastCalls;  // the system calls of the last press, by name
};

// results[term][scenario][editor], one per round
using CommandResults =
    std::map<std::string, std::map<std::string, std::map<std::string, std::vector<CommandResult>>>>;

// The ids of the command scenarios (C1..C11).
std::vector<std::string> commandIds();
// Runs the wanted command scenarios (ids among `wanted`; the others are left alone) for every
// editor that has the command, the rounds rotating the editors; one CSV row each.
CommandResults runCommands(const std::vector<std::string>& wanted,
                           const std::vector<EditorUnderTest>& editors,
                           const std::vector<std::string>& terms, int rounds,
                           const std::string& scratch, FILE* csv);
// The tables and the targets; the number of targets missed.
int printCommands(CommandResults& results, const std::vector<std::string>& wanted,
                  const std::vector<EditorUnderTest>& editors,
                  const std::vector<std::string>& terms);

// The bytes of the commands' single actions, each against a hand-built shorter sequence.
std::vector<ActionFigure> runCommandByteActions(const std::string& pcpad,
                                                const std::string& scratch);

// Every command scenario's keys typed into both builds, the screens compared after each key;
// prints a line per scenario; the number of scenarios whose screens differ.
int compareCommandScreens(const std::string& ours, const std::string& theirs,
                          const std::string& scratch);

}  // namespace bench

// What the scripted platform makes of a failed PCPAD_ASSERT: an exception that ends the test
// under way with the check's condition and place, and leaves the tests after it to run.
#pragma once

#include <stdexcept>
#include <string>

namespace scripted {

// Thrown through the core's frames, as EndOfRun is; run() lets it pass. what() says
// "assertion failed: CONDITION (FILE:LINE)".
struct FailedAssertion : std::logic_error {
    FailedAssertion(const char* checked, const char* file, int line);
    std::string condition;  // as written in the check
};

}  // namespace scripted

// A failed check of the core on the scripted platform: the test under way fails, and says which.
#include "platform/scripted/FailedAssertion.h"

#include "platform/Services.h"

namespace scripted {

FailedAssertion::FailedAssertion(const char* checked, const char* file, int line)
    : std::logic_error(std::string("assertion failed: ") + checked + " (" + file + ":" +
                       std::to_string(line) + ")"),
      condition(checked) {}

}  // namespace scripted

namespace platform {

void assertionFailed(const char* condition, const char* file, int line) {
    throw scripted::FailedAssertion(condition, file, line);
}

}  // namespace platform

// The contracts the text model states for its callers, checked where the build makes the
// checks: a call that breaks one stops at its check, before it touches a byte, and a call at
// the very edge of one goes through.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/scripted/FailedAssertion.h"
#include "support/Harness.h"
#include "text/View.h"

namespace {

#if defined(PCPAD_ASSERTIONS)
struct ContractCase {
    const char* name;
    const char* text;
    std::function<void(TextBuffer&, View&)> call;
    const char* stoppedIn;  // the file whose check stops the call; nullptr: it goes through
};

std::string bytesOf(const TextBuffer& t) {
    std::string bytes(t.length, '\0');
    t.copyOut(reinterpret_cast<uint8_t*>(bytes.data()), 0, t.length);
    return bytes;
}

TEST(Contracts, ACallThatBreaksOneStopsAtItsCheck) {
    const ContractCase kCases[] = {
        {"a removal past the end", "abc", [](TextBuffer& t, View&) { t.removeBytes(2, 2); },
         "TextBuffer.cpp"},
        {"a removal up to the end", "abc", [](TextBuffer& t, View&) { t.removeBytes(1, 2); },
         nullptr},
        {"a gap past the end", "abc", [](TextBuffer& t, View&) { (void)t.openGap(4, 1); },
         "TextBuffer.cpp"},
        {"a gap at the end", "abc", [](TextBuffer& t, View&) { (void)t.openGap(3, 1); }, nullptr},
        {"the cursor placed past the end", "ab\r\ncd",
         [](TextBuffer& t, View& v) { placeCursor(v, t, 80, 7, 0); }, "View.cpp"},
        {"the cursor placed at the end", "ab\r\ncd",
         [](TextBuffer& t, View& v) { placeCursor(v, t, 80, 6, 0); }, nullptr},
        {"a walk to the column from inside a line", "ab\r\ncd",
         [](TextBuffer& t, View& v) {
             v.cursor = 5;
             moveToDesiredColumn(v, t, 80, 1);
         },
         "View.cpp"},
        {"a walk to the column from a line start", "ab\r\ncd",
         [](TextBuffer& t, View& v) {
             v.cursor = 4;
             moveToDesiredColumn(v, t, 80, 1);
         },
         nullptr},
    };
    for (const ContractCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TextBuffer t = harness::textOf(c.text);
        View v;
        if (c.stoppedIn == nullptr) {
            EXPECT_NO_THROW(c.call(t, v));
            continue;
        }
        try {
            c.call(t, v);
            ADD_FAILURE() << "no check stopped the call";
        } catch (const scripted::FailedAssertion& failed) {
            EXPECT_NE(std::string(failed.what()).find(c.stoppedIn), std::string::npos)
                << failed.what();
        }
        EXPECT_EQ(bytesOf(t), c.text);
    }
}
#else
TEST(Contracts, ACallThatBreaksOneStopsAtItsCheck) {
    GTEST_SKIP() << "this build compiles the checks out (see PCPAD_ASSERTIONS)";
}
#endif

}  // namespace

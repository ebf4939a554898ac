// The keypad in application mode while pcpad runs (ESC =), numeric again (ESC >) on the way
// out, whichever way that is; never on the Linux console, whose applied keypad is ambiguous.
#include <gtest/gtest.h>
#include <signal.h>

#include "PtyTerminal.h"

namespace {

using e2e::Folder;
using e2e::Options;
using e2e::PtyTerminal;

TEST(KeypadMode, AppliedWhileRunningNumericAfter) {
    for (int way : {0, 1}) {  // F1 Y, SIGTERM
        SCOPED_TRACE(way == 0 ? "F1 Y" : "SIGTERM");
        Folder folder;
        Options o;
        o.folder = folder.path();
        PtyTerminal t({"k.txt"}, o);
        ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
        EXPECT_NE(t.output().find("\x1b="), std::string::npos);
        if (way == 0) {
            t.send("\x1bOP");
            ASSERT_TRUE(t.waitForText(24, "Lose Changes"));
            t.send("y");
        } else {
            t.signal(SIGTERM);
        }
        int status = -1;
        ASSERT_TRUE(t.waitExit(status));
        EXPECT_GT(t.output().rfind("\x1b>"), t.output().rfind("\x1b="));
    }
}

TEST(KeypadMode, LeftAloneOnTheLinuxConsole) {
    Folder folder;
    Options o;
    o.folder = folder.path();
    o.term = "linux";
    PtyTerminal t({"k.txt"}, o);
    ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
    t.send("\x1b[[A");  // F1
    ASSERT_TRUE(t.waitForText(24, "Lose Changes"));
    t.send("y");
    int status = -1;
    ASSERT_TRUE(t.waitExit(status));
    EXPECT_EQ(t.output().find("\x1b="), std::string::npos);
    EXPECT_EQ(t.output().find("\x1b>"), std::string::npos);
}

}  // namespace

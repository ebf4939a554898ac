// The names that the DOS platform refuses to carry a file service out on: devices' names and
// names with wildcards.
#include <gtest/gtest.h>

#include "platform/dos/DeviceNames.h"

namespace {

TEST(DeviceNames, RecognisedInAnyDirectoryWithAnyExtension) {
    const struct {
        const char* name;
        bool device;
    } cases[] = {
        {"PRN", true},
        {"prn", true},
        {"PRN.TXT", true},
        {"PRN.$$$", true},
        {"nul.bak", true},
        {"CON", true},
        {"AUX.", true},
        {"COM1", true},
        {"COM4.DOC", true},
        {"LPT1", true},
        {"LPT3.X", true},
        {"C:\\AUX", true},
        {"..\\SUB\\CON.TXT", true},
        {"C:PRN", true},
        {"A/B/LPT2.BAK", true},
        {"PRN  .TXT", true},
        {"COM5", false},
        {"LPT4", false},
        {"COM", false},
        {"PRNT.TXT", false},
        {"XPRN", false},
        {"PRN\\A.TXT", false},
        {"A.PRN", false},
        {"", false},
        {".$$$", false},
        {"CON1", false},
        {"NUL0.TXT", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dos::namesDevice(c.name), c.device);
    }
}

// A wildcard anywhere makes a name no file's: in the name, its extension or a folder's name.
TEST(DeviceNames, WildcardsAreRefusedWherePresent) {
    const struct {
        const char* name;
        bool refused;
    } cases[] = {
        {"*.TXT", true},      {"NOTES.TX?", true},      {"A:\\*.*", true}, {"SUB?\\A.TXT", true},
        {"NOTES.TXT", false}, {"A:\\NOTES.BAK", false}, {"", false},       {"CON", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dos::refusedName(c.name), c.refused);
    }
}

}  // namespace

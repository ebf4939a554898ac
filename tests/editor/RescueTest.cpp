// The emergency save on the scripted platform: the names it takes, the places it tries, and the
// events that only the platform can raise.
#include <sys/stat.h>

#include "support/Harness.h"

namespace {

using harness::fileExists;
using harness::readFile;
using harness::TempFolder;
using harness::writeFile;

struct Hung {
    harness::Run run;
    std::string said;
};

Hung hangUp(const std::string& file, const std::string& keys) {
    harness::Run run = harness::start(harness::machineOn(file), keys + "<hangup>");
    return {std::move(run), scripted::endLines()};
}

TEST(Rescue, NeverReplacesAFileAndTakesTheNextFreeName) {
    TempFolder folder;
    writeFile("h.txt", "kept\r\n");
    // Each hang-up of the same file leaves a rescue of its own.
    const char* names[] = {"h.SAV", "h.SA1", "h.SA2"};
    for (int i = 0; i < 3; ++i) {
        Hung h = hangUp("h.txt", std::string(1, static_cast<char>('a' + i)));
        EXPECT_TRUE(h.run.end.processEnded);
        EXPECT_EQ(h.run.end.exitCode, 1);
        EXPECT_EQ(readFile(names[i]), std::string(1, static_cast<char>('a' + i)) + "kept\r\n");
        EXPECT_EQ(h.said, std::string("the text was kept in ") + names[i] + "\n");
    }
    EXPECT_EQ(readFile("h.SAV"), "akept\r\n");
    EXPECT_EQ(readFile("h.txt"), "kept\r\n");

    // Past .SA9 the process number tells the runs apart.
    for (int i = 3; i <= 9; ++i) {
        writeFile("h.SA" + std::to_string(i), "other");
    }
    EXPECT_EQ(hangUp("h.txt", "z").said, "the text was kept in h-4321.SAV\n");
    EXPECT_EQ(readFile("h-4321.SAV"), "zkept\r\n");

    // Two unnamed texts in one folder.
    hangUp("", "one");
    hangUp("", "two");
    EXPECT_EQ(readFile("PCPAD.SAV"), "one");
    EXPECT_EQ(readFile("PCPAD.SA1"), "two");
}

TEST(Rescue, LeavesTheScreenAsLeavingTheEditorDoes) {
    TempFolder folder;
    writeFile("s.txt", "text");
    // Kept or unchanged, the hang-up ends as F1 does: the status row cleared in the start-up
    // colours, the cursor on the last text row, the text rows as they were.
    for (auto [keys, firstRow] : {std::pair{"<pause>x<pause>", "xtext"}, {"<pause>", "text"}}) {
        SCOPED_TRACE(keys);
        Hung h = hangUp("s.txt", keys);
        EXPECT_EQ(h.run.end.exitCode, 1);
        EXPECT_EQ(h.run.row(24), std::string(80, ' '));
        EXPECT_EQ(scripted::cell(24, 0).attribute, 0x07);
        EXPECT_EQ(scripted::hardwareCursor().row, 23);
        EXPECT_EQ(h.run.trimmedRow(0), firstRow);
    }
}

TEST(Rescue, NeverTakesTheTextsOwnNameNorTouchesItsTemporaryName) {
    TempFolder folder;
    writeFile("r.SAV", "earlier rescue");
    Hung own = hangUp("r.SAV", "edited ");
    EXPECT_EQ(readFile("r.SAV"), "earlier rescue");
    EXPECT_EQ(readFile("r.SA1"), "edited earlier rescue");

    // A new text named like the first of the series: the rescue does not take its name.
    hangUp("n.SAV", "new");
    EXPECT_FALSE(fileExists("n.SAV"));
    EXPECT_EQ(readFile("n.SA1"), "new");

    writeFile("y.$$$", "dollars");
    hangUp("y.$$$", "x");
    EXPECT_EQ(readFile("y.$$$"), "dollars");
    EXPECT_EQ(readFile("y.SAV"), "xdollars");
}

TEST(Rescue, UsesTheTextsNameNotOneHalfTypedAtAPrompt) {
    TempFolder folder;
    writeFile("h.txt", "kept");
    // Hung up while the Exit prompt holds another name (the prompt ends as by Esc).
    Hung h = hangUp("h.txt", "a<F7><5xBS>/nonexistent/new.txt");
    EXPECT_EQ(std::string(h.run.editor->mainName), "/nonexistent/new.txt");
    EXPECT_EQ(readFile("h.SAV"), "akept");

    // A name saved under is the text's from then on.
    hangUp("h.txt", "b<C-F7><5xBS>g.txt<Enter>c");
    EXPECT_EQ(readFile("g.SAV"), "bckept");
    // A new text has no name.
    hangUp("h.txt", "<C-F2>ytyped");
    EXPECT_EQ(readFile("PCPAD.SAV"), "typed");
}

TEST(Rescue, GoesToTheFallbackPlacesWhenItsFolderFails) {
    TempFolder folder;
    ASSERT_EQ(mkdir("home", 0700), 0);
    ASSERT_EQ(mkdir("tmp", 0700), 0);
    std::string home = folder.path() + "/home";
    std::string tmp = folder.path() + "/tmp";
    scripted::setFallbackFolders({home, tmp});

    // The text's folder does not exist.
    Hung missing = hangUp("gone/m.txt", "lost?");
    EXPECT_EQ(readFile("home/m.SAV"), "lost?");
    EXPECT_EQ(missing.said, "the text was kept in " + home + "/m.SAV\n");

    // A folder that is full: what was begun there is removed, the next place is tried.
    writeFile("f.txt", "full");
    scripted::Faults full;
    full.writeLimit = 2;
    harness::Run run = harness::start(harness::machineOn("f.txt"), "x<hangup>", full);
    EXPECT_EQ(scripted::endLines(), "the text could not be kept\n");
    EXPECT_FALSE(fileExists("f.SAV"));
    EXPECT_FALSE(fileExists("home/f.SAV"));
    EXPECT_FALSE(fileExists("tmp/f.SAV"));

    // Names taken in the first place do not send it on: the series goes on there.
    writeFile("home/m.SA1", "taken");
    hangUp("gone/m.txt", "again");
    EXPECT_EQ(readFile("home/m.SA2"), "again");

    // Where creating fails, the next place.
    scripted::Faults refused;
    refused.createFails = {home + "/x.SAV"};
    harness::start(harness::machineOn("gone/x.txt"), "x<hangup>", refused);
    EXPECT_EQ(readFile("tmp/x.SAV"), "x");
    EXPECT_EQ(scripted::endLines(), "the text was kept in " + tmp + "/x.SAV\n");
    scripted::setFallbackFolders({});
}

TEST(HostedEvents, AreNotKeysWithTheirScanCodes) {
    TempFolder folder;
    writeFile("k.txt", "text");
    // Extended keys with the events' scan codes, as a keyboard buffer can hold: unbound keys.
    harness::Run run = harness::start(harness::machineOn("k.txt"), "a<k00:FF>b<k00:FE>c<kE0:FF>");
    EXPECT_FALSE(run.end.processEnded);
    EXPECT_EQ(run.text(), "abctext");
    EXPECT_FALSE(fileExists("k.SAV"));
    // The events themselves.
    harness::Run resized = harness::start(harness::machineOn("k.txt"), "<resize:100x30>x");
    EXPECT_EQ(scripted::screenColumns(), 100u);
    EXPECT_EQ(resized.trimmedRow(0), "xtext");
}

}  // namespace

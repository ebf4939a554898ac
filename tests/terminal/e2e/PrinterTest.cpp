// The printer of the real program: never waiting for a printer that does not take the bytes,
// and every byte of a large block reaching a printer that is a plain file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PtyTerminal.h"

namespace {

using e2e::Folder;
using e2e::Options;
using e2e::PtyTerminal;

// Marks the text up to its last line with F4 and Ctrl-PgDn, prints it with F3, then types x at the
// start: the editor must still take keys.
void printAllThenType(PtyTerminal& t) {
    ASSERT_TRUE(t.waitForText(24, "F10UDEL L"));
    t.send("\x1bOS");     // F4: mark
    t.send("\x1b[6;5~");  // Ctrl-PgDn: to the end
    ASSERT_TRUE(t.waitFor([&] { return t.cell(0, 0).background == 7; }));
    t.send("\x1bOR");  // F3: print; marking ends
    ASSERT_TRUE(t.waitFor([&] { return t.cell(0, 0).background == 4; }));
    t.send("\x1b[6;5~\x1b[5;5~x");  // Ctrl-PgDn, Ctrl-PgUp, x
    ASSERT_TRUE(t.waitForText(0, "xline"));
}

std::string manyLines(size_t bytes) {
    std::string text;
    for (int i = 0; text.size() + 16 < bytes; ++i) {
        text += "line " + std::to_string(i) + " of text\r\n";
    }
    return text;
}

TEST(TerminalPrinter, NeverWaitsForAPrinterThatTakesNothing) {
    struct {
        const char* name;
        bool reader;  // a reader that opens the FIFO and never reads
    } cases[] = {
        {"a FIFO without a reader: not ready", false},
        {"a FIFO whose reader does not read: a time-out", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        folder.write("p.txt", manyLines(20000));
        std::string fifo = folder.file("lp");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        int reader = c.reader ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        if (reader >= 0) {
            fcntl(reader, F_SETPIPE_SZ, 4096);  // full long before the block has gone
        }
        Options o;
        o.folder = folder.path();
        o.environment = {"PCPAD_PRINTER=" + fifo};
        PtyTerminal t({"p.txt"}, o);
        printAllThenType(t);
        if (reader >= 0) {
            close(reader);
        }
    }
}

TEST(TerminalPrinter, APlainFileGetsEveryByteOfALargeBlock) {
    Folder folder;
    std::string text = manyLines(65000);
    folder.write("p.txt", text + "tail");  // Ctrl-PgDn stops at the start of the last line
    Options o;
    o.folder = folder.path();
    o.environment = {"PCPAD_PRINTER=" + folder.file("printer.out")};
    PtyTerminal t({"p.txt"}, o);
    printAllThenType(t);
    EXPECT_EQ(folder.read("printer.out"), text + "\r");
}

}  // namespace

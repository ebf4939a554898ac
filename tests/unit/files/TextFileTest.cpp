// Writing a text back to its file: an LF file's bytes, each CR LF of the text as LF and every
// other byte as it is, from any stretch of a block, in lines short and longer than the writer's
// room.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "files/TextFile.h"
#include "support/Harness.h"

namespace {

constexpr FileForm kLf{LineEnds::Lf, Characters::Utf8};

// A fresh machine, translating files as `machine` says, and a block of its own.
platform::Segment freshBlock(scripted::Machine machine = scripted::Machine{}) {
    machine.translatesFiles = true;
    scripted::prepare(machine, {});
    platform::Segment b = 0;
    EXPECT_EQ(platform::allocateBlock(platform::kBlockParagraphs, b), platform::kOk);
    return b;
}

// The file that bytes [at, at + count) of `text` become, written as `form` says.
std::string written(platform::Segment b, const std::string& text, size_t at, size_t count,
                    FileForm form) {
    platform::copyToBlock(b, 0, reinterpret_cast<const uint8_t*>(text.data()),
                          static_cast<uint16_t>(text.size()));
    platform::FileHandle file = 0;
    EXPECT_EQ(platform::createFile("out.txt", nullptr, file), platform::kOk);
    EXPECT_TRUE(
        writeTextBytes(file, b, static_cast<Offset>(at), static_cast<uint16_t>(count), form));
    EXPECT_EQ(platform::closeFile(file), platform::kOk);
    return harness::readFile("out.txt");
}

// What the file holds, a byte at a time: a CR whose next byte in the stretch is an LF is left
// out.
std::string reference(const std::string& text, size_t at, size_t count) {
    std::string file;
    for (size_t i = at; i < at + count; ++i) {
        if (!(text[i] == '\r' && i + 1 < at + count && text[i + 1] == '\n')) {
            file += text[i];
        }
    }
    return file;
}

TEST(TextFile, LfFileBytesOfTheText) {
    harness::TempFolder folder;
    platform::Segment b = freshBlock();
    const std::string room(32768, 'x');  // the writer's room holds this many bytes
    constexpr size_t kAll = ~size_t{0};
    const struct {
        const char* name;
        std::string text;
        size_t at;
        size_t count;  // kAll: to the end of the text
        std::string file;
    } cases[] = {
        {"CR LF becomes LF", "a\r\nb\r\n", 0, kAll, "a\nb\n"},
        {"a lone CR and a lone LF stay", "a\rb\nc", 0, kAll, "a\rb\nc"},
        {"CR CR LF", "a\r\r\n", 0, kAll, "a\r\n"},
        {"LF CR LF CR", "\n\r\n\r", 0, kAll, "\n\n\r"},
        {"a CR at the very end", "a\r", 0, kAll, "a\r"},
        {"only line ends", "\r\n\r\n\r\n", 0, kAll, "\n\n\n"},
        {"nothing", "", 0, kAll, ""},
        {"UTF-8 among them", "\xc3\xa9\r\n\xe2\x82\xac\r", 0, kAll, "\xc3\xa9\n\xe2\x82\xac\r"},
        {"a stretch that ends on a CR keeps it", "xx\r\nyy", 0, 3, "xx\r"},
        {"a stretch that starts on an LF", "xx\r\nyy\r\n", 3, 5, "\nyy\n"},
        {"a stretch within the block", "ab\r\ncd\re\r\nf", 1, 9, "b\ncd\re\n"},
        {"a CR LF across the room's end", room.substr(1) + "\r\nz", 0, kAll,
         room.substr(1) + "\nz"},
        {"a CR the room's last byte", room.substr(1) + "\rz\r\n", 0, kAll,
         room.substr(1) + "\rz\n"},
        {"a line longer than the room", "a\r\n" + room + "yy" + "b\r\nc", 0, kAll,
         "a\n" + room + "yy" + "b\nc"},
        {"a text with no CR", room + room.substr(4) + "\n", 0, kAll, room + room.substr(4) + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        size_t count = c.count == kAll ? c.text.size() - c.at : c.count;
        // Compared whole; a long file that differs is shown by its start.
        std::string file = written(b, c.text, c.at, count, kLf);
        EXPECT_TRUE(file == c.file) << ::testing::PrintToString(file.substr(0, 80));
        EXPECT_TRUE(reference(c.text, c.at, count) == c.file);
        // A CR LF file is written as the text holds it.
        EXPECT_TRUE(written(b, c.text, c.at, count, FileForm{}) == c.text.substr(c.at, count));
    }
}

// Random texts dense with CR and LF, the stretches anywhere in them.
TEST(TextFile, LfWriterAgreesWithTheByteByByteReference) {
    harness::TempFolder folder;
    platform::Segment b = freshBlock();
    std::mt19937 random(33);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\r', '\xc3', '\xa9', ' '};
    for (int round = 0; round < 200; ++round) {
        std::string text;
        size_t length = random() % (round % 10 == 0 ? 40000 : 300);
        for (size_t i = 0; i < length; ++i) {
            // Long stretches without a line end now and then, as in real texts.
            text += random() % 4 == 0 ? alphabet[random() % sizeof alphabet] : 'x';
        }
        size_t at = length == 0 ? 0 : random() % length;
        size_t count = length - at == 0 ? 0 : random() % (length - at + 1);
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << ", " << count << " bytes from " << at);
        EXPECT_TRUE(written(b, text, at, count, kLf) == reference(text, at, count));
    }
}

// An LF file read: each LF as CR LF, moved into place from the end of the block; files that
// begin or end with LFs, hold runs of them, or none, and lines of every length; and a file with
// a CR read as it is.
TEST(TextFile, LfFileReadAsCrLfLines) {
    harness::TempFolder folder;
    platform::Segment b = freshBlock();
    std::mt19937 random(30);
    for (int round = 0; round < 200; ++round) {
        std::string file;
        size_t length = random() % (round % 10 == 0 ? 30000 : 200);
        size_t density = 1 + random() % 40;  // one byte in this many an LF
        for (size_t i = 0; i < length; ++i) {
            file += random() % density == 0 ? '\n' : static_cast<char>('a' + random() % 26);
        }
        if (round % 7 == 0) {
            file = "\n\n" + file + "\n";
        }
        // One CR anywhere makes it a CR LF file, read as it is.
        bool exact = round % 5 == 1;
        if (exact) {
            file.insert(random() % (file.size() + 1), 1, '\r');
        }
        std::string text;
        for (char c : file) {
            text += c == '\n' && !exact ? "\r\n" : std::string(1, c);
        }
        SCOPED_TRACE(::testing::Message() << "round " << round << ", " << file.size() << " bytes");
        harness::writeFile("in.txt", file);
        Offset got = 0;
        FileForm form;
        platform::DosError answer = platform::kOk;
        ASSERT_EQ(readTextFile("in.txt", b, got, form, answer), FileRead::Read);
        EXPECT_EQ(form.lineEnds, exact ? LineEnds::CrLf : LineEnds::Lf);
        std::string read(got, '\0');
        platform::copyFromBlock(reinterpret_cast<uint8_t*>(read.data()), b, 0, got);
        EXPECT_TRUE(read == text) << ::testing::PrintToString(read.substr(0, 80));
    }
}

}  // namespace

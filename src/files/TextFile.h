// Reading a file into a block with its line ends and characters told from its bytes, and
// writing text bytes back the way their file came.
#pragma once

#include "charset/Translation.h"
#include "text/TextBuffer.h"

constexpr uint16_t kLoadLimit = 65534;  // a file or text of this many bytes is too big

enum class FileRead : uint8_t { NotOpened, Failed, TooBig, Read };

// Reads `name` into `block` from offset 0 and closes it. When the platform translates files,
// an LF file becomes CR LF lines in the block and `form` says how the file came (and whether it
// is UTF-8); otherwise the bytes are as they are and `form` is CR LF and PC bytes. TooBig: the
// file, or the text it becomes, is kLoadLimit bytes or more; `length` is then the bytes of the
// file the block holds as read: kLoadLimit for a file that long, 0 for an LF text that grew
// past it. `form` is set only on Read; after Failed the block holds some of the file. `answer`
// is the system's to the open (NotOpened) or to the read (Failed).
FileRead readTextFile(const char* name, platform::Segment block, Offset& length, FileForm& form,
                      platform::DosError& answer);

// Writes `count` bytes of `block` from `at` to the open `file` as `form` says. True when every
// byte reached the file; a write that fails may leave part of it written.
bool writeTextBytes(platform::FileHandle file, platform::Segment block, Offset at, uint16_t count,
                    FileForm form);

#if !defined(PCPAD_DOS16)
// What a file read as too big takes, for the message that says so: its bytes and the bytes of
// the text it becomes (the same when it is read byte for byte), and what changes them.
struct FileSize {
    uint64_t fileBytes = 0;
    uint64_t textBytes = 0;  // 0: not measured (a file far too long for any text)
    bool lineFeeds = false;  // an LF file: each LF becomes CR LF
};
// Reads `name` again through `block`, whose bytes it overwrites, a run at a time, up to 1 MiB;
// `statedSize` is what the file system says of its length, the one told for a longer file.
// The text's bytes are measured only where the platform translates files.
FileSize measureFile(const char* name, platform::Segment block, uint64_t statedSize);
#endif

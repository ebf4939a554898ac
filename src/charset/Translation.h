// How a file's bytes become the text's: LF line ends and UTF-8 told from the bytes of a file,
// and the LF lines held as CR LF. Pure functions over runs of bytes in near memory, fed in
// order.
#pragma once

#include <stdint.h>

#include "charset/Utf8.h"

enum class LineEnds : uint8_t { CrLf, Lf };
enum class Characters : uint8_t {
    PcBytes,  // each byte is a PC character, in the file as in the text
    Utf8,     // the text holds the file's UTF-8 as it is, and is edited a character at a time
};

// How a file holds its text. The text holds the file's bytes; only an LF file's line ends are
// translated (each LF is CR LF in the text).
struct FileForm {
    LineEnds lineEnds = LineEnds::CrLf;
    Characters characters = Characters::PcBytes;

    bool exact() const { return lineEnds == LineEnds::CrLf; }
};

// What a file's bytes say about how it was written, gathered from its runs in file order.
struct FileSurvey {
    uint32_t lineFeeds = 0;
    bool carriageReturn = false;  // a CR byte anywhere
    bool utf8Valid = true;        // so far
    Utf8Decoder decoder;

    // Adds the next run.
    void add(const uint8_t* bytes, uint16_t count);
    // Adds the next run's characters alone, for a reader that counts the line ends itself.
    void addCharacters(const uint8_t* bytes, uint16_t count);

    // After the last run. LF: no CR at all and at least one LF, or no line end at all in a
    // file that is valid UTF-8 (ASCII among it). Where the system's texts are UTF-8
    // (`utf8System`), a file valid UTF-8 to its end is a UTF-8 text, all ASCII and CR LF
    // included; every other file is PC bytes.
    FileForm form(bool utf8System) const;
    // The length of the text that `fileLength` surveyed bytes become: an LF file's line ends
    // each gain their CR.
    uint32_t textLength(uint32_t fileLength) const;

private:
    void characters(const uint8_t* bytes, uint16_t count);
};

// Each LF of `in` as CR LF, into `out` with room for 2 * count + 8 bytes. Returns the bytes
// written.
uint16_t lineFeedsToBreaks(const uint8_t* in, uint16_t count, uint8_t* out);

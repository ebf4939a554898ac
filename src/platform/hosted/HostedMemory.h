// Memory blocks for the platforms that run on a hosted system: a few 64 KiB arrays that stand
// in for the DOS memory blocks, named by small segment numbers.
#pragma once

#include "platform/Services.h"

namespace hosted {

// Gives out the next free block, or returns false when all are taken.
bool allocateBlock(platform::Segment& block);
// Where a block's 65,536 bytes are, for the file services to read and write in one call.
uint8_t* blockAddress(platform::Segment block);
// Forgets every block (their contents become zero) and empties the journal's area; for a fresh
// run of the editor in tests.
void releaseAllBlocks();

// The most the journal's area grows to: kJournalBound unless a test sets less (0: the platform
// has no memory for a journal, as a DOS machine without a free 64 KiB block).
constexpr uint32_t kJournalBound = 0x100000;
void setJournalBound(uint32_t bytes);

}  // namespace hosted

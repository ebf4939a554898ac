// Memory blocks for the platforms that run on a hosted system: a few 64 KiB arrays that stand
// in for the DOS memory blocks, named by small segment numbers.
#pragma once

#include "platform/Services.h"

namespace hosted {

// Gives out the next free block, or returns false when all are taken.
bool allocateBlock(platform::Segment& block);
// Where a block's 65,536 bytes are, for the file services to read and write in one call.
uint8_t* blockAddress(platform::Segment block);
// Forgets every block (their contents become zero); for a fresh run of the editor in tests.
void releaseAllBlocks();

}  // namespace hosted

// The block services over plain arrays. A Segment here is 1 + the index of its array, so that
// 0 never names a block.
#include "platform/hosted/HostedMemory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr unsigned kBlockCount = 4;
static_assert(kBlockCount < sizeof platform::hostedBlockBase / sizeof platform::hostedBlockBase[0]);
constexpr size_t kBlockSize = 0x10000;

// Mapped from the system, not taken with new: a block that cannot be had is an answer ("Not
// enough memory"), not an exception, and does not spend the memory a new-handler keeps in
// reserve. A fresh mapping is zeroed without being touched: its pages cost nothing until the
// text reaches them (the paste block and the spare one, at start).
struct FreeBytes {
    void operator()(uint8_t* bytes) const { munmap(bytes, kBlockSize); }
};

uint8_t* mapBlock() {
    void* bytes =
        mmap(nullptr, kBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return bytes == MAP_FAILED ? nullptr : static_cast<uint8_t*>(bytes);
}

struct Blocks {
    std::unique_ptr<uint8_t[], FreeBytes> bytes[kBlockCount];
    unsigned used = 0;
};

Blocks& blocks() {
    static Blocks all;
    return all;
}

uint8_t* base(platform::Segment block) { return blocks().bytes[block - 1u].get(); }

// The journal's area, grown by doubling from a small start as the journal fills it, so that
// an editor that is never used for much costs little memory.
constexpr uint32_t kJournalStart = 0x4000;
// Grown with realloc: freed with free, never unmapped as a block is.
struct FreeJournal {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
};
struct JournalArea {
    std::unique_ptr<uint8_t[], FreeJournal> bytes;
    uint32_t size = 0;
    uint32_t bound = hosted::kJournalBound;
};

JournalArea& journal() {
    static JournalArea area;
    return area;
}

}  // namespace

namespace hosted {

bool allocateBlock(platform::Segment& block) {
    Blocks& all = blocks();
    if (all.used == kBlockCount) {
        return false;
    }
    if (!all.bytes[all.used]) {
        all.bytes[all.used].reset(mapBlock());
        if (!all.bytes[all.used]) {
            return false;
        }
    } else {
        std::memset(all.bytes[all.used].get(), 0, kBlockSize);  // used before: zeroed again
    }
    ++all.used;
    block = static_cast<platform::Segment>(all.used);
    platform::hostedBlockBase[block] = all.bytes[all.used - 1].get();
    return true;
}

uint8_t* blockAddress(platform::Segment block) { return base(block); }

void releaseAllBlocks() {
    blocks().used = 0;
    JournalArea& j = journal();
    j.bytes.reset();
    j.size = 0;
    j.bound = kJournalBound;
}

void setJournalBound(uint32_t bytes) { journal().bound = bytes; }

}  // namespace hosted

namespace platform {

uint8_t* hostedBlockBase[8] = {};

void moveInBlock(Segment block, Offset to, Offset from, uint16_t count) {
    std::memmove(base(block) + to, base(block) + from, count);
}

void copyToBlock(Segment block, Offset to, const uint8_t* from, uint16_t count) {
    if (count != 0) {
        std::memcpy(base(block) + to, from, count);
    }
}

uint32_t journalSize() { return journal().size; }

bool growJournal(uint32_t bytes) {
    JournalArea& j = journal();
    if (bytes <= j.size) {
        return true;
    }
    if (bytes > j.bound) {
        return false;
    }
    uint32_t size = j.size < kJournalStart ? kJournalStart : j.size;
    while (size < bytes) {
        size *= 2;
    }
    size = size > j.bound ? j.bound : size;
    void* grown = std::realloc(j.bytes.get(), size);
    if (grown == nullptr) {
        return false;  // the area stays as it was
    }
    static_cast<void>(j.bytes.release());
    j.bytes.reset(static_cast<uint8_t*>(grown));
    j.size = size;
    return true;
}

uint8_t journalByte(uint32_t at) { return journal().bytes[at]; }

void setJournalByte(uint32_t at, uint8_t byte) { journal().bytes[at] = byte; }

void copyToJournal(uint32_t at, Segment block, Offset from, uint16_t count) {
    if (count != 0) {
        std::memcpy(journal().bytes.get() + at, base(block) + from, count);
    }
}

void copyFromJournal(Segment block, Offset to, uint32_t at, uint16_t count) {
    if (count != 0) {
        std::memcpy(base(block) + to, journal().bytes.get() + at, count);
    }
}

void moveInJournal(uint32_t to, uint32_t from, uint32_t count) {
    std::memmove(journal().bytes.get() + to, journal().bytes.get() + from, count);
}

void copyBetweenBlocks(Segment toBlock, Offset to, Segment fromBlock, Offset from, uint16_t count) {
    std::memmove(base(toBlock) + to, base(fromBlock) + from, count);
}

}  // namespace platform

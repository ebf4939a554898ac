// Feeds the terminal key decoder arbitrary byte streams, read in different pieces, and checks
// that the pieces do not change the keys, that a long quiet decides every byte it holds, and
// that nothing crashes.
#include <stdint.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/terminal/KeyDecoder.h"

namespace {

constexpr uint32_t kLongQuietMs = 100000;  // past every delay the decoder waits for

struct Decoded {
    terminal::keys::Event::Kind kind;
    uint8_t character;
    uint8_t scan;
    std::string paste;  // a paste's text
    bool operator==(const Decoded& o) const {
        return kind == o.kind && character == o.character && scan == o.scan && paste == o.paste;
    }
};

[[noreturn]] void broken(const char* what, size_t a, size_t b) {
    std::fprintf(stderr, "key decoder: %s (%zu, %zu)\n", what, a, b);
    std::abort();
}

// Takes every event the bytes held so far give without waiting.
void drain(terminal::keys::KeyDecoder& d, uint32_t quietMs, std::vector<Decoded>& out) {
    for (size_t guard = 0;; ++guard) {
        if (guard > terminal::keys::KeyDecoder::kCapacity + 8) {
            broken("events without end", guard, 0);
        }
        terminal::keys::Event e = d.next(quietMs);
        if (e.kind == terminal::keys::Event::None) {
            return;
        }
        if (e.kind > terminal::keys::Event::Paste) {
            broken("an event of no kind", e.kind, 0);
        }
        std::string paste;
        if (e.kind == terminal::keys::Event::Paste) {
            d.takePaste(paste);
            if (paste.size() > terminal::keys::KeyDecoder::kPasteLimit) {
                broken("a paste past its limit", paste.size(), 0);
            }
        }
        out.push_back({e.kind, e.key.character, e.key.scan, paste});
    }
}

// After a long quiet nothing may stay undecided.
void finish(terminal::keys::KeyDecoder& d, std::vector<Decoded>& out) {
    drain(d, kLongQuietMs, out);
    if (!d.empty()) {
        broken("bytes held after a long quiet", terminal::keys::KeyDecoder::kCapacity - d.room(),
               0);
    }
}

// Pushes `bytes` in pieces of the given sizes (cycled), taking the events after each piece as
// a program does when a read returns; no time passes between reads.
std::vector<Decoded> decode(terminal::keys::Family family, uint32_t escapeDelay,
                            const uint8_t* bytes, size_t n, const std::vector<size_t>& pieces) {
    terminal::keys::KeyDecoder d(family, escapeDelay);
    std::vector<Decoded> out;
    size_t at = 0;
    for (size_t k = 0; at < n; ++k) {
        size_t want = pieces[k % pieces.size()];
        size_t take = want < n - at ? want : n - at;
        if (take > d.room()) {
            take = d.room();
        }
        if (take == 0) {
            broken("a full decoder that decides nothing", at, n);
        }
        d.push(bytes + at, take);
        at += take;
        drain(d, 0, out);
    }
    finish(d, out);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    terminal::keys::Family family = static_cast<terminal::keys::Family>(data[0] % 4);
    // With no wait at all (ESCDELAY=0) an Esc that ends a read is decided at once, so the
    // reads' pieces do matter then; the comparisons use a delay, the timed run may not.
    uint32_t escapeDelay = (data[0] & 0x80) != 0 ? 1 : 50;
    uint32_t timedDelay = (data[0] & 0x40) != 0 ? 0 : escapeDelay;
    uint8_t seed = data[1];
    const uint8_t* bytes = data + 2;
    size_t n = size - 2;

    std::vector<Decoded> whole =
        decode(family, escapeDelay, bytes, n, {terminal::keys::KeyDecoder::kCapacity});
    std::vector<Decoded> oneByOne = decode(family, escapeDelay, bytes, n, {1});
    std::vector<size_t> pieces;
    for (unsigned x = seed | 1u, k = 0; k < 7; ++k) {
        x = x * 1103515245u + 12345u;
        pieces.push_back(1 + (x >> 16) % 9);
    }
    std::vector<Decoded> uneven = decode(family, escapeDelay, bytes, n, pieces);
    if (!(whole == oneByOne)) {
        broken("byte-by-byte reads give other keys than one read", whole.size(), oneByOne.size());
    }
    if (!(whole == uneven)) {
        broken("uneven reads give other keys than one read", whole.size(), uneven.size());
    }

    // Time passing between the pieces: only no crash and nothing held at the end.
    terminal::keys::KeyDecoder timed(family, timedDelay);
    std::vector<Decoded> ignored;
    for (size_t at = 0; at < n;) {
        size_t take = 1 + bytes[at] % 5;
        take = take < n - at ? take : n - at;
        take = take < timed.room() ? take : timed.room();
        timed.push(bytes + at, take);
        at += take;
        uint32_t quiet = at < n ? (bytes[at - 1] & 0x0F) * 10u : 0;
        drain(timed, quiet, ignored);
    }
    finish(timed, ignored);
    return 0;
}

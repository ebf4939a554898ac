// Taking the key decoder's events as text, for readable failures: each test file says how it
// writes one event.
#pragma once

#include <cstdint>
#include <string>

#include "platform/terminal/KeyDecoder.h"

namespace unit {

struct Drain {
    std::string (*describe)(const terminal::keys::Event&);
    const char* between;  // between two events that `describe` wrote something for

    // Every event the decoder gives now, having waited `quietMs` of quiet for the undecided.
    std::string operator()(terminal::keys::KeyDecoder& d, uint32_t quietMs) const {
        std::string out;
        for (;;) {
            terminal::keys::Event e = d.next(quietMs);
            if (e.kind == terminal::keys::Event::None) {
                return out;
            }
            std::string one = describe(e);
            out += (out.empty() || one.empty() ? "" : between) + one;
        }
    }
};

}  // namespace unit

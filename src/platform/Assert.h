// The core's assertions: what a routine takes as given (a contract its callers keep, a state its
// own code never leaves), checked in the builds that look for faults. Part of Services.h, which
// includes it: the core sees it through that header.
#pragma once

// PCPAD_ASSERT(condition): where PCPAD_ASSERTIONS is defined (the sanitizer build, a Debug build:
// every test runs there), a condition that is false stops the program through the platform's
// assertionFailed. Elsewhere, and always on DOS, it compiles to nothing: the condition is never
// evaluated, so it must change nothing.
#if defined(PCPAD_ASSERTIONS) && !defined(PCPAD_DOS16)
#define PCPAD_ASSERT(condition)         \
    ((condition) ? static_cast<void>(0) \
                 : ::platform::assertionFailed(#condition, __FILE__, __LINE__))
#else
#define PCPAD_ASSERT(condition) static_cast<void>(sizeof(condition))
#endif

#if !defined(PCPAD_DOS16)
namespace platform {

// A check failed: `condition` as written, at `line` of `file`. The scripted platform makes it
// the failure of the test under way; the terminal gives the terminal back, says which, and
// aborts. Hosted platforms only: DOS compiles every check out.
[[noreturn]] void assertionFailed(const char* condition, const char* file, int line);

}  // namespace platform
#endif

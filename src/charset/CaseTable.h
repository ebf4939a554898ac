// The simple case mapping that a search of a UTF-8 text ignores case by, from the table of
// runs generated into CaseTable.cpp. DOS compiles none of it.
#pragma once

#include <stdint.h>

#include "platform/Services.h"  // PCPAD_UNICODE

#if defined(PCPAD_UNICODE)
namespace characters {

// The simple lower-case mapping of a code point (itself when it has none); ASCII as A..Z.
uint32_t foldCase(uint32_t codePoint);
// The code points whose foldCase is that of `codePoint`, itself among them: how many there are,
// of which the first `room` are put in `into`.
uint8_t caseVariants(uint32_t codePoint, uint32_t* into, uint8_t room);

}  // namespace characters
#endif

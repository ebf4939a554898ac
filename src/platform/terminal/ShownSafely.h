// Text from outside the program (paths, $HOME, error texts) made safe to write to a terminal
// outside the screen: no byte of it can start a control sequence there.
#pragma once

#include <stddef.h>

namespace terminal {

// Copies the `n` bytes of `text` into `into` (`room` bytes, at least 1, NUL-terminated), each
// byte a terminal could act on shown as an escape instead: \n, \r and \t, the other C0
// controls, DEL and the C1 controls as \ooo (ESC is \033), the backslash as \\. In a UTF-8
// locale every byte that is not part of a valid UTF-8 character is \ooo too; elsewhere the
// bytes 80h..9Fh are (the C1 controls of an 8-bit terminal), and the rest are left as they
// are. An escape that does not fit whole is left out, with all that follows. Returns the count
// written, the NUL not included. Async-signal-safe.
size_t shownSafely(const char* text, size_t n, bool utf8, char* into, size_t room);

}  // namespace terminal

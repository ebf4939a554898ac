// The terminal platform's printer: what must happen to a print outside the printer services.
#pragma once

namespace terminal {

// The part of a print still held for a printer that is a file goes to it. Before the editor
// waits for a key, and at its end.
void flushPrinter();

}  // namespace terminal

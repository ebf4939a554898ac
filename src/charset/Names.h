// File names between the prompts and the file system: where the system's names are UTF-8, a
// prompt shows and edits PC characters, and the file system gets their UTF-8.
#pragma once

#include <stdint.h>

// The PC characters that show the NUL-terminated `name` at a prompt, into `shown` (`size`
// bytes, the NUL among them; as many as `name` takes always do): a UTF-8 character the PC has
// becomes its byte, printable ASCII stays, and every other byte (a control, one that is not
// UTF-8, one of a character the PC lacks) stands for itself, shown as its PC glyph. False when
// `shown` is cut short.
bool nameToShown(const char* name, char* shown, uint16_t size);

// The name the file system gets for the PC characters `shown`: printable ASCII as it is, every
// other byte (01h..1Fh, 7Fh..FFh) as the UTF-8 of the glyph the prompt showed. False, with
// `name` untouched, when that does not fit in `size` bytes with its NUL. nameToShown gives
// `shown` back from it.
bool shownToName(const char* shown, char* name, uint16_t size);

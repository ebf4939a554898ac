// Recognises file names that DOS would take for one of its character devices.
#pragma once

namespace dos {

// True when the last part of `name` (after any drive and directories), up to its first dot and
// without trailing blanks, is PRN, CON, AUX, NUL, COM1..COM4 or LPT1..LPT3 in any case. DOS
// opens the device for such a name in every directory and with every extension, so a file
// written under it would go to the printer, the console or nowhere.
bool namesDevice(const char* name);

// True when `name` holds a wildcard (* or ?) anywhere: DOS would take it for every file it
// matches, and delete or rename them all.
bool holdsWildcard(const char* name);

// The names no file service is carried out on: a device's, or one with a wildcard.
inline bool refusedName(const char* name) { return namesDevice(name) || holdsWildcard(name); }

}  // namespace dos

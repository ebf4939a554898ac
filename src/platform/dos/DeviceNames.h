// Recognises file names that DOS would take for one of its character devices.
#pragma once

namespace dos {

// True when the last part of `name` (after any drive and directories), up to its first dot and
// without trailing blanks, is PRN, CON, AUX, NUL, COM1..COM4 or LPT1..LPT3 in any case. DOS
// opens the device for such a name in every directory and with every extension, so a file
// written under it would go to the printer, the console or nowhere.
bool namesDevice(const char* name);

}  // namespace dos

// Loading a file into the text: at start-up, and the steps that opening another one shares.
#pragma once

#include "charset/Translation.h"
#include "editor/Editor.h"

// Reads `name` into the text at start-up. A name that does not exist leaves the text alone; a
// file that exists but cannot be opened, a read failure or a file of 65,534 bytes or more ends
// the process with a message.
void loadFile(Editor& e, const char* name);
// Whether a file that could not be opened (the open answered `opened`) is there all the same,
// and why it could not be read: null when there is no file of that name.
const char* whyUnreadable(const char* name, platform::DosError opened);
// The text comes from `block` now; it is the file's as it was when `stamp` was taken.
void takeText(Editor& e, Offset length, FileForm form, const platform::FileStamp& stamp);

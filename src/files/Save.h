// Saving through a temporary file, keeping the previous version as the backup.
#pragma once

#include "editor/Editor.h"

void Exit(Editor& e, uint8_t scan);  // F7, and Ctrl-F7 (Save), Ctrl-F5 (CopyToFile)
inline void Save(Editor& e, uint8_t scan) { Exit(e, scan); }
inline void CopyToFile(Editor& e, uint8_t scan) { Exit(e, scan); }

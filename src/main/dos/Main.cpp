// The C++ entry that Crt0.S calls: the one Editor, kept static because the stack is small.
#include "app/Startup.h"

extern "C" [[noreturn]] void pcpadMain() {
    uint16_t count = 0;
    platform::commandTail(count);  // taken before DOS can reuse its place in the PSP
    static Editor editor;
    runEditor(editor);
}

// The yes-or-no question: what Abort, a replacement and a save over another program's change
// ask before they act.
#include "editor/Question.h"

bool askYesNo(const Editor& e, const char* question) {
    writePrompt(e.screen, question, e.screen.statusRow(), 0);
    return (platform::readKey().character | 0x20) == 'y';
}

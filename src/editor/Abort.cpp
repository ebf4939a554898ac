// Abort (F1) and NewFile (Ctrl-F2): the text given up once the user says so.
#include "editor/Abort.h"

#include "editor/Leaving.h"
#include "editor/Placement.h"
#include "editor/Question.h"
#include "editor/Redraw.h"

void Abort(Editor& e, uint8_t scan) {
    if (!askYesNo(e, "Lose Changes (Y/N)?")) {
        drawStatus(e);
        return;
    }
    if (scan == platform::kScanF1) {
        exitEditor(e);
    }
    e.mainName[0] = '\0';
    e.diskName[0] = '\0';
    e.diskStamp = platform::FileStamp{};
    e.text.length = 0;
    e.journal.clear();
    e.text.replaced();
    e.savedVersion = e.text.version;  // an empty new text is an unchanged one
    setForm(e, newTextForm());
    resetView(e);
    drawStatus(e);
}

// The emergency save: the text kept when the terminal goes away or the process is told to end.
#include "editor/Commands.h"
#include "files/FileCommands.h"

void KeepTextAndEnd(Editor& e, uint8_t) {
    const char* name = e.mainName[0] != '\0' ? e.mainName : "PCPAD";
    char keep[kDerivedNameSize];
    char temporary[kDerivedNameSize];
    if (derivedName(name, ".SAV", keep, sizeof keep) &&
        derivedName(name, ".$$$", temporary, sizeof temporary) &&
        writeTemporary(temporary, e.mainName[0] != '\0' ? e.mainName : nullptr, e.text.block, 0,
                       e.text.length)) {
        platform::deleteFile(keep);
        platform::renameFile(temporary, keep);
    }
    platform::endProcess(1);
}

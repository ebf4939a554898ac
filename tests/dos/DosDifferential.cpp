// Runs one key script on the scripted platform and on PCPAD.COM under DOSBox, and compares the
// two: the screen (characters, attributes, cursor), the exit code and every file left behind.
// Usage: dos_differential CASE WORK_FOLDER PCPAD.COM KEYFEED.COM RUN_DOSBOX
//        dos_differential --list
// The two runs' folders are kept when they differ, or always when PCPAD_KEEP_RUNS is set.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DosRun.h"
#include "app/Startup.h"
#include "platform/scripted/Scripted.h"

namespace fs = std::filesystem;

using dosrun::keyWords;
using dosrun::readBytes;
using dosrun::readScreen;
using dosrun::rowAttributes;
using dosrun::rowText;
using dosrun::ScreenRecord;
using dosrun::writeBytes;

namespace {

// ---- The cases ------------------------------------------------------------------------------

struct File {
    const char* name;
    std::string bytes;
    const char* attributes = "";  // on a floppy image: mattrib's flags, "+r" or "+h +s"
};

// What the comparison is: the same outcome on both platforms, or, where only DOS has the
// behaviour, a check of the DOS run alone.
enum class Kind { SameOnBoth, DosOnly };

struct Case {
    const char* name;
    const char* machine;  // DOSBox machine type
    const char* tail;     // what follows the program name on the command line
    std::vector<File> files;
    const char* keys;  // in the scripted platform's notation
    Kind kind = Kind::SameOnBoth;
    const char* before = "";  // put in front of the DOS command line (DOS-only cases)
    bool onFloppy = false;    // the files are on a FAT floppy image in drive A:, with attributes
};

std::string sampleText() {
    std::string t;
    const char* words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
    for (int i = 1; i <= 40; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "line %02d %s", i, words[i % 8]);
        t += line;
        if (i == 3) {
            t += "\tafter a tab\tand another";
        }
        if (i == 5) {
            t += " " + std::string(100, 'w') + " end";  // runs past the right edge
        }
        if (i == 7) {
            t += " lone\rCR, lone\nLF, high \xB0\xDB bytes";
        }
        t += "\r\n";
    }
    return t;
}

std::string largestText() {
    std::string t;
    while (t.size() + 64 <= 65533) {
        t += std::string(62, static_cast<char>('a' + t.size() / 64 % 26)) + "\r\n";
    }
    t += std::string(65533 - t.size(), 'z');
    return t;
}

// The files a wildcard would match on the floppy: saving as *.TXT once left only *.TXT and
// *.BAK there.
std::vector<File> wildcardVictims() {
    return {{"NOTES.TXT", "notes\r\n"},
            {"NOTES.BAK", "older notes\r\n"},
            {"LETTER.BAK", "letter\r\n"},
            {"REPORT.BAK", "report\r\n"}};
}

constexpr const char* kScrolls =
    "<23xDown><pause><Down><pause><2xDown><pause><23xUp><pause><Up><pause><2xUp><pause>"
    "<5xDown><End><Enter><pause><BS><pause><Home><Enter><pause><BS><pause><3xRight><Enter>"
    "<pause><Up><End><Del><pause><PgDn><pause><PgUp><pause><Down>x";

const std::vector<Case>& cases() {
    static const std::vector<Case> all = [] {
        const File t{"T.TXT", sampleText()};
        const File m{"M.TXT", "merged one\r\nmerged two\r\n"};
        const File a{"A.TXT", "first version\r\n"};
        // clang-format off
        std::vector<Case> c = {
            {"typing", "svga_s3", " NEW.TXT", {},
             "Hello<KpEnter><C-H><C-M><Enter><Tab>tabbed<Enter>abc<Left><Left><BS>X<Ins>YZ<Ins>"
             "<End><Enter><Enter>last<Up><Del><C-F7><Enter>more<Home><Del><C-BS>"},
            {"movement", "svga_s3", " T.TXT", {t},
             "<PgDn><Down><Down><End><Up><Up><Right><PgDn><C-PgDn><Up><Home><C-PgUp><3xDown>"
             "<10xRight><Down><Down><End><Down><Left>"},
            {"sideways", "svga_s3", " T.TXT", {t},
             "<4xDown><5xC-Right><pause><Down><Down><C-Left><60xRight>"},
            {"block_copy_paste", "svga_s3", " T.TXT", {t},
             "<Down><F4><Down><Down><Right><F5><C-PgDn><F6><F6><Up><F4><Down><Right><Right>"},
            {"block_cut_and_save", "svga_s3", " T.TXT", {t},
             "<F4><3xDown><F2><Down><F6><C-F7><Enter><F4><Right><F2>"},
            {"print_block", "svga_s3", " T.TXT", {t}, "<2xDown><F4><2xDown><End><F3>x"},
            {"search_shows_match", "svga_s3", " T.TXT", {t}, "<F8>GAMX<BS>MA<Enter>"},
            // The DOS line input echoes what is typed; a replacement of 65 characters after the
            // 16 of its prompt passes the end of the status row and scrolls the screen.
            {"long_replacement_text", "svga_s3", " T.TXT", {t},
             "<pause><S-F8>nowhere<Enter>"
             "01234567890123456789012345678901234567890123456789012345678901234<Enter>"},
            {"replace_and_save", "svga_s3", " T.TXT", {t},
             "<S-F8>line 1<Enter>LINE<Enter>y<C-F8>n<C-F8>Y<C-F8><Esc><C-F8><Left><C-F7><Enter>"},
            {"edit_save_with_backup_and_exit", "svga_s3", " A.TXT", {a}, "new <pause><F7><Enter>"},
            {"save_keeps_backup", "svga_s3", " A.TXT", {a},
             "new first line<Enter><C-F7><Enter>again <C-F7><Enter><Down>"},
            {"save_as_and_exit", "svga_s3", " A.TXT", {a},
             "changed <pause><F7><Up><End><5xBS>B.TXT<Del><Enter>"},
            {"merge", "svga_s3", " T.TXT", {t, m},
             "<Down><C-F6>M.TXT<Enter><Down><C-F6><5xBS>NOPE.TXT<Enter>x"},
            {"copy_block_to_file", "svga_s3", " T.TXT", {t},
             "<Down><F4><Down><Down><C-F5>BLK.TXT<Enter><Down>"},
            {"open_new_file", "svga_s3", " T.TXT", {t, m},
             "<Down><C-F1><5xBS>M.TXT<Enter><Down>x<C-F1><5xBS>NONE.TXT<Enter>"},
            // A file too big to open leaves the text and its name as they were.
            {"open_too_big_keeps_text", "svga_s3", " T.TXT", {t, m, {"BIG.TXT", std::string(65534, 'b')}},
             "<Down><End><C-F1><5xBS>BIG.TXT<Enter>x<C-F7><Enter><C-F1><5xBS>M.TXT<Enter>"},
            {"delete_and_undelete_lines", "svga_s3", " T.TXT", {t},
             "<Down><F9><F9><Down><F10><F10><3xDown><F9><C-F7><Enter>"},
            {"new_file_then_abort", "svga_s3", " T.TXT", {t}, "<C-F2>ytyped<F1>n<F1>y"},
            {"break_keeps_editing", "svga_s3", " A.TXT", {a}, "<break>ab<break><Enter>cd"},
            {"largest_file", "svga_s3", " BIG.TXT", {{"BIG.TXT", largestText()}},
             "<C-PgUp>z<Del><Del><C-PgDn><End>xyw<C-PgUp>q<F4><10xDown><F2><C-PgDn><F6>"
             "<C-F7><Enter>"},
            {"cga_block", "cga", " T.TXT", {t},
             "<Down><F4><Down><Down><Right><F5><C-PgDn><F6><Up><F4><Down><Right><Right>"},
            {"cga_search_and_save", "cga", " T.TXT", {t},
             "<F8>delta<Enter>x<C-F7><Enter><F8>theta<Enter>"},
            {"hercules_block", "hercules", " T.TXT", {t},
             "<Down><F4><Down><Down><Right><F5><C-PgDn><F6><Up><F4><Down><Right><Right>"},
            {"hercules_search_and_exit", "hercules", " T.TXT", {t},
             "<F8>delta<Enter>x<pause><F7><Enter>"},
            // The text rows moved by the BIOS's scroll (INT 10h 06h, 07h): one row and several
            // at the bottom and the top, the rows around a line split or joined, a page.
            {"scrolled_rows", "svga_s3", " T.TXT", {t}, kScrolls},
            {"cga_scrolled_rows", "cga", " T.TXT", {t}, kScrolls},
            {"vgaonly_typing", "vgaonly", " NEW.TXT", {},
             "Hello<Enter><Tab>tabbed<Enter><F7><Enter>"},
            // DOS refuses names of devices for the temporary file; each save beeps and asks again.
            {"device_names_refused", "svga_s3", " A.TXT", {a},
             "x<C-F7><5xBS>PRN.TXT<Enter><Esc><C-F7><7xBS>nul<Enter><Esc>"
             "<C-F7><3xBS>LPT1<Enter><Esc><C-F7><4xBS>COM1.DOC<Enter><Esc>"
             "<C-F7><8xBS>C:\\AUX<Enter><Esc><F4><C-F5>CON.X<Enter><Esc>",
             Kind::DosOnly},
            // The critical-error hook moves the cursor and hands on everything it received.
            {"critical_error_hook", "svga_s3", " A.TXT", {a}, "ab<critical>cd", Kind::DosOnly},
            // With 520 KB taken there is no room for the two 64 KiB blocks.
            {"not_enough_memory", "svga_s3", "", {}, "x", Kind::DosOnly, "LOADFIX -520 "},
            // Keys with the scan codes of a hosted platform's events, stuffed into the keyboard
            // buffer as macro programs do (INT 16h 05h): unbound keys, not a hang-up or resize.
            {"stuffed_event_scans", "svga_s3", " A.TXT", {a}, "ab<k00:FF>c<k00:FE>d<kE0:FF>",
             Kind::DosOnly},
            {"file_too_big", "svga_s3", " BIG.TXT", {{"BIG.TXT", std::string(65534, 'b')}}, "x",
             Kind::DosOnly},
            // A hidden system file is saved as any other (DOSBox 0.74 carries out no
            // attribute change, so that the attributes given back to it show only on the
            // scripted platform); a read-only one is refused: the prompt again, nothing renamed.
            {"hidden_file_saved", "svga_s3", " A:\\H.TXT", {{"H.TXT", "hidden\r\n", "+h +s"}},
             "x<C-F7><Enter>y<F7><Enter>", Kind::DosOnly, "", true},
            {"read_only_refused", "svga_s3", " A:\\R.TXT", {{"R.TXT", "kept\r\n", "+r"}},
             "x<F7><Enter><pause>", Kind::DosOnly, "", true},
            // Names that DOS cuts to 8.3: the file being saved would be its own temporary
            // file or its own backup.
            {"same_file_as_temporary", "svga_s3", " FILE.$$$X", {{"FILE.$$$", "precious\r\n"}},
             "x<F7><Enter><pause>", Kind::DosOnly},
            {"same_file_as_backup", "svga_s3", " FILE.BAKX", {{"FILE.BAK", "old version\r\n"}},
             "x<F7><Enter><pause>", Kind::DosOnly},
            {"long_name_saved_as_dos_sees_it", "svga_s3", " LONGFILENAME.TEXT",
             {{"LONGFILE.TEX", "long\r\n"}}, "x<F7><Enter>", Kind::DosOnly},
            // A name with a wildcard names every file it matches: no service takes one, so
            // each save beeps (Enter three times, as a user tries again) and nothing is touched.
            {"wildcard_names_refused", "svga_s3", " A:\\NOTES.TXT", wildcardVictims(),
             "x<C-F7><9xBS>*.TXT<Enter><Enter><Enter><Esc><C-F7><5xBS>A:\\NOTES.TX?<Enter>"
             "<Esc><pause>", Kind::DosOnly, "", true},
            {"wildcard_on_command_line", "svga_s3", " A:\\*.TXT", wildcardVictims(),
             "x<F7><Enter>", Kind::DosOnly, "", true},
            // Ctrl-F1 over a changed text keeps it first, and says where until the next key.
            {"open_new_keeps_changed_text", "svga_s3", " T.TXT", {t, m},
             "<Down>x<C-F1><5xBS>M.TXT<Enter>"},
            // Undo and redo of every kind of change, saved in the middle.
            {"undo_and_redo", "svga_s3", " T.TXT", {t},
             "<Down>abc<BS><Enter><F9><Down><F4><Down><F2><Up><F6><S-F8>gamma<Enter>GAMMA<Enter>y"
             "<Del><C-F10><C-F10><C-F10><C-F9><A-BS><C-F10><C-F9><C-F9><C-F7><Enter><C-F10>"
             "<C-F10><C-F10>"},
            {"undo_back_to_the_file", "svga_s3", " T.TXT", {t, m},
             "<3xDown>typed<Enter>more<F9><C-PgDn><F10><C-F6>M.TXT<Enter><Ins>over<20xC-F10>"
             "<C-F7><Enter><3xC-F9>"},
            {"position_and_go_to_line", "svga_s3", " T.TXT", {t},
             "<3xDown><End><C-F3>x<C-F4>30<Enter>y<C-F4>99<Enter><C-F3>"},
            // Every «a» from the cursor on, the count shown, then the undo of them all.
            {"replace_all", "svga_s3", " T.TXT", {t},
             "<Down><S-F9>A<Enter>4<Enter>y<pause><C-F7><Enter><C-F10><S-F9>e<Enter><Enter>y"},
            {"keys_screen", "svga_s3", " T.TXT", {t}, "<Down>x<S-F1>"},
            {"cga_keys_screen", "cga", " T.TXT", {t}, "<S-F1>x<S-F1>"},
            {"hercules_keys_screen", "hercules", " T.TXT", {t}, "<S-F1>"},
            // With memory for the text and the paste buffer but not for a journal, undo and
            // redo beep and editing goes on. (Under DOSBox, LOADFIX -420 to -460 leave just
            // that: -400 leaves room for the journal too, -480 not for the two blocks.)
            // (DOSBox's LOADFIX hands the program a tail of its own: the text is not empty.)
            {"undo_without_memory", "svga_s3", "", {}, "ab<C-F10>c<C-F9><A-BS>d<Enter>",
             Kind::DosOnly, "LOADFIX -440 "},
        };
        // clang-format on
        return c;
    }();
    return all;
}

const Case* findCase(const std::string& name) {
    for (const Case& c : cases()) {
        if (name == c.name) {
            return &c;
        }
    }
    return nullptr;
}

// ---- Files ----------------------------------------------------------------------------------

// What the runs leave that is not the editor's doing.
const std::set<std::string> kRunFiles = {"KEYS.BIN",   "SCREEN.DMP",  "CRIT.DMP",
                                         "PCPAD.COM",  "KEYFEED.COM", "dosbox.conf",
                                         "dosbox.log", ".home",       "FAT.IMG"};

// ---- The floppy image (mtools) ----------------------------------------------------------------

bool shell(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) {
            out.append(buffer, n);
        }
        pclose(p);
    }
    return out;
}

bool makeFloppy(const Case& c, const fs::path& folder) {
    std::string image = "'" + (folder / "FAT.IMG").string() + "'";
    bool ok = shell("mformat -C -f 1440 -i " + image + " ::");
    for (const File& f : c.files) {
        fs::path bytes = folder / ".file";
        writeBytes(bytes, f.bytes);
        ok = ok && shell("mcopy -i " + image + " '" + bytes.string() + "' ::/" + f.name);
        if (*f.attributes != '\0') {
            ok = ok && shell("mattrib -i " + image + " " + f.attributes + " ::/" + f.name);
        }
        fs::remove(bytes);
    }
    return ok;
}

// A file on the image: its bytes and its attributes as letters (A, H, R, S, in that order).
struct FloppyFile {
    std::string bytes;
    std::string attributes;
};

std::map<std::string, FloppyFile> floppyFiles(const fs::path& folder) {
    std::string image = "'" + (folder / "FAT.IMG").string() + "'";
    std::map<std::string, FloppyFile> files;
    std::string listing = output("mattrib -i " + image + " '::/*' 2>/dev/null");
    for (size_t at = 0; at < listing.size();) {
        size_t end = listing.find('\n', at);
        std::string line = listing.substr(at, end - at);
        at = end == std::string::npos ? listing.size() : end + 1;
        size_t name = line.find("::/");
        if (name == std::string::npos) {
            continue;
        }
        FloppyFile f;
        for (char letter : std::string("AHRS")) {
            if (line.substr(0, name).find(letter) != std::string::npos) {
                f.attributes += letter;
            }
        }
        std::string n = line.substr(name + 3);
        f.bytes = output("mtype -i " + image + " '::/" + n + "'");
        files[n] = f;
    }
    return files;
}

std::map<std::string, std::string> editorFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (kRunFiles.count(name) == 0) {
            files[name] = entry.is_regular_file() ? readBytes(entry.path()) : "<not a file>";
        }
    }
    return files;
}

void prepareFolder(const Case& c, const fs::path& folder) {
    fs::create_directories(folder);
    if (c.onFloppy) {
        return;
    }
    for (const File& f : c.files) {
        writeBytes(folder / f.name, f.bytes);
    }
}

// ---- The scripted run -----------------------------------------------------------------------

scripted::Machine machineOf(const Case& c) {
    scripted::Machine m;
    std::string type = c.machine;
    if (type == "cga") {
        m.egaAnswers = false;
    } else if (type == "hercules") {
        m.egaAnswers = false;
        m.crtPort = 0x3B4;
    }
    m.commandTail = c.tail;
    m.renamesOver = false;  // DOS renames only to a free name: a save takes DOS's order
    return m;
}

// Runs the case in `folder` and records the screen there as the key feeder would. Cells the
// editor never stored show what the mode set left: blanks in attribute 07h.
void runScripted(const Case& c, const fs::path& folder) {
    fs::path previous = fs::current_path();
    fs::current_path(folder);
    scripted::prepare(machineOf(c), scripted::parseKeys(c.keys));
    auto editor = std::make_unique<Editor>();
    Editor& e = *editor;
    scripted::RunEnd end = scripted::run([&e] { runEditor(e); });
    std::string dump = "PCSD";
    dump += static_cast<char>(scripted::screenColumns());
    dump += static_cast<char>(scripted::screenRows());
    dump += static_cast<char>(scripted::hardwareCursor().column);
    dump += static_cast<char>(scripted::hardwareCursor().row);
    dump += static_cast<char>(end.processEnded ? end.exitCode : 0xEE);
    dump += '\0';
    for (unsigned r = 0; r < scripted::screenRows(); ++r) {
        for (unsigned col = 0; col < scripted::screenColumns(); ++col) {
            scripted::Cell cell = scripted::cell(r, col);
            bool stored = cell.character != 0 || cell.attribute != 0;
            dump += static_cast<char>(stored ? cell.character : ' ');
            dump += static_cast<char>(stored ? cell.attribute : 0x07);
        }
    }
    if (!scripted::printed().empty()) {
        writeBytes("PRINTER.OUT", scripted::printed());
    }
    writeBytes("SCREEN.DMP", dump);
    fs::current_path(previous);
}

// ---- The DOS run ----------------------------------------------------------------------------

bool runDos(const Case& c, const fs::path& folder, const char* pcpad, const char* feeder,
            const char* runner) {
    writeBytes(folder / "KEYS.BIN", keyWords(c.keys));
    fs::copy_file(pcpad, folder / "PCPAD.COM", fs::copy_options::overwrite_existing);
    fs::copy_file(feeder, folder / "KEYFEED.COM", fs::copy_options::overwrite_existing);
    if (c.onFloppy && !makeFloppy(c, folder)) {
        std::printf("the floppy image could not be made (mtools)\n");
        return false;
    }
    std::string command = std::string("'") + runner + "' '" + folder.string() + "' " + c.machine +
                          (c.onFloppy ? " 'imgmount a FAT.IMG -t floppy'" : "") +
                          " 'KEYFEED KEYS.BIN' '" + c.before + "PCPAD.COM" + c.tail + "'";
    return std::system(command.c_str()) == 0;
}

// ---- Comparing ------------------------------------------------------------------------------

bool sameScreens(const ScreenRecord& host, const ScreenRecord& dos) {
    bool same = true;
    if (host.columns != dos.columns || host.rows != dos.rows) {
        std::printf("geometry: scripted %ux%u, DOS %ux%u\n", host.columns, host.rows, dos.columns,
                    dos.rows);
        return false;
    }
    if (host.cursorRow != dos.cursorRow || host.cursorColumn != dos.cursorColumn) {
        std::printf("cursor: scripted %u,%u, DOS %u,%u\n", host.cursorRow, host.cursorColumn,
                    dos.cursorRow, dos.cursorColumn);
        same = false;
    }
    if (host.exitCode != dos.exitCode) {
        std::printf("exit code: scripted %02Xh, DOS %02Xh\n", host.exitCode, dos.exitCode);
        same = false;
    }
    for (unsigned r = 0; r < host.rows; ++r) {
        if (rowText(host, r) != rowText(dos, r) ||
            rowAttributes(host, r) != rowAttributes(dos, r) ||
            host.cells.compare(2 * r * host.columns, 2 * host.columns, dos.cells,
                               2 * r * dos.columns, 2 * dos.columns) != 0) {
            std::printf(
                "row %u differs\n  scripted |%s|\n  DOS      |%s|\n  scripted %s\n  DOS      %s\n",
                r, rowText(host, r).c_str(), rowText(dos, r).c_str(),
                rowAttributes(host, r).c_str(), rowAttributes(dos, r).c_str());
            same = false;
        }
    }
    return same;
}

bool sameFiles(const fs::path& hostFolder, const fs::path& dosFolder) {
    std::map<std::string, std::string> host = editorFiles(hostFolder);
    std::map<std::string, std::string> dos = editorFiles(dosFolder);
    bool same = true;
    for (const auto& [name, bytes] : host) {
        auto found = dos.find(name);
        if (found == dos.end()) {
            std::printf("file %s: only after the scripted run\n", name.c_str());
            same = false;
        } else if (found->second != bytes) {
            std::printf("file %s: %zu bytes after the scripted run, %zu different ones on DOS\n",
                        name.c_str(), bytes.size(), found->second.size());
            same = false;
        }
    }
    for (const auto& [name, bytes] : dos) {
        if (host.count(name) == 0) {
            std::printf("file %s: only after the DOS run\n", name.c_str());
            same = false;
        }
    }
    return same;
}

// ---- Checks of behaviour that only DOS has ----------------------------------------------------

bool rowStartsWith(const ScreenRecord& s, unsigned r, const std::string& text) {
    return rowText(s, r).compare(0, text.size(), text) == 0;
}

// The victims are all there, each with its own bytes, and nothing else is.
bool victimsIntact(const std::map<std::string, FloppyFile>& floppy) {
    std::vector<File> victims = wildcardVictims();
    if (floppy.size() != victims.size()) {
        return false;
    }
    for (const File& f : victims) {
        auto found = floppy.find(f.name);
        if (found == floppy.end() || found->second.bytes != f.bytes) {
            return false;
        }
    }
    return true;
}

bool checkDosOnly(const Case& c, const fs::path& folder, const ScreenRecord& dos) {
    std::map<std::string, std::string> files = editorFiles(folder);
    std::string name = c.name;
    bool ok = true;
    auto expect = [&ok](bool condition, const char* what) {
        if (!condition) {
            std::printf("not so: %s\n", what);
            ok = false;
        }
    };
    if (name == "device_names_refused") {
        expect(files.size() == 1 && files.count("A.TXT") == 1, "only A.TXT is left in the folder");
        expect(files["A.TXT"] == "first version\r\n", "A.TXT is unchanged");
        expect(dos.exitCode == 0xEE, "the editor was still running when the keys ran out");
        expect(rowStartsWith(dos, 24, "F1ABORT F2CUT"), "the status line is back");
        expect(rowStartsWith(dos, 0, "xfirst version"), "the text is on the screen");
    } else if (name == "critical_error_hook") {
        std::string record = readBytes(folder / "CRIT.DMP");
        expect(record.size() == 30 && record.compare(0, 4, "PC24") == 0,
               "the handler found at start-up was reached");
        if (record.size() == 30) {
            auto word = [&record](size_t i) {
                return static_cast<unsigned>(static_cast<uint8_t>(record[4 + 2 * i]) |
                                             static_cast<uint8_t>(record[5 + 2 * i]) << 8);
            };
            const unsigned raised[] = {0x0102, 0x9ABC, 0xDEF0, 0x1357, 0x5678,
                                       0x0002, 0x1234, 0x2468, 0x3579};
            for (size_t i = 0; i < 9; ++i) {
                if (word(i) != raised[i]) {
                    std::printf("register %zu: %04X reached the old handler, %04X was raised\n", i,
                                word(i), raised[i]);
                    ok = false;
                }
            }
            expect((word(9) & 0x0FFF) == 0x08D7, "the flags reached it unchanged");
            expect(word(10) == word(11) - 6, "the stack held only the interrupt's own frame");
            expect(word(12) == 0, "the hardware cursor stood at the top-left corner");
        }
        expect(files["A.TXT"] == "first version\r\n", "A.TXT is unchanged");
        expect(dos.exitCode == 0xEE, "the editor was still running when the keys ran out");
        expect(rowStartsWith(dos, 0, "abcdfirst version"), "the keys after it were typed");
        expect(rowStartsWith(dos, 24, "F1ABORT F2CUT"), "the status line is drawn");
    } else if (name == "not_enough_memory") {
        expect(rowStartsWith(dos, 0, "Not enough memory"),
               "the message stands at the top-left corner");
        expect(dos.exitCode == 1, "the process ended with exit code 1");
        expect(files.empty(), "no file was written");
    } else if (name == "stuffed_event_scans") {
        expect(dos.exitCode == 0xEE, "the editor was still running when the keys ran out");
        expect(rowStartsWith(dos, 0, "abcdfirst version"), "the keys around them were typed");
        expect(files.size() == 1 && files["A.TXT"] == "first version\r\n", "no file was written");
    } else if (name == "file_too_big") {
        expect(rowStartsWith(dos, 0, "File too big"), "the message stands at the top-left corner");
        expect(dos.exitCode == 1, "the process ended with exit code 1");
        expect(files.size() == 1, "no file was written");
    } else if (name == "hidden_file_saved") {
        std::map<std::string, FloppyFile> floppy = floppyFiles(folder);
        expect(floppy.size() == 2, "H.TXT and H.BAK are on the floppy");
        expect(floppy["H.TXT"].bytes == "xyhidden\r\n", "H.TXT holds the text saved last");
        expect(floppy["H.BAK"].bytes == "xhidden\r\n", "H.BAK holds the version before");
        expect(dos.exitCode == 0, "the editor ended after F7");
    } else if (name == "read_only_refused") {
        std::map<std::string, FloppyFile> floppy = floppyFiles(folder);
        expect(floppy.size() == 1, "only R.TXT is on the floppy: nothing renamed or made");
        expect(floppy["R.TXT"].bytes == "kept\r\n", "R.TXT is unchanged");
        expect(floppy["R.TXT"].attributes.find('R') != std::string::npos, "R.TXT is read-only");
        expect(dos.exitCode == 0xEE, "the editor was still running when the keys ran out");
        expect(rowStartsWith(dos, 24, "E-Save as: A:\\R.TXT"), "the prompt is shown again");
    } else if (name == "same_file_as_temporary" || name == "same_file_as_backup") {
        bool temporary = name == "same_file_as_temporary";
        const char* kept = temporary ? "FILE.$$$" : "FILE.BAK";
        expect(files.size() == 1 && files.count(kept) == 1, "only the one file is left");
        expect(files[kept] == (temporary ? "precious\r\n" : "old version\r\n"), "it is unchanged");
        expect(dos.exitCode == 0xEE, "the editor was still running when the keys ran out");
        expect(rowStartsWith(dos, 24, "E-Save as: FILE."), "the prompt is shown again");
    } else if (name == "wildcard_names_refused") {
        expect(victimsIntact(floppyFiles(folder)), "every file on the floppy is as it was");
        expect(dos.exitCode == 0xEE, "the editor was still running when the keys ran out");
        expect(rowStartsWith(dos, 24, "F1ABORT F2CUT"), "the status line is back");
        expect(rowStartsWith(dos, 0, "xnotes"), "the text is on the screen");
    } else if (name == "wildcard_on_command_line") {
        expect(victimsIntact(floppyFiles(folder)), "every file on the floppy is as it was");
        expect(rowStartsWith(dos, 0, "Read error"), "the message stands at the top-left corner");
        expect(dos.exitCode == 1, "the process ended with exit code 1");
    } else if (name == "undo_without_memory") {
        expect(dos.exitCode == 0xEE, "the editor was still running when the keys ran out");
        expect(rowStartsWith(dos, 0, "abcd "), "nothing was undone, the keys after it were typed");
        expect(rowStartsWith(dos, 24, "F1ABORT F2CUT"), "the status line is drawn");
    } else if (name == "long_name_saved_as_dos_sees_it") {
        expect(files.size() == 2, "LONGFILE.TEX and LONGFILE.BAK are left");
        expect(files["LONGFILE.TEX"] == "xlong\r\n", "the file holds the new text");
        expect(files["LONGFILE.BAK"] == "long\r\n", "the backup holds the old text");
        expect(dos.exitCode == 0, "the editor ended after F7");
    }
    if (!ok) {
        for (unsigned r = 0; r < dos.rows; ++r) {
            std::printf("  |%s|\n", rowText(dos, r).c_str());
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const Case& c : cases()) {
            std::printf("%s\n", c.name);
        }
        return 0;
    }
    if (argc != 6) {
        std::fprintf(stderr,
                     "usage: dos_differential CASE WORK_FOLDER PCPAD.COM KEYFEED.COM RUN_DOSBOX\n");
        return 2;
    }
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    const Case* c = findCase(argv[1]);
    if (c == nullptr) {
        std::fprintf(stderr, "no case %s\n", argv[1]);
        return 2;
    }
    fs::path work = fs::absolute(argv[2]) / c->name;
    fs::remove_all(work);
    fs::path hostFolder = work / "scripted";
    fs::path dosFolder = work / "dos";
    prepareFolder(*c, dosFolder);
    if (!runDos(*c, dosFolder, argv[3], argv[4], argv[5])) {
        return 1;
    }
    ScreenRecord dos;
    if (!readScreen(dosFolder / "SCREEN.DMP", dos)) {
        std::printf("the DOS run left no screen record (see %s)\n", dosFolder.c_str());
        return 1;
    }
    bool ok = true;
    if (c->kind == Kind::DosOnly) {
        ok = checkDosOnly(*c, dosFolder, dos);
    } else {
        prepareFolder(*c, hostFolder);
        runScripted(*c, hostFolder);
        ScreenRecord host;
        readScreen(hostFolder / "SCREEN.DMP", host);
        ok = sameScreens(host, dos);
        ok = sameFiles(hostFolder, dosFolder) && ok;
    }
    if (ok && std::getenv("PCPAD_KEEP_RUNS") == nullptr) {
        fs::remove_all(work);
        return 0;
    }
    std::printf("the runs are kept in %s\n", work.c_str());
    return ok ? 0 : 1;
}

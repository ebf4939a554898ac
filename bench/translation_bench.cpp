// Loading and saving a text of 64,000 bytes of short lines, through the editor's own file
// routines: once from a CR LF file with translation off (as --exact, and as before files were
// translated), and once from the same text as an LF file, translated both ways. Prints the
// medians and the ratio LF / CR LF.
// Usage: translation_bench [FOLDER] [ROUNDS]   (FOLDER defaults to /dev/shm, else .)
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/TextFile.h"
#include "platform/terminal/TerminalPlatform.h"

namespace {

double nowUs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Lines of 5..30 characters, each with its own tag, CR LF after each, 64,000 bytes in all.
std::string crLfText() {
    std::string text;
    unsigned seed = 18;
    for (int line = 1; text.size() < 64000; ++line) {
        seed = seed * 1103515245u + 12345u;
        std::string row = "L" + std::to_string(line) + " ";
        row.append(5 + (seed >> 16) % 26 - std::min<size_t>(row.size(), 5), 'x');
        text += row + "\r\n";
    }
    text.resize(64000 - 2);
    return text + "\r\n";
}

std::string withoutCr(const std::string& text) {
    std::string lf;
    for (char c : text) {
        if (c != '\r') {
            lf += c;
        }
    }
    return lf;
}

void writeWhole(const std::string& name, const std::string& bytes) {
    FILE* f = fopen(name.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

struct Figures {
    std::vector<double> load;
    std::vector<double> save;
};

// One round: the file read into the block, then written to a temporary file, synced, closed
// and renamed over the file, as a save does.
bool round(const std::string& name, platform::Segment block, Figures& figures) {
    double start = nowUs();
    Offset length = 0;
    FileForm form;
    if (readTextFile(name.c_str(), block, length, form) != FileRead::Read) {
        return false;
    }
    double loaded = nowUs();
    std::string temporary = name + ".tmp";
    platform::FileHandle file = 0;
    if (platform::createFile(temporary.c_str(), name.c_str(), file) != platform::kOk ||
        !writeTextBytes(file, block, 0, length, form) || platform::closeFile(file) != 0) {
        return false;
    }
    platform::deleteFile(name.c_str());
    if (platform::renameFile(temporary.c_str(), name.c_str()) != platform::kOk) {
        return false;
    }
    double saved = nowUs();
    figures.load.push_back(loaded - start);
    figures.save.push_back(saved - loaded);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : ".";
    int rounds = argc > 2 ? atoi(argv[2]) : 200;
    platform::Segment block = 0;
    if (platform::allocateBlock(0x1000, block) != platform::kOk) {
        return 1;
    }
    std::string text = crLfText();
    std::string crLf = folder + "/pcpad-bench-crlf.txt";
    std::string lf = folder + "/pcpad-bench-lf.txt";
    writeWhole(crLf, text);
    writeWhole(lf, withoutCr(text));
    Figures crLfFigures;
    Figures lfFigures;
    for (int i = 0; i < rounds; ++i) {
        terminal::setExact(true);
        bool exact = round(crLf, block, crLfFigures);
        terminal::setExact(false);
        if (!exact || !round(lf, block, lfFigures)) {
            fprintf(stderr, "translation_bench: a load or save failed in %s\n", folder.c_str());
            return 1;
        }
    }
    double crLfTotal = median(crLfFigures.load) + median(crLfFigures.save);
    double lfTotal = median(lfFigures.load) + median(lfFigures.save);
    printf("text: %zu bytes as CR LF, %zu as LF; %d rounds in %s (medians, microseconds)\n",
           text.size(), withoutCr(text).size(), rounds, folder.c_str());
    printf("CR LF: load %8.1f  save %8.1f  total %8.1f\n", median(crLfFigures.load),
           median(crLfFigures.save), crLfTotal);
    printf("LF:    load %8.1f  save %8.1f  total %8.1f\n", median(lfFigures.load),
           median(lfFigures.save), lfTotal);
    double ratio = lfTotal / crLfTotal;
    printf("LF / CR LF: %.2f (target at most 2): %s\n", ratio, ratio <= 2.0 ? "met" : "MISSED");
    unlink(crLf.c_str());
    unlink(lf.c_str());
    return ratio <= 2.0 ? 0 : 2;
}

// Loading and saving a text of 64,000 bytes of short lines, through the editor's own file
// routines: once from a CR LF file with translation off (as --exact, and as before files were
// translated), and once from the same text as an LF file, translated both ways; then a text of
// the same size with PC characters above 7Fh in every line, as a CR LF file of PC bytes and as
// the LF file of UTF-8 a Linux system holds. Prints the medians and the ratios to CR LF.
// Usage: translation_bench [FOLDER] [ROUNDS]   (FOLDER defaults to /dev/shm, else .)
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "charset/Cp437.h"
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

// The same lines with every twentieth letter one of the PC's accents, shades or box lines (about
// one byte in thirty, as in a text of a language with accents).
std::string pcCharactersText() {
    const unsigned char pc[] = {0x82, 0x8A, 0x85, 0x81, 0xB0, 0xC4, 0xB3, 0xE1};
    std::string text = crLfText();
    size_t letters = 0;
    for (char& c : text) {
        if (c == 'x' && ++letters % 20 == 0) {
            c = static_cast<char>(pc[letters / 20 % sizeof pc]);
        }
    }
    return text;
}

// The UTF-8 of each PC byte above 7Fh.
std::string asUtf8(const std::string& text) {
    std::string out;
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
            continue;
        }
        uint8_t utf8[3];
        out.append(reinterpret_cast<char*>(utf8), cp437::glyphUtf8(b, utf8));
    }
    return out;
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
    platform::DosError answer = platform::kOk;
    if (readTextFile(name.c_str(), block, length, form, answer) != FileRead::Read) {
        return false;
    }
    double loaded = nowUs();
    std::string temporary = name + ".tmp";
    platform::FileHandle file = 0;
    if (platform::createFile(temporary.c_str(), name.c_str(), file) != platform::kOk ||
        !writeTextBytes(file, block, 0, length, form) ||
        platform::closeFile(file) != platform::kOk) {
        return false;
    }
    (void)platform::deleteFile(name.c_str());  // the rename below fails where it stays
    if (platform::renameFile(temporary.c_str(), name.c_str()) != platform::kOk) {
        return false;
    }
    double saved = nowUs();
    figures.load.push_back(loaded - start);
    figures.save.push_back(saved - loaded);
    return true;
}

// The medians of `rounds` rounds of each file, the first exact and the second translated.
bool measure(const std::string& exactName, const std::string& translatedName, int rounds,
             platform::Segment block, double& exactTotal, double& translatedTotal,
             const char* label) {
    Figures exactFigures;
    Figures translatedFigures;
    for (int i = 0; i < rounds; ++i) {
        terminal::setExact(true);
        bool exact = round(exactName, block, exactFigures);
        terminal::setExact(false);
        if (!exact || !round(translatedName, block, translatedFigures)) {
            fprintf(stderr, "translation_bench: a load or save failed: %s\n",
                    translatedName.c_str());
            return false;
        }
    }
    exactTotal = median(exactFigures.load) + median(exactFigures.save);
    translatedTotal = median(translatedFigures.load) + median(translatedFigures.save);
    printf("CR LF: load %8.1f  save %8.1f  total %8.1f\n", median(exactFigures.load),
           median(exactFigures.save), exactTotal);
    printf("%-6s load %8.1f  save %8.1f  total %8.1f\n", label, median(translatedFigures.load),
           median(translatedFigures.save), translatedTotal);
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
    std::string pcText = pcCharactersText();
    // A UTF-8 text holds its file's bytes, each LF as CR LF: the lines with PC characters are
    // cut to what fits so.
    pcText = pcText.substr(0, pcText.rfind("\r\n", 58000) + 2);
    std::string crLf = folder + "/pcpad-bench-crlf.txt";
    std::string lf = folder + "/pcpad-bench-lf.txt";
    std::string pcCrLf = folder + "/pcpad-bench-pc.txt";
    std::string utf8 = folder + "/pcpad-bench-utf8.txt";
    writeWhole(crLf, text);
    writeWhole(lf, withoutCr(text));
    writeWhole(pcCrLf, pcText);
    writeWhole(utf8, asUtf8(withoutCr(pcText)));
    printf("text: %zu bytes as CR LF, %zu as LF; %d rounds in %s (medians, microseconds)\n",
           text.size(), withoutCr(text).size(), rounds, folder.c_str());
    double crLfTotal = 0;
    double lfTotal = 0;
    double pcTotal = 0;
    double utf8Total = 0;
    if (!measure(crLf, lf, rounds, block, crLfTotal, lfTotal, "LF:")) {
        return 1;
    }
    size_t above = 0;
    for (char c : pcText) {
        above += static_cast<unsigned char>(c) >= 0x80 ? 1 : 0;
    }
    printf(
        "text with PC characters: %zu bytes as CR LF (%zu of them above 7Fh), %zu as LF and "
        "UTF-8\n",
        pcText.size(), above, asUtf8(withoutCr(pcText)).size());
    if (!measure(pcCrLf, utf8, rounds, block, pcTotal, utf8Total, "UTF-8:")) {
        return 1;
    }
    double ratio = lfTotal / crLfTotal;
    double utf8Ratio = utf8Total / pcTotal;
    printf("LF / CR LF: %.2f (target at most 2): %s\n", ratio, ratio <= 2.0 ? "met" : "MISSED");
    printf("UTF-8 / CR LF: %.2f (target at most 2): %s\n", utf8Ratio,
           utf8Ratio <= 2.0 ? "met" : "MISSED");
    for (const std::string& name : {crLf, lf, pcCrLf, utf8}) {
        unlink(name.c_str());
    }
    return ratio <= 2.0 && utf8Ratio <= 2.0 ? 0 : 2;
}

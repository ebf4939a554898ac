// The names of files: comparing them, the names derived from a file's (its temporary file, its
// backup, its rescues), and the name and stamp of the file the text is on disk as.
#include "files/FileNames.h"

#include "charset/Ascii.h"
namespace {

// The first byte of a character: names on a hosted system are UTF-8, DOS's are PC bytes.
bool startsCharacter(char c) {
#if defined(PCPAD_DOS16)
    (void)c;
    return true;
#else
    return (static_cast<uint8_t>(c) & 0xC0) != 0x80;
#endif
}

}  // namespace

NameParts namePartsOf(const char* name) {
    NameParts parts;
    for (uint16_t i = 0; name[i] != '\0'; ++i) {
        if (platform::separatesPath(name[i])) {
            parts.own = static_cast<uint16_t>(i + 1);
        }
    }
    parts.stemEnd = parts.own;
    while (name[parts.stemEnd] == '.') {
        ++parts.stemEnd;
    }
    while (name[parts.stemEnd] != '\0' && name[parts.stemEnd] != '.') {
        ++parts.stemEnd;
    }
    return parts;
}

bool derivedName(const char* name, const char* extension, char* into, uint16_t size,
                 uint16_t longest) {
    // Only the file's own name counts: a dot in a folder's name, or the leading dots of a
    // hidden file's name, would put the derived file elsewhere or share it between files.
    NameParts parts = namePartsOf(name);
    uint16_t part = parts.own;
    uint16_t n = parts.stemEnd;
    uint16_t extensionLength = textLength(extension);
    into[0] = '\0';
    if (static_cast<uint32_t>(n - part) + extensionLength > longest) {
        if (extensionLength >= longest) {
            return false;
        }
        n = static_cast<uint16_t>(part + longest - extensionLength);
        while (n > part && !startsCharacter(name[n])) {
            --n;
        }
    }
    if (static_cast<uint32_t>(n) + extensionLength + 1 > size) {
        return false;
    }
    for (uint16_t i = 0; i < n; ++i) {
        into[i] = name[i];
    }
    for (uint16_t i = 0; i <= extensionLength; ++i) {
        into[n + i] = extension[i];
    }
    return true;
}

void rememberName(Editor& e, const char* name) {
    uint16_t i = 0;
    for (; name[i] != '\0' && i + 1 < kNameSize; ++i) {
        e.diskName[i] = name[i];
    }
    e.diskName[i] = '\0';
}

void textIsOnDisk(Editor& e, const platform::FileStamp& stamp) {
    e.diskStamp = stamp;
    e.savedVersion = e.text.version;
}

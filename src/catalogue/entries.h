#pragma once
// The catalogue of the open archive: one entry per member, in archive order,
// in a doubly linked list walked by a single cursor.
#include <cstdint>
#include <string>

constexpr uint8_t kMarkedChar = 0x10;    // "►"
constexpr uint8_t kUnmarkedChar = 0xFF;  // shown as a blank

struct ArchiveEntry {
    const char* name;  // whole member file name, NUL-terminated; empty for a directory entry
    const char* dirPath;  // directory components joined by '\', no trailing '\'; "" for none
    ArchiveEntry* next;
    ArchiveEntry* prev;
    // Where the member's header starts in the archive: with the path, the
    // member's identity for our archiver, which tells apart members whose
    // paths are the same.
    uint64_t position;
    uint32_t originalSize;
    int32_t index;  // 32-bit: archives of more than 32,767 members list whole
    uint16_t crc;
    uint16_t date;  // DOS date
    uint16_t time;  // DOS time
    uint8_t markChar;
    char method[6];
};
// Ordered widest first, so that the header position costs no memory: the
// record stays 64 bytes, one cache line.
static_assert(sizeof(ArchiveEntry) <= 64);

struct CatalogueState {
    ArchiveEntry* firstEntry;
    ArchiveEntry* currentEntry;
    int32_t lastIndex;
    int32_t currentIndex;
};

extern CatalogueState catalogue;

void seekEntry(int32_t target);
void freeEntries();
// The member's path as the archiver and viewer get it: dirPath '\' name.
std::string memberPath(const ArchiveEntry* entry);
inline bool isMarked(const ArchiveEntry* entry) { return entry->markChar == kMarkedChar; }

#include "catalogue/entries.h"

#include <cstdlib>

#include "catalogue/memberpath.h"

CatalogueState catalogue;

void seekEntry(int32_t target) {
    ArchiveEntry* entry = catalogue.currentEntry;
    if (!entry) return;
    if (entry->index > target) {
        while (entry->index > target && entry->prev) entry = entry->prev;
    } else {
        while (entry->index < target && entry->next) entry = entry->next;
    }
    catalogue.currentEntry = entry;
}

void freeEntries() {
    ArchiveEntry* entry = catalogue.firstEntry;
    while (entry) {
        ArchiveEntry* next = entry->next;
        std::free(entry);
        entry = next;
    }
    catalogue.firstEntry = nullptr;
    catalogue.currentEntry = nullptr;
}

// A directory entry keeps the separator after its directory, which tells it
// from a file of the directory's name.
std::string memberPath(const ArchiveEntry* entry) {
    std::string path = joinMemberPath(entry->dirPath, entry->name);
    if (!entry->name[0] && entry->dirPath[0]) path += '\\';
    return path;
}

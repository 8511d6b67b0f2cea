#include "catalogue/entries.h"

#include <cstdlib>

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

std::string memberPath(const ArchiveEntry* entry) {
    std::string path;
    if (entry->dirPath[0]) {
        path = entry->dirPath;
        path += '\\';
    }
    path += entry->name;
    return path;
}

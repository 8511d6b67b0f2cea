#include "support/fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catalogue/entries.h"

namespace {

ArchiveEntry* allocateEntry(const EntrySpec& wanted) {
    const size_t nameBytes = wanted.name.size() + 1;
    const size_t dirBytes = wanted.dirPath.size() + 1;
    auto* block = static_cast<char*>(std::malloc(sizeof(ArchiveEntry) + nameBytes + dirBytes));
    if (!block) std::abort();
    auto* entry = reinterpret_cast<ArchiveEntry*>(block);
    std::memset(entry, 0, sizeof *entry);
    char* name = block + sizeof(ArchiveEntry);
    char* dir = name + nameBytes;
    std::memcpy(name, wanted.name.c_str(), nameBytes);
    std::memcpy(dir, wanted.dirPath.c_str(), dirBytes);
    entry->name = name;
    entry->dirPath = dir;
    entry->originalSize = wanted.originalSize;
    entry->date = wanted.date;
    entry->time = wanted.time;
    entry->crc = wanted.crc;
    std::snprintf(entry->method, sizeof entry->method, "%s", wanted.method.c_str());
    entry->markChar = wanted.marked ? kMarkedChar : kUnmarkedChar;
    return entry;
}

}  // namespace

void makeEntriesFrom(const std::vector<EntrySpec>& entries) {
    freeEntries();
    ArchiveEntry* previous = nullptr;
    int32_t index = 0;
    for (const EntrySpec& wanted : entries) {
        ArchiveEntry* entry = allocateEntry(wanted);
        entry->position = wanted.position ? wanted.position : uint64_t(index) * 100;
        entry->index = index++;
        entry->prev = previous;
        if (previous)
            previous->next = entry;
        else
            catalogue.firstEntry = entry;
        previous = entry;
    }
    catalogue.currentEntry = catalogue.firstEntry;
    catalogue.lastIndex = index - 1;
    catalogue.currentIndex = 0;
}

void makeEntries(const std::vector<std::string>& names) {
    std::vector<EntrySpec> entries;
    for (const std::string& name : names) {
        EntrySpec wanted;
        wanted.name = name;
        entries.push_back(wanted);
    }
    makeEntriesFrom(entries);
}

void makeNumberedEntries(int count) {
    std::vector<std::string> names;
    char name[24];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "FILE%04d.DAT", i);
        names.push_back(name);
    }
    makeEntries(names);
}

ArchiveEntry* entryAt(int32_t index) {
    ArchiveEntry* entry = catalogue.firstEntry;
    while (entry && entry->index != index) entry = entry->next;
    return entry;
}

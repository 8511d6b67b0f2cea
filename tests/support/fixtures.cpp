#include "support/fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catalogue/entries.h"

namespace {

ArchiveEntry* allocateEntry(const EntrySpec& spec) {
    const size_t nameBytes = spec.name.size() + 1;
    const size_t dirBytes = spec.dirPath.size() + 1;
    auto* block = static_cast<char*>(std::malloc(sizeof(ArchiveEntry) + nameBytes + dirBytes));
    if (!block) std::abort();
    auto* entry = reinterpret_cast<ArchiveEntry*>(block);
    std::memset(entry, 0, sizeof *entry);
    char* name = block + sizeof(ArchiveEntry);
    char* dir = name + nameBytes;
    std::memcpy(name, spec.name.c_str(), nameBytes);
    std::memcpy(dir, spec.dirPath.c_str(), dirBytes);
    entry->name = name;
    entry->dirPath = dir;
    entry->originalSize = spec.originalSize;
    entry->date = spec.date;
    entry->time = spec.time;
    entry->crc = spec.crc;
    std::snprintf(entry->method, sizeof entry->method, "%s", spec.method.c_str());
    entry->markChar = spec.marked ? kMarkedChar : kUnmarkedChar;
    return entry;
}

}  // namespace

void makeEntriesFrom(const std::vector<EntrySpec>& specs) {
    freeEntries();
    ArchiveEntry* previous = nullptr;
    int32_t index = 0;
    for (const EntrySpec& spec : specs) {
        ArchiveEntry* entry = allocateEntry(spec);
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
    std::vector<EntrySpec> specs;
    for (const std::string& name : names) {
        EntrySpec spec;
        spec.name = name;
        specs.push_back(spec);
    }
    makeEntriesFrom(specs);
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

#include "support/fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catalogue/entries.h"
#include "listscreen/listscreen.h"

// Never destroyed: its end would reach the list view, which the program's
// own globals may have destroyed before it at exit.
Session& testSession = *new Session;
OpenArchive& shownArchive = testSession.open("", "");
Catalogue& catalogue = shownArchive.catalogue;
RunContext& testRun = testSession.run;

ListView& shownView() { return testSession.view(); }

void makeEntriesFrom(const std::vector<EntrySpec>& entries) {
    catalogue.clear();
    int32_t index = 0;
    for (const EntrySpec& wanted : entries) {
        ArchiveEntry entry{};
        entry.position = wanted.position ? wanted.position : uint64_t(index) * 100;
        entry.originalSize = wanted.originalSize;
        entry.date = wanted.date;
        entry.time = wanted.time;
        entry.crc = wanted.crc;
        std::snprintf(entry.method, sizeof entry.method, "%s", wanted.method.c_str());
        entry.markChar = wanted.marked ? kMarkedChar : kUnmarkedChar;
        if (!catalogue.add(entry, wanted.name, wanted.dirPath)) std::abort();
        ++index;
    }
    shownView().place(shownView().top(), 0);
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
    if (index < 0 || index > catalogue.lastIndex()) return nullptr;
    return &catalogue[index];
}

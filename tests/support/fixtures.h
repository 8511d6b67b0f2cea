#pragma once
// Entry lists built in memory, for tests that need a catalogue without an
// archive file: the entries go into the catalogue as the reader's do, their
// names and directories into its text store.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/session.h"

// The session the tests browse in, and the archive at its bottom: the
// entry lists below fill its catalogue, which the list screen shows.
extern Session& testSession;
extern OpenArchive& shownArchive;
extern Catalogue& catalogue;
// The list view on show: the one of the archive on top of the test session.
ListView& shownView();
// The run the test session's operations see: its paths and archiver.
extern RunContext& testRun;

struct EntrySpec {
    EntrySpec() = default;
    EntrySpec(std::string entryName) : name(std::move(entryName)) {}  // EntrySpec{"A.TXT"}

    std::string name;
    std::string dirPath;
    uint64_t originalSize = 1234;
    uint16_t date = (13 << 9) | (3 << 5) | 7;  // 7 March 1993
    uint16_t time = (12 << 11) | (15 << 5);   // 12:15
    uint16_t crc = 0xBEEF;
    std::string method = "-lh5-";
    bool marked = false;
    uint64_t position = 0;  // the header's offset; 0 gives each entry its index times 100
};

// Replaces the catalogue's entries with these, indices from 0, all unmarked
// unless asked, the highlight on the first; lastIndex is -1 and firstEntry
// null for an empty list.
void makeEntriesFrom(const std::vector<EntrySpec>& entries);
void makeEntries(const std::vector<std::string>& names);
// count entries named FILE0000.DAT, FILE0001.DAT, ...
void makeNumberedEntries(int count);
// The catalogue's entry at an index; null outside it.
struct ArchiveEntry* entryAt(int32_t index);

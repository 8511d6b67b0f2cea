// The text of one member row: the list screen and the printer share it.
#include <cinttypes>
#include <cstdio>

#include "catalogue/dosdate.h"
#include "catalogue/entries.h"
#include "listscreen/listscreen.h"

char* formatRow(char* buffer, int32_t index) {
    seekEntry(index);
    return formatEntryRow(buffer, *catalogue.currentEntry());
}

char* formatEntryRow(char* buffer, const ArchiveEntry& record) {
    const ArchiveEntry* entry = &record;
    // The whole size, past 4 GiB too: ten digits or more widen the row as a
    // long name does, and the row is cut at its 80th character.
    char size[24];
    std::snprintf(size, sizeof size, "%" PRIu64, entry->originalSize);
    const DosDateTime stamp = unpackDosDateTime(entry->date, entry->time);
    const unsigned hour = stamp.hour, month = stamp.month, day = stamp.day, minute = stamp.minute;
    const unsigned year = stamp.year - 1900;  // years since 1900: 93, and 124 for 2024
    const unsigned hour12 = hour > 12 ? hour - 12 : hour;
    const char half = hour > 11 ? 'p' : 'a';
    // snprintf keeps the first 80 characters and the terminator, however
    // long the name or the directory.
    int written;
    if (listScreen.showCrc)
        written = std::snprintf(buffer, kRowBufferSize, "%c%-15s%8s %2u-%02u-%u %2u:%02u%c %-5s   %04X                        ",
                      entry->markChar, entry->name, size, month, day, year, hour12, minute, half, entry->method,
                      static_cast<unsigned>(entry->crc));
    else
        written = std::snprintf(buffer, kRowBufferSize, "%c%-15s%8s %2u-%02u-%u %2u:%02u%c %-5s  %-28s ", entry->markChar,
                      entry->name, size, month, day, year, hour12, minute, half, entry->method, entry->dirPath);
    if (written < 0) buffer[0] = '\0';
    return buffer;
}

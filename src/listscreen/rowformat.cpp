// The text of one member row: the list screen and the printer share it.
#include <cinttypes>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "catalogue/dosdate.h"
#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "platform/cp437.h"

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

std::string rowText(const ArchiveEntry& entry, TextEncoding encoding, size_t maxChars) {
    (void)encoding;  // names are shown as CP437 glyphs for now
    char row[kRowBufferSize];
    formatEntryRow(row, entry);
    std::string_view text(row, std::min(std::strlen(row), maxChars));
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return std::string();
    const char mark = static_cast<uint8_t>(text[0]) == kMarkedChar ? '>' : ' ';
    return mark + cp437ToUtf8(text.substr(1));
}

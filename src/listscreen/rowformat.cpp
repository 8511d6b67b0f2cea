// The text of one member row: the list screen, --list and the printer share it.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string_view>

#include "catalogue/dosdate.h"
#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "platform/cp437.h"

namespace {

constexpr int kNameColumns = 15;
constexpr int kDirColumns = 28;

int appendAscii(std::u32string& out, const char* text) {
    const size_t from = out.size();
    for (; *text; ++text) out += static_cast<unsigned char>(*text);
    return static_cast<int>(out.size() - from);
}

// Stored bytes read in `encoding`, then blanks up to `columns` columns; a
// wider text keeps all of itself and pushes what follows to the right.
// Gives the columns it took.
int appendField(std::u32string& out, const char* bytes, TextEncoding encoding, int columns) {
    const size_t from = out.size();
    decodeText(bytes, encoding, out);
    const int width = displayWidth(std::u32string_view(out).substr(from));
    if (width >= columns) return width;
    out.append(static_cast<size_t>(columns - width), U' ');
    return columns;
}

// The size, date, time and method columns, and the CRC's in its form.
int appendStamp(std::u32string& out, const ArchiveEntry& entry) {
    // The whole size, past 4 GiB too: ten digits or more widen the row as a
    // long name does.
    char size[24];
    std::snprintf(size, sizeof size, "%" PRIu64, entry.originalSize);
    const DosDateTime stamp = unpackDosDateTime(entry.date, entry.time);
    const unsigned hour = stamp.hour, month = stamp.month, day = stamp.day, minute = stamp.minute;
    const unsigned year = stamp.year - 1900;  // years since 1900: 93, and 124 for 2024
    const unsigned hour12 = hour > 12 ? hour - 12 : hour;
    const char half = hour > 11 ? 'p' : 'a';
    char text[96];
    if (listScreen.showCrc)
        std::snprintf(text, sizeof text, "%8s %2u-%02u-%u %2u:%02u%c %-5s   %04X                        ", size, month,
                      day, year, hour12, minute, half, entry.method, static_cast<unsigned>(entry.crc));
    else
        std::snprintf(text, sizeof text, "%8s %2u-%02u-%u %2u:%02u%c %-5s  ", size, month, day, year, hour12,
                      minute, half, entry.method);
    return appendAscii(out, text);
}

}  // namespace

void rowCharacters(const ArchiveEntry& entry, TextEncoding encoding, std::u32string& row) {
    row.clear();
    row += cp437ToUnicode(entry.markChar);
    int columns = 1 + appendField(row, entry.name, encoding, kNameColumns);
    columns += appendStamp(row, entry);
    if (!listScreen.showCrc) {
        columns += appendField(row, entry.dirPath, encoding, kDirColumns) + 1;
        row += U' ';
    }
    if (columns > kRowColumns) cutToColumns(row, kRowColumns);
}

void rowCharacters(int32_t index, std::u32string& row) {
    seekEntry(index);
    rowCharacters(*catalogue.currentEntry(), catalogue.nameEncoding(), row);
}

std::string rowText(const ArchiveEntry& entry, TextEncoding encoding, size_t maxColumns) {
    thread_local std::u32string row;
    rowCharacters(entry, encoding, row);
    if (maxColumns < kRowColumns) cutToColumns(row, static_cast<int>(maxColumns));
    while (!row.empty() && row.back() == U' ') row.pop_back();
    std::string text;
    if (row.empty()) return text;
    text.reserve(row.size() + 8);
    text += entry.markChar == kMarkedChar ? '>' : ' ';
    for (size_t i = 1; i < row.size(); ++i) {
        if (row[i] < 0x80)
            text += static_cast<char>(row[i]);
        else
            appendUtf8(text, row[i]);
    }
    return text;
}

// The text of one member row: the list screen, --list and the printer share it.
#include <algorithm>
#include <array>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "platform/console.h"
#include "platform/cp437.h"

namespace {

constexpr int kNameColumns = 15;
constexpr int kDirColumns = 28;
constexpr RowLayout pcLayout(LastColumn column) { return {kNameColumns, kDirColumns, kRowColumns, column}; }

// The widest name of the catalogue shown in the screen's cells, kept while
// the catalogue and its encoding stay (every catalogue's generations are
// its own).
int longestNameColumns(const Catalogue& shown) {
    static uint64_t measuredGeneration = ~uint64_t{0};
    static TextEncoding measuredEncoding = TextEncoding::Cp437;
    static int longest = 0;
    if (measuredGeneration == shown.generation() && measuredEncoding == shown.nameEncoding()) return longest;
    longest = 0;
    std::u32string text;
    for (const ArchiveEntry& entry : shown) {
        const std::string_view name = entry.name;
        if (!hasNonAscii(name)) {
            longest = std::max(longest, static_cast<int>(name.size()));
            continue;
        }
        text.clear();
        decodeShownText(name, shown.nameEncoding(), text);
        longest = std::max(longest, displayWidth(text));
    }
    measuredGeneration = shown.generation();
    measuredEncoding = shown.nameEncoding();
    return longest;
}

// The invisible characters from `from` on as their labels.
void spellInvisible(std::u32string& text, size_t from) {
    size_t at = from;
    while (at < text.size() && !isInvisibleCharacter(text[at])) ++at;
    if (at == text.size()) return;
    std::u32string spelled(text, from, at - from);
    for (; at < text.size(); ++at) {
        if (!isInvisibleCharacter(text[at])) {
            spelled += text[at];
            continue;
        }
        for (char c : invisibleCharacterLabel(text[at])) spelled += static_cast<char32_t>(c);
    }
    text.replace(from, std::u32string::npos, spelled);
}

// Stored bytes read in `encoding`, then blanks up to `columns` columns; a
// wider text keeps all of itself and pushes what follows to the right.
// Gives the columns it took.
int appendField(std::u32string& out, const char* bytes, TextEncoding encoding, int columns, bool spelled) {
    const size_t from = out.size();
    decodeShownText(bytes, encoding, out);
    if (spelled) spellInvisible(out, from);
    const int width = displayWidth(std::u32string_view(out).substr(from));
    if (width >= columns) return width;
    out.append(static_cast<size_t>(columns - width), U' ');
    return columns;
}

// The size, date, time and method columns, and the CRC's in its form, are
// ASCII whatever the names: written as bytes once, then appended as they
// are to a row of bytes and widened for the screen's characters. --list
// writes a row a member: printf's parsing was a third of its time, and a
// call a character most of the rest.
constexpr size_t kStampBytes = 96;  // a 20-digit size, the date, time, method and CRC take 77 at most
using StampBytes = std::array<char, kStampBytes>;

// Every value below 100 as two digits: the date's fields and a size's
// digits go out two at a time.
constexpr auto kTwoDigits = [] {
    std::array<char, 200> table{};
    for (int i = 0; i < 100; ++i) {
        table[2 * i] = static_cast<char>('0' + i / 10);
        table[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return table;
}();

constexpr auto kPowersOfTen = [] {
    std::array<uint64_t, 20> table{};
    uint64_t power = 1;
    for (uint64_t& entry : table) {
        entry = power;
        power *= 10;
    }
    return table;
}();

// The decimal digits `value` takes: log2 times log10(2) (1233/4096) is the
// count or one short of it.
int decimalDigits(uint64_t value) {
    const int guess = (std::bit_width(value | 1) * 1233) >> 12;
    return guess + ((value | 1) >= kPowersOfTen[static_cast<size_t>(guess)]);
}

// `value` in decimal, right-aligned in eight columns, blanks before it. The
// digits go straight to their place, from the last: through a buffer of
// their own, each was stored twice and loaded once more. The blanks are
// one store of eight, the digits written over them.
char* putSize(char* at, uint64_t value) {
    constexpr int kColumns = 8;
    const int digits = decimalDigits(value);
    std::memset(at, ' ', kColumns);
    if (digits < kColumns) at += kColumns - digits;
    char* const end = at + digits;
    char* first = end;
    for (; value >= 100; value /= 100) {
        first -= 2;
        std::memcpy(first, &kTwoDigits[2 * (value % 100)], 2);
    }
    if (value >= 10) std::memcpy(first - 2, &kTwoDigits[2 * value], 2);
    else first[-1] = static_cast<char>('0' + value);
    return end;
}

// The date's and time's columns of every value the packed fields hold, a
// table each: "%2u-%02u-" of the month and day (the date's low nine bits),
// the year since 1900 (80 to 207, three columns from 2000 on), "%2u:" of
// the hour on a twelve-hour clock with its 'a' or 'p' after (the time's top
// five bits). A row takes a copy of each instead of a division a field.
struct YearText {
    char digits[3];
    uint8_t length;
};
struct HourText {
    char text[3];  // "%2u:"
    char half;     // 'a' or 'p'
};

constexpr std::array<char, 2> twoColumns(unsigned value, char pad) {
    return {value < 10 ? pad : kTwoDigits[2 * value], kTwoDigits[2 * value + 1]};
}

constexpr auto kMonthDays = [] {
    std::array<std::array<char, 8>, 512> table{};
    for (unsigned bits = 0; bits < 512; ++bits) {
        const auto month = twoColumns(bits >> 5, ' '), day = twoColumns(bits & 31, '0');
        table[bits] = {month[0], month[1], '-', day[0], day[1], '-', 0, 0};
    }
    return table;
}();

constexpr auto kYears = [] {
    std::array<YearText, 128> table{};
    for (unsigned bits = 0; bits < 128; ++bits) {
        const unsigned year = 80 + bits;
        const auto last = twoColumns(year % 100, '0');
        table[bits] = year >= 100 ? YearText{{static_cast<char>('0' + year / 100), last[0], last[1]}, 3}
                                  : YearText{{last[0], last[1], 0}, 2};
    }
    return table;
}();

constexpr auto kHours = [] {
    std::array<HourText, 32> table{};
    for (unsigned hour = 0; hour < 32; ++hour) {
        const auto shown = twoColumns(hour > 12 ? hour - 12 : hour, ' ');
        table[hour] = {{shown[0], shown[1], ':'}, hour > 11 ? 'p' : 'a'};
    }
    return table;
}();

// "%8s %2u-%02u-%u %2u:%02u%c %-5s" and then "   %04X" and 24 blanks, or two
// blanks before the directory, at `at` with room for kStampBytes. Gives the
// bytes written.
size_t putStamp(const ArchiveEntry& entry, LastColumn column, char* const start) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    char* at = start;
    // The whole size, past 4 GiB too: ten digits or more widen the row as a
    // long name does.
    at = putSize(at, entry.originalSize);
    *at++ = ' ';
    std::memcpy(at, kMonthDays[entry.date & 511].data(), 8);  // the last two are overwritten
    at += 6;
    const YearText& year = kYears[entry.date >> 9];
    std::memcpy(at, year.digits, 3);
    at += year.length;
    *at++ = ' ';
    const HourText& hour = kHours[entry.time >> 11];
    std::memcpy(at, hour.text, 3);
    std::memcpy(at + 3, &kTwoDigits[2 * ((entry.time >> 5) & 63)], 2);
    at[5] = hour.half;
    at[6] = ' ';
    at += 7;
    // Put together in a register: the six bytes stored over a zeroed word
    // and read back whole would stall the load.
    uint32_t first;
    uint16_t last;
    std::memcpy(&first, entry.method, 4);
    std::memcpy(&last, entry.method + 4, 2);
    const uint64_t method = first | uint64_t{last} << 32;
    // Five bytes that are not NUL, then a NUL: a borrow of the test only
    // spreads upwards from a NUL byte, so below the sixth it is exact.
    constexpr uint64_t kFiveOnes = 0x0101010101, kFiveHighs = kFiveOnes * 0x80;
    if ((method >> 40) == 0 && ((method - kFiveOnes) & ~method & kFiveHighs) == 0) {
        std::memcpy(at, entry.method, 5);  // as every method is
        at += 5;
    } else {
        size_t byte = 0;
        while (byte < sizeof entry.method && entry.method[byte]) *at++ = entry.method[byte++];
        for (; byte < 5; ++byte) *at++ = ' ';
    }
    if (column == LastColumn::Crc) {
        at = std::fill_n(at, 3, ' ');
        for (int shift = 12; shift >= 0; shift -= 4) *at++ = kHex[(entry.crc >> shift) & 0xF];
        at = std::fill_n(at, 24, ' ');
    } else {
        at[0] = at[1] = ' ';
        at += 2;
    }
    return static_cast<size_t>(at - start);
}

int appendStamp(std::u32string& out, const ArchiveEntry& entry, LastColumn column) {
    StampBytes bytes;
    const size_t length = putStamp(entry, column, bytes.data());
    for (size_t i = 0; i < length; ++i) out += static_cast<char32_t>(static_cast<unsigned char>(bytes[i]));
    return static_cast<int>(length);
}

// The length of `text` when it is printable ASCII, else none.
std::optional<size_t> printableAsciiLength(const char* text) {
    const char* at = text;
    for (; *at; ++at)
        if (static_cast<unsigned char>(*at) < 0x20 || static_cast<unsigned char>(*at) >= 0x7F) return std::nullopt;
    return static_cast<size_t>(at - text);
}

// rowText of an entry whose name, directory and method are printable
// ASCII, appended through the pointer form below, into room made once.
void appendAsciiRow(std::string& text, const ArchiveEntry& entry, std::string_view name, std::string_view dir,
                    size_t maxColumns, LastColumn column) {
    const size_t from = text.size();
    text.resize(from + printableRowRoom(name, dir));
    text.resize(from + putPrintableRowText(text.data() + from, entry, name, dir, maxColumns, column));
}

}  // namespace

RowLayout screenRowLayout(const ListView& view) {
    const int extra = screenCols() - kScreenCols;
    if (extra <= 0) return {kNameColumns, kDirColumns, kRowColumns, view.lastColumn()};
    const int wanted = std::max(0, std::min(longestNameColumns(view.shown()), screenCols() / 3) - kNameColumns);
    const int grown = std::min(wanted, extra);
    return {kNameColumns + grown, kDirColumns + extra - grown, kRowColumns + extra, view.lastColumn()};
}

namespace {

// The row's three parts, each whole: the mark and the name, the size to the
// method (with the CRC in that mode), the directory. Gives the columns they
// take together.
int rowParts(const ArchiveEntry& entry, TextEncoding encoding, bool spelled, const RowLayout& layout,
             std::u32string& name, std::u32string& stamp, std::u32string& dir) {
    name.clear();
    stamp.clear();
    dir.clear();
    name += cp437ToUnicode(entry.markChar);
    int columns = 1 + appendField(name, entry.name, encoding, layout.nameColumns, spelled);
    columns += appendStamp(stamp, entry, layout.lastColumn);
    if (layout.lastColumn == LastColumn::Directory) {
        columns += appendField(dir, entry.dirPath, encoding, layout.dirColumns, spelled) + 1;
        dir += U' ';
    }
    return columns;
}

void trimBlanks(std::u32string& text) {
    while (!text.empty() && text.back() == U' ') text.pop_back();
}

// Code points as UTF-8, from `from` on.
void appendUtf8Text(std::string& text, const std::u32string& row, size_t from) {
    for (size_t i = from; i < row.size(); ++i) {
        if (row[i] < 0x80)
            text += static_cast<char>(row[i]);
        else
            appendUtf8(text, row[i]);
    }
}

// The mark as text: '>' or a blank.
char markText(const ArchiveEntry& entry) { return entry.markChar == kMarkedChar ? '>' : ' '; }

}  // namespace

void rowCharacters(const ArchiveEntry& entry, TextEncoding encoding, std::u32string& row, bool spelled,
                   const RowLayout& layout) {
    thread_local std::u32string stamp, dir;
    const int columns = rowParts(entry, encoding, spelled, layout, row, stamp, dir);
    row += stamp;
    row += dir;
    if (columns > layout.rowColumns) cutToColumns(row, layout.rowColumns);
}

void rowCharacters(const ArchiveEntry& entry, TextEncoding encoding, std::u32string& row, bool spelled,
                   LastColumn column) {
    rowCharacters(entry, encoding, row, spelled, pcLayout(column));
}

std::vector<std::string> printedRow(const ArchiveEntry& entry, TextEncoding encoding, int columns, LastColumn column) {
    std::u32string line, stamp, dir;
    rowParts(entry, encoding, true, pcLayout(column), line, stamp, dir);
    line[0] = static_cast<char32_t>(markText(entry));
    std::vector<std::string> lines;
    for (const std::u32string* part : {&stamp, &dir}) {
        std::u32string whole = *part;
        trimBlanks(whole);
        if (whole.empty()) continue;
        if (displayWidth(line) + displayWidth(whole) > columns && displayWidth(line) > kPrintIndent) {
            trimBlanks(line);
            appendUtf8Text(lines.emplace_back(), line, 0);
            line.assign(kPrintIndent, U' ');
        }
        line += *part;
    }
    trimBlanks(line);
    appendUtf8Text(lines.emplace_back(), line, 0);
    return lines;
}

void rowCharacters(const ListView& view, int32_t index, std::u32string& row) {
    const Catalogue& shown = view.shown();
    rowCharacters(shown[index], shown.nameEncoding(), row, false, screenRowLayout(view));
}

// As long as a member's row of the layout with a name and directory that
// fit: a shorter text would leave the end of the member row it covers.
void folderRowCharacters(const FolderRow& folder, bool marked, TextEncoding encoding, std::u32string& row,
                         const RowLayout& layout) {
    row.clear();
    row += cp437ToUnicode(marked ? kMarkedChar : kUnmarkedChar);
    int columns = 1 + appendField(row, folder.name.c_str(), encoding, layout.nameColumns, false);
    const size_t count = folder.members.size();
    std::string stamp = folder.parent ? "    <UP>" : "   <DIR> " + std::to_string(count) + (count == 1 ? " member" : " members");
    for (char c : stamp) row += static_cast<char32_t>(c);
    columns += static_cast<int>(stamp.size());
    const int wanted = layout.rowColumns - 3;
    if (columns < wanted) row.append(static_cast<size_t>(wanted - columns), U' ');
    if (columns > layout.rowColumns) cutToColumns(row, layout.rowColumns);
}

void appendRowText(std::string& text, const ArchiveEntry& entry, TextEncoding encoding, size_t maxColumns,
                   LastColumn column) {
    const std::optional<size_t> name = printableAsciiLength(entry.name);
    const std::optional<size_t> dir = name ? printableAsciiLength(entry.dirPath) : std::nullopt;
    if (dir && printableAsciiLength(entry.method)) {
        appendAsciiRow(text, entry, {entry.name, *name}, {entry.dirPath, *dir}, maxColumns, column);
        return;
    }
    thread_local std::u32string row;
    rowCharacters(entry, encoding, row, true, column);
    if (maxColumns < kRowColumns) cutToColumns(row, static_cast<int>(maxColumns));
    trimBlanks(row);
    if (row.empty()) return;
    text += markText(entry);
    appendUtf8Text(text, row, 1);
}

size_t printableRowRoom(std::string_view name, std::string_view dir) {
    return 1 + std::max(name.size(), size_t{kNameColumns}) + kStampBytes + dir.size();
}

// Such a row reads alike in every encoding, a column a byte, with nothing
// to spell: it is put together as the bytes it comes out as. The directory
// ends the row: the blanks after it would be trimmed again, and are not
// written.
size_t putPrintableRowText(char* const start, const ArchiveEntry& entry, std::string_view name, std::string_view dir,
                           size_t maxColumns, LastColumn column) {
    char* at = start;
    *at++ = entry.markChar == kMarkedChar ? '>' : ' ';
    // Blanks to the name's column's end in one store of sixteen, the name
    // over them (the room holds the longer of the two).
    std::memset(at, ' ', kNameColumns + 1);
    std::memcpy(at, name.data(), name.size());
    at += std::max(name.size(), size_t{kNameColumns});
    at += putStamp(entry, column, at);
    if (column == LastColumn::Directory) at = std::copy(dir.begin(), dir.end(), at);
    size_t length = std::min({static_cast<size_t>(at - start), maxColumns, static_cast<size_t>(kRowColumns)});
    // A row that ends whole in its directory's last byte, not a blank, has
    // nothing to trim: the byte just copied is not read back, which stalls.
    if (column == LastColumn::Directory && !dir.empty() && dir.back() != ' ' && start + length == at) return length;
    while (length > 1 && start[length - 1] == ' ') --length;
    return length;
}

std::string rowText(const ArchiveEntry& entry, TextEncoding encoding, size_t maxColumns, LastColumn column) {
    std::string text;
    text.reserve(kRowColumns + 16);
    appendRowText(text, entry, encoding, maxColumns, column);
    return text;
}

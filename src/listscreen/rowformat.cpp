// The text of one member row: the list screen, --list and the printer share it.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "catalogue/dosdate.h"
#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "platform/console.h"
#include "platform/cp437.h"

namespace {

constexpr int kNameColumns = 15;
constexpr int kDirColumns = 28;
constexpr RowLayout kPcLayout{kNameColumns, kDirColumns, kRowColumns};

// The widest name of the catalogue shown in the screen's cells, kept while
// the catalogue and its encoding stay (every catalogue's generations are
// its own).
int longestNameColumns() {
    static uint64_t measuredGeneration = ~uint64_t{0};
    static TextEncoding measuredEncoding = TextEncoding::Cp437;
    static int longest = 0;
    const Catalogue& shown = listView.shown();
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
        decodeText(name, shown.nameEncoding(), text);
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
    decodeText(bytes, encoding, out);
    if (spelled) spellInvisible(out, from);
    const int width = displayWidth(std::u32string_view(out).substr(from));
    if (width >= columns) return width;
    out.append(static_cast<size_t>(columns - width), U' ');
    return columns;
}

// Numbers written digit by digit: --list writes a row a member, and
// printf's parsing was a third of its time. The row's fields are written
// alike into characters (the screen) and into bytes (a row of ASCII text).
template <class Text>
void appendNumber(Text& out, uint64_t value, int width, char pad) {
    using Char = typename Text::value_type;
    // From the last digit back: the row's numbers are mostly of one or two
    // digits, for which a generic conversion costs more than the digits.
    char digits[20];
    char* const end = digits + sizeof digits;
    char* first = end;
    do {
        *--first = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    const int count = static_cast<int>(end - first);
    if (count < width) out.append(static_cast<size_t>(width - count), Char(pad));
    if constexpr (std::is_same_v<Char, char>)
        out.append(first, end);
    else
        for (const char* d = first; d < end; ++d) out += Char(*d);
}

template <class Text>
void appendHex4(Text& out, unsigned value) {
    using Char = typename Text::value_type;
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) out += Char(kHex[(value >> shift) & 0xF]);
}

template <class Text>
int appendMethod(Text& out, const char* method) {
    using Char = typename Text::value_type;
    const size_t from = out.size();
    for (; *method; ++method) out += Char(static_cast<unsigned char>(*method));
    return static_cast<int>(out.size() - from);
}

// The size, date, time and method columns, and the CRC's in its form:
// "%8s %2u-%02u-%u %2u:%02u%c %-5s" and then "   %04X" and 24 blanks, or two
// blanks before the directory.
template <class Text>
int appendStamp(Text& out, const ArchiveEntry& entry) {
    using Char = typename Text::value_type;
    const size_t from = out.size();
    // The whole size, past 4 GiB too: ten digits or more widen the row as a
    // long name does.
    appendNumber(out, entry.originalSize, 8, ' ');
    const DosDateTime stamp = unpackDosDateTime(entry.date, entry.time);
    const unsigned hour = stamp.hour;
    const unsigned year = stamp.year - 1900;  // years since 1900: 93, and 124 for 2024
    out += Char(' ');
    appendNumber(out, stamp.month, 2, ' ');
    out += Char('-');
    appendNumber(out, stamp.day, 2, '0');
    out += Char('-');
    appendNumber(out, year, 0, ' ');
    out += Char(' ');
    appendNumber(out, hour > 12 ? hour - 12 : hour, 2, ' ');
    out += Char(':');
    appendNumber(out, stamp.minute, 2, '0');
    out += Char(hour > 11 ? 'p' : 'a');
    out += Char(' ');
    const int method = appendMethod(out, entry.method);
    if (method < 5) out.append(static_cast<size_t>(5 - method), Char(' '));
    if (listView.showsCrc()) {
        out.append(3, Char(' '));
        appendHex4(out, entry.crc);
        out.append(24, Char(' '));
    } else {
        out.append(2, Char(' '));
    }
    return static_cast<int>(out.size() - from);
}

bool isPrintableAscii(const char* text) {
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) < 0x20 || static_cast<unsigned char>(*text) >= 0x7F) return false;
    return true;
}

// The bytes of a row of ASCII text, written through a pointer into room
// made for them: what passes the room is left out, as the row is cut
// there. The fields go in through the same writers as the characters', a
// byte at a time without the string's checks (a million rows for --list),
// and the row's end without its trailing blanks is kept as it goes.
class RowBytes {
public:
    using value_type = char;
    RowBytes(char* start, size_t room) : start_(start), at_(start), end_(start + room), text_(start) {}
    size_t size() const { return static_cast<size_t>(at_ - start_); }
    // The bytes up to the last that is not a blank, but the first.
    size_t trimmedSize() const { return std::max<size_t>(1, static_cast<size_t>(text_ - start_)); }
    void operator+=(char c) {
        if (at_ == end_) return;
        *at_++ = c;
        if (c != ' ') text_ = at_;
    }
    // The loops keep the pointers in locals: a store through a char
    // pointer could change any member, which would be read again a byte.
    void append(size_t count, char c) {
        char* at = at_;
        count = std::min(count, room());
        for (size_t i = 0; i < count; ++i) at[i] = c;
        at_ = at + count;
        if (count > 0 && c != ' ') text_ = at_;
    }
    void append(const char* from, const char* to) {
        char* at = at_;
        char* text = text_;
        const size_t count = std::min(static_cast<size_t>(to - from), room());
        for (size_t i = 0; i < count; ++i) {
            const char c = from[i];
            at[i] = c;
            if (c != ' ') text = at + i + 1;
        }
        at_ = at + count;
        text_ = text;
    }

private:
    size_t room() const { return static_cast<size_t>(end_ - at_); }
    char* start_;
    char* at_;
    char* end_;
    char* text_;  // after the last byte that is not a blank
};

// A field of printable ASCII, then blanks up to `columns`: one column a byte.
int appendAsciiField(RowBytes& out, const char* text, int columns) {
    const size_t from = out.size();
    out.append(text, text + std::strlen(text));
    const int width = static_cast<int>(out.size() - from);
    if (width >= columns) return width;
    out.append(static_cast<size_t>(columns - width), ' ');
    return columns;
}

// rowText of an entry whose name, directory and method are printable
// ASCII: that reads alike in every encoding, a column a byte, with nothing
// to spell, so the row is put together as the bytes it comes out as,
// straight after what `text` holds.
void appendAsciiRow(std::string& text, const ArchiveEntry& entry, size_t maxColumns) {
    // The row is made in a buffer of its longest, made once, then copied.
    thread_local std::string bytes(kRowColumns, ' ');
    RowBytes row(bytes.data(), std::min(maxColumns, static_cast<size_t>(kRowColumns)));
    row += entry.markChar == kMarkedChar ? '>' : ' ';
    appendAsciiField(row, entry.name, kNameColumns);
    appendStamp(row, entry);
    if (!listView.showsCrc()) {
        appendAsciiField(row, entry.dirPath, kDirColumns);
        row += ' ';
    }
    text.append(bytes.data(), row.trimmedSize());
}

}  // namespace

RowLayout screenRowLayout() {
    const int extra = screenCols() - kScreenCols;
    if (extra <= 0) return kPcLayout;
    const int wanted = std::max(0, std::min(longestNameColumns(), screenCols() / 3) - kNameColumns);
    const int grown = std::min(wanted, extra);
    return {kNameColumns + grown, kDirColumns + extra - grown, kRowColumns + extra};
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
    columns += appendStamp(stamp, entry);
    if (!listView.showsCrc()) {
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

void rowCharacters(const ArchiveEntry& entry, TextEncoding encoding, std::u32string& row, bool spelled) {
    rowCharacters(entry, encoding, row, spelled, kPcLayout);
}

std::vector<std::string> printedRow(const ArchiveEntry& entry, TextEncoding encoding, int columns) {
    std::u32string line, stamp, dir;
    rowParts(entry, encoding, true, kPcLayout, line, stamp, dir);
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

void rowCharacters(int32_t index, std::u32string& row) {
    const Catalogue& shown = listView.shown();
    rowCharacters(shown[index], shown.nameEncoding(), row, false, screenRowLayout());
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

void appendRowText(std::string& text, const ArchiveEntry& entry, TextEncoding encoding, size_t maxColumns) {
    if (isPrintableAscii(entry.name) && isPrintableAscii(entry.dirPath) && isPrintableAscii(entry.method)) {
        appendAsciiRow(text, entry, maxColumns);
        return;
    }
    thread_local std::u32string row;
    rowCharacters(entry, encoding, row, true);
    if (maxColumns < kRowColumns) cutToColumns(row, static_cast<int>(maxColumns));
    trimBlanks(row);
    if (row.empty()) return;
    text += markText(entry);
    appendUtf8Text(text, row, 1);
}

std::string rowText(const ArchiveEntry& entry, TextEncoding encoding, size_t maxColumns) {
    std::string text;
    text.reserve(kRowColumns + 16);
    appendRowText(text, entry, encoding, maxColumns);
    return text;
}

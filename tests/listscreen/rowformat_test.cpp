/*
 * Checks the text of one row of the archive list, built two ways: as screen characters by
 * rowCharacters and as a byte string by rowText. Most tests describe an entry with entryWith, load
 * it into the shared catalogue and view through rowOf, and compare the characters with expected
 * CP437 bytes turned into glyphs. The stamp test gives rowText a local entry instead, and the last
 * test holds rowText against a string derived from rowCharacters. Catalogue and view are shared
 * state, so each helper sets them up before it reads a row.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "platform/cp437.h"
#include "platform/textcodec.h"
#include "support/fixtures.h"
#include "support/listfixture.h"
#include "support/lzhwriter.h"

namespace {

// Makes the entry the only one in the catalogue and returns its row 0 at full length, padding
// included. The last column is set for both values of crc, so the result doesn't hang on what an
// earlier call chose.
std::u32string rowOf(const EntrySpec& entry, bool crc) {
    openListScreen();
    makeEntriesFrom({entry});
    shownView().showLastColumn((crc) ? LastColumn::Crc : LastColumn::Directory);
    // Starts with old text so that a rowCharacters that appended, or left a tail behind, would
    // fail the comparison.
    std::u32string row = U"left over from another row";
    rowCharacters(shownView(), 0, row);
    return row;
}

// One entry and the full row it must give, padding included. The expected text ends at its first
// zero byte, so it can't contain one.
struct RowCase {
    const char* what;
    EntrySpec entry;
    bool crc;
    const char* expected;
};

class FormatRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(FormatRow, GivesTheRowText) {
    const RowCase& c = GetParam();
    // The expected rows are the PC's, in CP437 bytes: each its glyph.
    std::u32string glyphs;
    // The cast matters where char is signed: 0xFF, the first byte of an unmarked row, would
    // otherwise be negative.
    for (const char* b = c.expected; *b; ++b) glyphs += cp437ToUnicode(static_cast<uint8_t>(*b));
    EXPECT_EQ(rowOf(c.entry, c.crc), glyphs) << c.what;
}

// The date and time are taken already packed, so that cases can pass values no calendar has, such
// as 0xFFFF. The method is left at EntrySpec's default, which the expected rows show as -lh5-.
EntrySpec entryWith(const char* name, uint64_t size, uint16_t date, uint16_t time, const char* dir = "",
               uint16_t crc = 0xBEEF) {
    EntrySpec s;
    s.name = name;
    s.originalSize = size;
    s.date = date;
    s.time = time;
    s.dirPath = dir;
    s.crc = crc;
    return s;
}

// Where the name begins with a letter from A to F, the literal is split after \xFF, since a hex
// escape takes in every hex digit that follows. The year is printed as years since 1900 without
// cutting it to two digits: 2000 gives 100, and a date of 0xFFFF gives 80 + 127 = 207.
INSTANTIATE_TEST_SUITE_P(
    Rows, FormatRow,
    ::testing::Values(
        RowCase{"half past midnight, 1993", entryWith("README.TXT", 1234, dosDate(1993, 3, 7), dosTime(0, 30, 0), "DOCS"),
                false,
                "\xFFREADME.TXT         1234  3-07-93  0:30a -lh5-  DOCS                         "},
        RowCase{"quarter past noon", entryWith("A.EXE", 5, dosDate(1993, 12, 31), dosTime(12, 15, 0)), false,
                "\xFF" "A.EXE                 5 12-31-93 12:15p -lh5-                               "},
        RowCase{"one o'clock", entryWith("B", 0, dosDate(1999, 1, 1), dosTime(13, 0, 0)), false,
                "\xFF" "B                     0  1-01-99  1:00p -lh5-                               "},
        RowCase{"a minute to midnight in 2000: year 100, one column more",
                entryWith("C.BAT", 77, dosDate(2000, 2, 29), dosTime(23, 59, 0)), false,
                "\xFF" "C.BAT                77  2-29-100 11:59p -lh5-                               "},
        RowCase{"nine-digit size shifts the row", entryWith("BIG.DAT", 123456789, dosDate(1993, 3, 7), dosTime(9, 5, 0)),
                false,
                "\xFF" "BIG.DAT        123456789  3-07-93  9:05a -lh5-                               "},
        RowCase{"size of 2 GiB and more is unsigned", entryWith("HUGE.IMG", 3000000000u, dosDate(1993, 3, 7), 0),
                true,
                "\xFFHUGE.IMG       3000000000  3-07-93  0:00a -lh5-   BEEF                        "},
        RowCase{"a size past 4 GiB in full, ten digits widening the row",
                entryWith("DVD.ISO", 4718592000u, dosDate(1993, 3, 7), 0, "IMAGES"), false,
                "\xFF" "DVD.ISO        4718592000  3-07-93  0:00a -lh5-  IMAGES                       "},
        RowCase{"eleven digits and a long directory: cut at 80 characters",
                entryWith("DISK.IMG", 47185920000u, dosDate(1993, 3, 7), 0, "ALPHA\\BRAVO\\CHARLIE\\DELTA\\ECHO"),
                false, "\xFF" "DISK.IMG       47185920000  3-07-93  0:00a -lh5-  ALPHA\\BRAVO\\CHARLIE\\DELTA\\ECH"},
        RowCase{"CRC form", entryWith("README.TXT", 1234, dosDate(1993, 3, 7), dosTime(0, 30, 0), "DOCS", 0x0A1F), true,
                "\xFFREADME.TXT         1234  3-07-93  0:30a -lh5-   0A1F                        "},
        RowCase{"every bit of the packed date and time set: month 15, day 31, 2107, 31 o'clock, minute 63",
                entryWith("X", 1, 0xFFFF, 0xFFFF), false,
                "\xFFX                     1 15-31-207 19:63p -lh5-                               "},
        RowCase{"no bit set: month and day 0, 1980, midnight", entryWith("X", 1, 0, 0), false,
                "\xFFX                     1  0-00-80  0:00a -lh5-                               "},
        RowCase{"a long directory is cut at 80 characters",
                entryWith("X", 1, dosDate(1993, 3, 7), 0, "ALPHA\\BRAVO\\CHARLIE\\DELTA\\ECHO\\FOXTROT\\GOLF"), false,
                "\xFFX                     1  3-07-93  0:00a -lh5-  ALPHA\\BRAVO\\CHARLIE\\DELTA\\ECHO\\F"}));

// The size column at every change of digit count, where the count of
// digits is worked out before any is written: right-aligned in eight
// columns, wider sizes pushing the row right, up to the largest.
TEST(FormatRowSize, EveryCountOfDigitsInFull) {
    std::vector<uint64_t> sizes = {0, 1, 9, UINT64_MAX, UINT64_MAX - 1};
    for (uint64_t power = 10; power <= 10000000000000000000u; power *= 10) {
        sizes.insert(sizes.end(), {power - 1, power, power + 1});
        // Leaves before the multiplication can overflow. 10 to the 20th wraps to
        // 7766279631452241920, which still meets the loop's condition, so the loop would go on
        // with values that are no powers of ten.
        if (power > UINT64_MAX / 10) break;
    }
    // Adds both sides of each change in bit length. Bit 64 can't be shifted to, but its lower
    // neighbour, UINT64_MAX, is already in the list.
    for (int bit = 1; bit < 64; ++bit) sizes.insert(sizes.end(), {uint64_t{1} << bit, (uint64_t{1} << bit) - 1});
    for (const uint64_t size : sizes) {
        std::string digits = std::to_string(size);
        // The test on the length also keeps the unsigned 8 - size() from wrapping. 999 gets five
        // blanks; 123456789 gets none and pushes the rest right by one.
        if (digits.size() < 8) digits.insert(0, 8 - digits.size(), ' ');
        const std::string expected = "\xFFX              " + digits + "  3-07-93  0:00a -lh5-";
        std::u32string glyphs;
        for (const char b : expected) glyphs += cp437ToUnicode(static_cast<uint8_t>(b));
        const std::u32string row = rowOf(entryWith("X", size, dosDate(1993, 3, 7), 0), false);
        // Only the part up to the method is compared; the padding after it is left to the cases
        // above.
        EXPECT_EQ(row.substr(0, glyphs.size()), glyphs) << size;
    }
}

// The date and time columns of every value the packed fields can hold,
// impossible months, days, hours and minutes included, as printf makes them.
TEST(FormatRowStamp, EveryPackedDateAndTimeAsPrintfWritesThem) {
    // Day is bits 0 to 4, month 5 to 8, year from 9; minute is bits 5 to 10, hour from 11. Hour 0
    // stays 0 and 12 stays 12 with a 'p', while 31 becomes 19p. The row starts with a blank and
    // ends at the method, because rowText drops trailing blanks.
    const auto expectedRow = [](uint16_t date, uint16_t time) {
        const unsigned hour = time >> 11;
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, " X                     1 %2u-%02u-%u %2u:%02u%c -lh5-", (date >> 5) & 15u,
                      date & 31u, 80 + (date >> 9), hour > 12 ? hour - 12 : hour, (time >> 5) & 63u,
                      hour > 11 ? 'p' : 'a');
        return std::string(stamp);
    };
    openListScreen();
    makeEntriesFrom({entryWith("X", 1, 0, 0)});
    ArchiveEntry entry = catalogue[0];
    // The counter is wider than the fields: a 16-bit one would wrap from 0xFFFF to 0 and never end
    // the loop.
    for (uint32_t value = 0; value <= 0xFFFF; ++value) {
        // One field runs through its values while the other is held, which takes 131072 rows
        // instead of every pair.
        for (const bool dateVaries : {true, false}) {
            entry.date = dateVaries ? static_cast<uint16_t>(value) : dosDate(1993, 3, 7);
            entry.time = dateVaries ? dosTime(13, 5, 0) : static_cast<uint16_t>(value);
            const std::string expected = expectedRow(entry.date, entry.time);
            const std::string row = rowText(entry, TextEncoding::Cp437, kRowBufferSize);
            ASSERT_EQ(row, expected) << "date " << entry.date << " time " << entry.time;
        }
    }
}

// 77 is 46 characters up to the end of the method and 31 for the last column, whichever form it
// has. A three-digit year or a nine-digit size makes it 78.
TEST(FormatRowLength, UsualRowsAreSeventySevenCharacters) {
    EXPECT_EQ(rowOf(entryWith("README.TXT", 1234, dosDate(1993, 3, 7), 0, "DOCS"), false).size(), 77u);
    EXPECT_EQ(rowOf(entryWith("README.TXT", 1234, dosDate(1993, 3, 7), 0, "DOCS"), true).size(), 77u);
}

TEST(FormatRowLength, NeverLongerThanEightyColumns) {
    // Name, size, year and directory all outgrow their columns at once.
    EntrySpec s = entryWith("AVERYLONGMEMBERNAMEINDEED.TEXT", 4000000000u, dosDate(2107, 12, 31), dosTime(23, 59, 0),
                       std::string(200, 'D').c_str());
    EXPECT_EQ(rowOf(s, false).size(), 80u);
}

TEST(FormatRowMark, MarkedRowStartsWithTheArrow) {
    EntrySpec s = entryWith("A", 1, dosDate(1993, 3, 7), 0);
    s.marked = true;
    EXPECT_EQ(rowOf(s, false)[0], cp437ToUnicode(0x10));
}

// rowText as the screen's characters give it: cut, blanks off the end, the
// mark a '>' or a blank, UTF-8. Rows of ASCII names are put together as
// bytes and must come out the same.
std::string rowTextFromCharacters(const EntrySpec& spec, bool crc, size_t maxColumns) {
    openListScreen();
    makeEntriesFrom({spec});
    shownView().showLastColumn((crc) ? LastColumn::Crc : LastColumn::Directory);
    std::u32string row;
    rowCharacters(catalogue[0], TextEncoding::Cp437, row, true, shownView().lastColumn());
    // The cut comes before the trimming because it can expose new blanks: README.TXT with size
    // 1234 cut at 20 columns ends in the blanks before the size, and must come out as the name
    // alone.
    if (maxColumns < kRowColumns) cutToColumns(row, static_cast<int>(maxColumns));
    while (!row.empty() && row.back() == U' ') row.pop_back();
    // Replaces the row's first character, which is why the loop below starts at 1.
    std::string text(1, spec.marked ? '>' : ' ');
    for (size_t i = 1; i < row.size(); ++i) appendUtf8(text, row[i]);
    return text;
}

TEST(FormatRowText, AsciiRowsAreTheCharactersRows) {
    // Named strings, so that the pointers taken from them below stay valid.
    const std::string longName = "AVERYLONGMEMBERNAMEINDEED.TEXT", longDir(200, 'D');
    const EntrySpec specs[] = {
        entryWith("README.TXT", 1234, dosDate(1993, 3, 7), dosTime(0, 30, 0), "DOCS"),
        entryWith("B", 0, dosDate(1999, 1, 1), dosTime(13, 0, 0)),
        entryWith("DISK.IMG", 47185920000u, dosDate(1993, 3, 7), 0, "ALPHA\\BRAVO\\CHARLIE\\DELTA\\ECHO"),
        entryWith(longName.c_str(), 4000000000u, dosDate(2107, 12, 31), dosTime(23, 59, 0), longDir.c_str()),
        entryWith("", 0, dosDate(1993, 3, 7), 0, "ONLY\\A\\DIRECTORY"),
        entryWith("SP ACE.TXT ", 5, dosDate(1993, 3, 7), 0, "TRAILING "),
        entryWith("~!@#$%^&()_+{}", 5, dosDate(1980, 1, 1), 0, "[]`'"),
    };
    for (const EntrySpec& spec : specs) {
        for (bool marked : {false, true}) {
            EntrySpec s = spec;
            s.marked = marked;
            for (const char* method : {"-lh5-", "-lhd-", "-a-", "12345"}) {
                s.method = method;
                for (bool crc : {false, true}) {
                    for (size_t columns : {size_t(20), size_t(78), size_t(81)}) {
                        // Must come before the rowText calls: it loads s into the catalogue and
                        // sets the last column, and they read both.
                        const std::string expected = rowTextFromCharacters(s, crc, columns);
                        EXPECT_EQ(rowText(catalogue[0], TextEncoding::Cp437, columns, shownView().lastColumn()), expected)
                            << s.name << " " << method << " " << crc << " " << columns;
                        // ASCII has to come out alike in Shift-JIS too, including the backslash
                        // and tilde, which some Shift-JIS tables turn into a yen sign and an
                        // overline.
                        EXPECT_EQ(rowText(catalogue[0], TextEncoding::ShiftJis, columns, shownView().lastColumn()), expected);
                    }
                }
            }
        }
    }
}

}  // namespace

// l and v.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "catalogue/dosdate.h"
#include "lhatestkit.h"
#include "listrow.h"
#include "support/lzhwriter.h"

namespace {

using namespace std::string_literals;

// An Amiga archiver's comment, stored after the name's NUL: v shows it on
// a line of its own below the name, l does not, and neither shows it as
// part of the name.
TEST(LhaListing, VerboseListShowsTheComment) {
    TempDir dir;
    LzhMember m;
    m.name = "README\0Read me first\x1b[2J"s;
    m.data = "text\n";
    ASSERT_TRUE(writeBytes(dir / "a.lzh", lzhArchive({m})));
    LhaRun v = runLha({"v", dir / "a.lzh"});
    EXPECT_EQ(v.status, 0) << v.output;
    EXPECT_NE(v.output.find(" README\n" + std::string(66, ' ') + "Read me first?[2J\n"), std::string::npos) << v.output;
    LhaRun l = runLha({"l", dir / "a.lzh"});
    EXPECT_NE(l.output.find(" README\n"), std::string::npos) << l.output;
    EXPECT_EQ(l.output.find("Read me"), std::string::npos) << l.output;
}

// Names written decomposed are listed composed, for any encoding that
// reads them as UTF-8.
TEST(LhaListing, DecomposedNamesAreListedComposed) {
    TempDir dir;
    const struct {
        std::string stored, shown;
    } cases[] = {
        {"cafe\u0301.txt", "caf\u00E9.txt"},
        {"\u30AB\u3099\u30A4\u30C8\u3099.txt", "\u30AC\u30A4\u30C9.txt"},
        {"x\u0301y", "\u30D1\u30C4\\x\u0301y"},  // in a directory, a mark with no composite
    };
    std::vector<LzhMember> members;
    for (const auto& c : cases) members.push_back({.level = 2, .name = c.stored, .data = "x", .osId = 'U'});
    members.back().dir = "\u30CF\u309A\u30C4";
    ASSERT_TRUE(writeBytes(dir / "a.lzh", lzhArchive(members)));
    LhaRun l = runLha({"l", dir / "a.lzh"});
    EXPECT_EQ(l.status, 0) << l.output;
    for (const auto& c : cases) {
        EXPECT_NE(l.output.find(" " + c.shown + "\n"), std::string::npos) << c.shown << "\n" << l.output;
        if (c.stored != "x\u0301y") {
            EXPECT_EQ(l.output.find(c.stored), std::string::npos) << c.stored << "\n" << l.output;
        }
    }
    EXPECT_EQ(l.output.find("\u30CF\u309A"), std::string::npos) << l.output;
}

// The comment extended header of the Amiga archivers, shown alike.
TEST(LhaListing, VerboseListShowsTheCommentHeader) {
    TempDir dir;
    LzhMember m;
    m.level = 2;
    m.name = "NOTES";
    m.extHeaders = {{0x3F, "Written on the Amiga"}};
    m.data = "text\n";
    ASSERT_TRUE(writeBytes(dir / "a.lzh", lzhArchive({m})));
    LhaRun v = runLha({"v", dir / "a.lzh"});
    EXPECT_EQ(v.status, 0) << v.output;
    EXPECT_NE(v.output.find(" NOTES\n" + std::string(66, ' ') + "Written on the Amiga\n"), std::string::npos)
        << v.output;
}

// The printf formats the rows were written with: the rows are appended
// digit by digit now and must stay byte for byte what these give.
std::string printfRatio(uint64_t packed, uint64_t original) {
    char text[512];
    if (original == 0) return "  ****";
    std::snprintf(text, sizeof text, "%5.1f%%", 100.0 * double(packed) / double(original));
    return text;
}

std::string printfRow(const MemberHeader& m, uint64_t size, bool verbose) {
    char text[1024];
    const DosDateTime t = unpackDosDateTime(m.dosDate, m.dosTime);
    int n = std::snprintf(text, sizeof text, "%10" PRIu64 " %10" PRIu64 " %s %04u-%02u-%02u %02u:%02u:%02u %-5.5s %04X ",
                          size, m.packedSize, printfRatio(m.packedSize, size).c_str(), t.year, t.month, t.day, t.hour,
                          t.minute, t.second, m.method, unsigned(m.crc));
    if (verbose) std::snprintf(text + n, sizeof text - size_t(n), "%u %3u ", unsigned(m.level), unsigned(m.osId));
    return text;
}

std::string printfTotals(uint64_t original, uint64_t packed, size_t count) {
    char text[1024];
    std::snprintf(text, sizeof text, "%10" PRIu64 " %10" PRIu64 " %s %zu member%s\n", original, packed,
                  printfRatio(packed, original).c_str(), count, count == 1 ? "" : "s");
    return text;
}

std::string ratioOf(uint64_t packed, uint64_t original) {
    std::string out;
    appendRatio(out, packed, original);
    return out;
}

// Every pair of small sizes (the ties of exactly half a tenth among them:
// 1 of 16 is 6.25 %, 3 of 2000 is 0.15 %), ratios past 100 %, and sizes
// where the double no longer holds the quotient exactly.
TEST(LhaListing, RatioIsPrintfsToTheByte) {
    for (uint64_t original = 0; original <= 400; ++original)
        for (uint64_t packed = 0; packed <= 900; ++packed)
            ASSERT_EQ(ratioOf(packed, original), printfRatio(packed, original)) << packed << " of " << original;
    const uint64_t cases[][2] = {
        {3, 2000},          {1, 16},           {3, 16},
        {1, 2000},          {999, 1000},       {9995, 10000},
        {99949, 100000},    {99950, 100000},   {1, 1},
        {12345678, 1},      {1, 3},            {2, 3},
        {0xFFFFFFFF, 1},    {0xFFFFFFFF, 0xFFFFFFFE}, {uint64_t(1) << 40, (uint64_t(1) << 40) - 1},
        {(uint64_t(1) << 40) - 1, uint64_t(1) << 40}, {uint64_t(1) << 40, 3}, {(uint64_t(1) << 40) - 1, 3},
        {4700000000, 9400000001}, {UINT64_MAX, 1}, {UINT64_MAX, UINT64_MAX},
        {UINT64_MAX - 1, UINT64_MAX}, {1, UINT64_MAX}, {UINT64_MAX / 3, UINT64_MAX / 2},
        {123456789012345, 987654321098765}, {0, UINT64_MAX}, {5, 0}, {UINT64_MAX, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ratioOf(c[0], c[1]), printfRatio(c[0], c[1])) << c[0] << " of " << c[1];
    uint64_t state = 0x9E3779B97F4A7C15u;  // fixed, so a failure repeats
    for (int i = 0; i < 200000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const int shift = int(state >> 58);  // sizes of every length up to 2^64
        const uint64_t original = (state >> 7) >> (shift % 57);
        state = state * 6364136223846793005u + 1442695040888963407u;
        const uint64_t packed = i % 3 ? original + (state >> 60) - 8 : (state >> 5) >> (shift % 59);
        ASSERT_EQ(ratioOf(packed, original), printfRatio(packed, original)) << packed << " of " << original;
    }
}

TEST(LhaListing, RowsArePrintfsToTheByte) {
    struct Case {
        uint64_t size, packed;
        uint16_t date, time, crc;
        const char* method;
        uint8_t level, osId;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, "-lh0-", 0, 0},
        {1234, 567, 0x5A21, 0x6C3D, 0xBEEF, "-lh5-", 2, 'U'},
        {9999999999, 10000000000, 0xFFFF, 0xFFFF, 0xFFFF, "-lh7-", 1, 255},
        {UINT64_MAX, UINT64_MAX, 0x0021, 0x0000, 0x000A, "-pm2-", 3, 'M'},
        {4700000000, 12, 0x3F9F, 0xBF7D, 0x1, "-lhd-", 0, 0},
        {5, 9, 0x5821, 0x0001, 0x0100, "-lz5-", 1, 'A'},
        {100, 100, 0x1234, 0x4321, 0xF00D, "", 2, 'J'},
        {77, 3, 0x1234, 0x4321, 0xF00D, "ab", 2, 'J'},
        {1, 0, 0x1234, 0x4321, 0xF00D, "\x01\xFF-x", 2, 'J'},
    };
    for (const Case& c : cases) {
        MemberHeader m{};
        m.packedSize = c.packed;
        m.originalSize = c.size;
        m.dosDate = c.date;
        m.dosTime = c.time;
        m.crc = c.crc;
        std::strncpy(m.method, c.method, sizeof m.method - 1);
        m.level = c.level;
        m.osId = c.osId;
        for (bool verbose : {false, true}) {
            std::string row;
            appendListRow(row, m, c.size, verbose);
            EXPECT_EQ(row, printfRow(m, c.size, verbose)) << c.size << " " << c.method << " " << verbose;
        }
    }
    for (size_t count : {size_t(0), size_t(1), size_t(2), size_t(1000000)}) {
        std::string row;
        appendListTotals(row, 10000000000 * count, 999 * count, count);
        EXPECT_EQ(row, printfTotals(10000000000 * count, 999 * count, count));
    }
}

// A member claiming 2^64 - 1 bytes beside others: the total line says the
// most there is, not the sum come round past 2^64.
TEST(LhaListing, TotalsStopAtTheLargestSize) {
    TempDir dir;
    const std::string archive = dir / "huge.lzh";
    const LzhMember huge{.level = 2, .name = "HUGE.TXT", .data = "x", .extHeaders = {lzhLongSizesExt(1, UINT64_MAX)}};
    ASSERT_TRUE(writeBytes(archive, lzhArchive({huge, {.level = 2, .name = "B.TXT", .data = "twelve bytes"}})));
    LhaRun run = runLha({"l", archive});
    EXPECT_NE(run.output.find("\n18446744073709551615         13 "), std::string::npos) << run.output;
}

}  // namespace

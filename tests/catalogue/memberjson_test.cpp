// Members as JSON lines: the escaping that keeps a name from reaching a
// terminal as a control, the time with its zone, and whole lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "catalogue/lzhheader.h"
#include "catalogue/memberjson.h"
#include "support/lzhwriter.h"
#include "support/zonescope.h"

namespace {

// appendJsonString adds to what the string already holds, so starting from an empty one leaves
// exactly one JSON string, its quotes included.
std::string jsonString(std::string_view utf8) {
    std::string out;
    appendJsonString(out, utf8);
    return out;
}

TEST(MemberJson, StringsEscapeControlsAndKeepEveryOtherCharacter) {
    struct Case {
        const char* text;
        const char* json;
    };
    const Case cases[] = {
        {"PLAIN.TXT", "\"PLAIN.TXT\""},
        {"DIR\\A\"B", "\"DIR\\\\A\\\"B\""},
        {"a\nb\tc\rd", "\"a\\nb\\tc\\rd\""},
        {"\x1B[2J\x07", "\"\\u001B[2J\\u0007\""},
        {"del\x7F", "\"del\\u007F\""},
        {"c1\u0085\u009B", "\"c1\\u0085\\u009B\""},
        // Invisible and reordering characters are kept: the reader of the
        // JSON gets the name as it is.
        {"invoice\u202Etxt.exe", "\"invoice\u202Etxt.exe\""},
        {"A\u200B\u2028", "\"A\u200B\u2028\""},
        {"表.TXT", "\"表.TXT\""},
        // Bytes that are no UTF-8 (raw names) cannot go into JSON text.
        {"\x82\xA0z", "\"\uFFFD\uFFFDz\""},
    };
    for (const Case& c : cases) EXPECT_EQ(jsonString(c.text), c.json) << c.text;
}

// Writes the member out as archive bytes and decodes them again, so the tests below see what a
// reader would. The bytes are gone once this returns, so nothing in the header may point into
// them. The check inside is an EXPECT because a gtest ASSERT cannot be used in a function that
// returns a value.
MemberHeader decoded(const LzhMember& member) {
    const std::string bytes = lzhMemberBytes(member) + std::string(1, '\0');
    MemberHeader header{};
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(decodeHeader(data, bytes.size(), 0, bytes.size(), header), HeaderStatus::Ok);
    return header;
}

// The zone is one hour east of UTC, two in summer. A DOS stamp is local time already: its clock
// stays 12:15:58 and just gains the offset of its date. A Unix time is UTC and moves with the
// zone, so 12:05:07 in July becomes 14:05:07+02:00.
TEST(MemberJson, TimesCarryTheirSecondsAndTheZonesOffset) {
    ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
    LzhMember winter, summer, summerUnix, badStamp, level1Unix;
    winter.dosDate = dosDate(1993, 1, 15);
    winter.dosTime = dosTime(12, 15, 58);
    summer.dosDate = dosDate(1993, 7, 15);
    summer.dosTime = dosTime(12, 15, 58);
    summerUnix.level = 2;
    summerUnix.unixTime = 1719835507;  // 2024-07-01 12:05:07 UTC
    // The year bits alone are set: 1980 + 13 is 1993, with no month or day. No such date exists,
    // so the time is an empty string.
    badStamp.dosDate = static_cast<uint16_t>(13 << 9);  // month 0, day 0
    // The base header still carries a DOS stamp here, and the Unix time of the extended header
    // wins over it. The odd second shows which was used, as DOS seconds go in steps of two.
    level1Unix.extHeaders = {lzhUnixTimeExt(1704067201)};  // 2024-01-01 00:00:01 UTC
    EXPECT_EQ(isoTimeOf(decoded(winter)), "1993-01-15T12:15:58+01:00");
    EXPECT_EQ(isoTimeOf(decoded(summer)), "1993-07-15T12:15:58+02:00");
    EXPECT_EQ(isoTimeOf(decoded(summerUnix)), "2024-07-01T14:05:07+02:00");
    EXPECT_EQ(isoTimeOf(decoded(badStamp)), "");
    EXPECT_EQ(isoTimeOf(decoded(level1Unix)), "2024-01-01T01:00:01+01:00");
}

TEST(MemberJson, LinesHoldEveryFieldAndTheStoredBytesWhereTheyAreNotAscii) {
    ZoneScope zone("UTC0");
    LzhMember plain;
    plain.name = "README.TXT";
    plain.dir = "DOCS";
    plain.data = "hello";
    plain.dosDate = dosDate(1995, 3, 4);
    plain.dosTime = dosTime(5, 6, 8);
    plain.crc = 0x0A1B;
    // All text is ASCII, so neither path_hex nor encoding appears, and without a Unix time there
    // is no unix_time. The CRC keeps its leading zero, and 77 is the code of 'M'.
    EXPECT_EQ(memberJsonLine(decoded(plain), TextEncoding::Cp437),
              "{\"path\":\"DOCS\\\\README.TXT\",\"directory\":false,\"size\":5,\"packed\":5,\"method\":\"-lh0-\","
              "\"crc\":\"0A1B\",\"time\":\"1995-03-04T05:06:08+00:00\",\"level\":1,\"os\":77,\"comment\":\"\",\"offset\":0}\n");

    LzhMember japanese;
    japanese.level = 2;
    // The second byte of this Shift-JIS character is 0x5C, the backslash. It must stay inside the
    // name, as path_hex shows with 95 5C side by side.
    japanese.name = "\x95\x5C.TXT";
    japanese.unixTime = 86400;
    japanese.crc = 0xBEEF;
    japanese.osId = 'W';
    EXPECT_EQ(memberJsonLine(decoded(japanese), TextEncoding::ShiftJis),
              "{\"path\":\"表.TXT\",\"path_hex\":\"955C2E545854\",\"directory\":false,\"size\":0,\"packed\":0,"
              "\"method\":\"-lh0-\",\"crc\":\"BEEF\",\"time\":\"1970-01-02T00:00:00+00:00\",\"unix_time\":86400,"
              "\"level\":2,\"os\":87,\"comment\":\"\",\"offset\":0,\"encoding\":\"sjis\"}\n");

    // An Amiga comment after the name's NUL, read in the archive's encoding;
    // with raw names the stored bytes, said so.
    LzhMember commented;
    // The length is given because the text holds a NUL: 7 bytes of name, the NUL and 6 of comment
    // make 14.
    commented.name = std::string("PIC.IFF\0Sch\xF6n\n", 14);
    commented.osId = 'A';
    const MemberHeader header = decoded(commented);
    const std::string latin1 = memberJsonLine(header, TextEncoding::Latin1);
    EXPECT_NE(latin1.find("\"comment\":\"Schön\\n\""), std::string::npos) << latin1;
    EXPECT_NE(latin1.find(",\"encoding\":\"latin1\"}"), std::string::npos) << latin1;
    // The path is plain ASCII, so it needs no hex. The encoding is named all the same, because the
    // comment is not ASCII.
    EXPECT_EQ(latin1.find("path_hex"), std::string::npos) << latin1;
    const std::string raw = memberJsonLine(header, std::nullopt);
    EXPECT_NE(raw.find("\"comment\":\"Sch\uFFFDn\\n\""), std::string::npos) << raw;
    EXPECT_NE(raw.find(",\"encoding\":\"raw\"}"), std::string::npos) << raw;
}

TEST(MemberJson, TheLastLineSaysTheTotalsAndTheDamage) {
    JsonTotals totals;
    totals.add(100, 40);
    totals.add(3, 3);
    totals.names = TextEncoding::Utf8;
    EXPECT_EQ(totalsJsonLine(totals),
              "{\"members\":2,\"size\":103,\"packed\":43,\"whole\":true,\"damage\":[],\"encoding\":\"utf8\"}\n");
    // The sums stay as they were: whole and damage are set apart from add, and neither changes the
    // counts.
    totals.whole = false;
    totals.damage = {"Unable to read entire file.", "Skipped \"7\""};
    EXPECT_EQ(totalsJsonLine(totals),
              "{\"members\":2,\"size\":103,\"packed\":43,\"whole\":false,"
              "\"damage\":[\"Unable to read entire file.\",\"Skipped \\\"7\\\"\"],\"encoding\":\"utf8\"}\n");
}

// Sizes claimed by hostile headers may sum past 2^64: the totals stop at
// the most there is, never come round to a small number.
TEST(MemberJson, TotalsStopAtTheLargestSize) {
    JsonTotals totals;
    totals.add(UINT64_MAX, 12);
    // Packed would wrap here: 12 + (2^64 - 6) is 2^64 + 6, which comes round to 6. Size is already
    // at the top and has to stay there through this add and the next.
    totals.add(12, UINT64_MAX - 5);
    totals.add(1, 1);
    totals.names = TextEncoding::Utf8;
    EXPECT_EQ(totalsJsonLine(totals), "{\"members\":3,\"size\":18446744073709551615,\"packed\":18446744073709551615,"
                                      "\"whole\":true,\"damage\":[],\"encoding\":\"utf8\"}\n");
}

}  // namespace

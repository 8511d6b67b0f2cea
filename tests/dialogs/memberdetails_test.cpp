// F3's box: the member's header read again, every field on its line, the
// box drawn where the help's boxes stand, and the screen given back.
#include "dialogs/memberdetails.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue/entries.h"
#include "catalogue/reader.h"
#include "mouse/mouse.h"
#include "platform/colours.h"
#include "platform/keyboard.h"
#include "support/headless.h"
#include "support/lzhwriter.h"
#include "support/screendump.h"
#include "support/screenshots.h"
#include "support/fixtures.h"
#include "support/zonescope.h"

namespace {

// A Japanese member of a level-2 header with a Unix time, and a DOS one
// with an Amiga comment of two lines.
std::vector<LzhMember> members() {
    LzhMember japanese;
    japanese.level = 2;
    japanese.name = "\x95\x5C.TXT";
    japanese.dir = "\x93\xFA\x96\x7B";
    japanese.data = "0123456789";
    japanese.crc = 0xA33A;
    japanese.unixTime = 1719835507;  // 2024-07-01 12:05:07 UTC
    japanese.osId = 'U';
    LzhMember commented;
    commented.name = std::string("PIC.IFF\0Line one\nLine two", 25);
    commented.data = "x";
    commented.crc = 0x1234;
    commented.osId = 'A';
    commented.dosDate = dosDate(1993, 6, 15);
    commented.dosTime = dosTime(12, 15, 58);
    return {japanese, commented};
}

MemberHeader decoded(const LzhMember& member) {
    const std::string bytes = lzhMemberBytes(member) + std::string(1, '\0');
    MemberHeader header{};
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(decodeHeader(data, bytes.size(), 0, bytes.size(), header, PathBytes::ShiftJis), HeaderStatus::Ok);
    return header;
}

using Lines = std::vector<std::pair<std::string, std::string>>;

Lines linesOf(const std::vector<DetailLine>& details) {
    Lines lines;
    for (const DetailLine& line : details) lines.emplace_back(line.label, line.text);
    return lines;
}

// A name written decomposed reads composed; its stored bytes stay its own.
TEST(MemberDetails, ADecomposedPathReadsComposed) {
    LzhMember mac;
    mac.level = 2;
    mac.osId = 'U';
    mac.name = "cafe\u0301 \u30AB\u3099.txt";
    mac.data = "x";
    const Lines lines = linesOf(memberDetails(decoded(mac), TextEncoding::Utf8));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), (std::pair<std::string, std::string>{"Path", "caf\u00E9 \u30AC.txt"}));
    EXPECT_EQ(lines.back(),
              (std::pair<std::string, std::string>{"Stored bytes", "63 61 66 65 CC 81 20 E3 82 AB E3 82 99 2E 74 78 74"}));
}

TEST(MemberDetails, EveryFieldOfTheHeader) {
    ZoneScope zone("UTC0");
    const std::vector<LzhMember> m = members();
    EXPECT_EQ(linesOf(memberDetails(decoded(m[0]), TextEncoding::ShiftJis)),
              (Lines{{"Path", "日本\\表.TXT"},
                     {"Size", "10 bytes"},
                     {"Packed", "10 bytes"},
                     {"Ratio", "100.0%"},
                     {"Method", "-lh0-"},
                     {"Time", "2024-07-01 12:05:07 +00:00, Unix time 1719835507"},
                     {"CRC", "A33A"},
                     {"OS", "U, Unix"},
                     {"Header level", "2"},
                     {"Names", "Shift-JIS"},
                     {"Stored bytes", "93 FA 96 7B 5C 95 5C 2E 54 58 54"}}));
    EXPECT_EQ(linesOf(memberDetails(decoded(m[1]), TextEncoding::Latin1)),
              (Lines{{"Path", "PIC.IFF"},
                     {"Size", "1 byte"},
                     {"Packed", "1 byte"},
                     {"Ratio", "100.0%"},
                     {"Method", "-lh0-"},
                     {"Time", "1993-06-15 12:15:58, DOS time (local)"},
                     {"CRC", "1234"},
                     {"OS", "A, Amiga"},
                     {"Header level", "1"},
                     {"Names", "Latin-1"},
                     {"Comment", "Line one"},
                     {"", "Line two"}}));
}

// A path wider than the box goes on below its label, a character never
// split; a DOS stamp that is no date says so.
TEST(MemberDetails, LongTextsWrapAndBadStampsAreNamed) {
    LzhMember deep;
    deep.level = 2;
    deep.dir = std::string(40, 'D') + "/" + std::string(30, 'E');
    deep.name = "\xE6\x97\xA5" + std::string(20, 'N');  // 日, then 20 letters
    deep.dosDate = 0;
    deep.osId = 0;
    LzhMember dated = deep;
    dated.level = 1;
    const Lines lines = linesOf(memberDetails(decoded(deep), TextEncoding::Utf8));
    ASSERT_GE(lines.size(), 3u);
    const std::string path = std::string(40, 'D') + "\\" + std::string(30, 'E') + "\\日" + std::string(20, 'N');
    EXPECT_EQ(lines[0], (std::pair<std::string, std::string>{"Path", path.substr(0, 58)}));
    EXPECT_EQ(lines[1], (std::pair<std::string, std::string>{"", path.substr(58)}));
    EXPECT_EQ(lines[2].first, "Size");
    LzhMember wide = deep;
    wide.dir = std::string(56, 'D');  // the wide character would cross column 58
    const Lines wideLines = linesOf(memberDetails(decoded(wide), TextEncoding::Utf8));
    EXPECT_EQ(wideLines[0].second, std::string(56, 'D') + "\\");
    EXPECT_EQ(wideLines[1].second, "日" + std::string(20, 'N'));
    dated.dir.clear();
    dated.name = "X";
    dated.dosDate = static_cast<uint16_t>(13 << 9);  // month 0
    for (const auto& [label, text] : linesOf(memberDetails(decoded(dated), TextEncoding::Cp437))) {
        if (label == "Time") {
            EXPECT_EQ(text, "none: the DOS stamp is no date");
        } else if (label == "OS") {
            EXPECT_EQ(text, "none given (0)");
        }
    }
}

class DetailsBox : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = tempArchivePath("details.lzh");
        ASSERT_TRUE(writeBytes(path_, lzhArchive(members())));
        ASSERT_EQ(readArchive(catalogue, path_.c_str(), TextEncoding::ShiftJis), 1);
        openPatternedScreen();
    }
    void TearDown() override {
        catalogue.clear();
        unlink(path_.c_str());
    }
    std::string path_;
    ZoneScope zone_{"UTC0"};
};

std::vector<std::string> shotRows(int shot, int top, int bottom, int left, int right) {
    std::vector<std::string> rows;
    for (int row = top; row <= bottom; ++row) rows.push_back(shotRowText(shot, row, left, right));
    return rows;
}

// Centred as the help is, from row 2 down, every line inside its frame;
// any key closes it and gives the screen back cell for cell.
TEST_F(DetailsBox, ShowsTheMemberUntilAKey) {
    const CellCopy before = copyCells();
    scriptKey('x');
    showMemberDetails(path_.c_str(), catalogue[0], catalogue.nameEncoding());
    ASSERT_EQ(shotCount(), 1);
    // Sized to its longest line, as the help is: columns 6 to 73, the
    // shadow in 74 and 75.
    EXPECT_EQ(shotRows(0, 2, 14, 6, 73), (std::vector<std::string>{
        "┌───────────────────────────── Member ─────────────────────────────┐",
        "│  Path          日本\\表.TXT                                       │",
        "│  Size          10 bytes                                          │",
        "│  Packed        10 bytes                                          │",
        "│  Ratio         100.0%                                            │",
        "│  Method        -lh0-                                             │",
        "│  Time          2024-07-01 12:05:07 +00:00, Unix time 1719835507  │",
        "│  CRC           A33A                                              │",
        "│  OS            U, Unix                                           │",
        "│  Header level  2                                                 │",
        "│  Names         Shift-JIS                                         │",
        "│  Stored bytes  93 FA 96 7B 5C 95 5C 2E 54 58 54                  │",
        "└──────────────────────────────────────────────────────────────────┘",
    }));
    EXPECT_TRUE(sameCells(copyCells(), before));
    EXPECT_TRUE(headless.script.empty());
}

// The archive changed under the list: the header at the entry's offset is
// another member's, and a message says so instead of showing it.
TEST_F(DetailsBox, AChangedArchiveGivesAMessage) {
    ASSERT_TRUE(writeBytes(path_, lzhArchive({members()[1], members()[0]})));
    headless.recordScreens = true;
    scriptKey('x');
    showMemberDetails(path_.c_str(), catalogue[0], catalogue.nameEncoding());
    ASSERT_FALSE(headless.screensAtWaits.empty());
    EXPECT_NE(headless.screensAtWaits[0].find("the archive has changed"), std::string::npos)
        << headless.screensAtWaits[0];
    EXPECT_EQ(headless.screensAtWaits[0].find("Member"), std::string::npos);
}

}  // namespace

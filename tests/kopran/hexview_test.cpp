#include "viewerfixture.h"

#include "kopran/screen.h"

#include "platform/cp437.h"

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string allBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

TEST_F(ViewerTest, EveryByteInTheHexViewAsHexAndGlyph) {
    open(writeFile("bytes.bin", allBytes()));
    ASSERT_EQ(viewer.mode, ViewMode::Hex);  // a NUL in the first 4 KiB
    for (int row = 0; row < 16; ++row) {
        char hex[80];
        int n = std::snprintf(hex, sizeof hex, " %08X ", row * 16);
        for (int i = 0; i < 16; ++i) n += std::snprintf(hex + n, sizeof hex - n, "%s %02X", i == 8 ? " " : "", row * 16 + i);
        EXPECT_EQ(rowText(2 + row, 1, 61), std::string(hex) + "  ") << row;
        EXPECT_EQ(rowText(2 + row, 62, 79), cp437ToUtf8(allBytes().substr(row * 16, 16)) + "  ") << row;
    }
    for (int row = 18; row <= 24; ++row) EXPECT_EQ(textRow(row), "") << row;  // past the end of the file
    EXPECT_EQ(rowText(25, 60, 79), "ffset 00000000  100%");
}

TEST_F(ViewerTest, AShortLastHexRowAndPagingByRows) {
    std::string bytes(16 * 40 + 5, 'a');
    bytes[0] = '\0';
    open(writeFile("rows.bin", bytes));
    press(Key::End);  // 41 rows: the last page starts at row 18
    EXPECT_EQ(rowText(2, 1, 11), " 00000120  ");
    const std::string hexPart = " 00000280  61 61 61 61 61";
    EXPECT_EQ(textRow(24), hexPart + std::string(61 - hexPart.size(), ' ') + "aaaaa");
    press(Key::PgUp);
    EXPECT_EQ(rowText(2, 1, 11), " 00000000  ");
    press(Key::Down);
    EXPECT_EQ(rowText(2, 1, 11), " 00000010  ");
}

TEST_F(ViewerTest, F4AndHSwitchBetweenTextAndHexKeepingThePlace) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "0123456789abcde\n";  // 16 bytes a line
    open(writeFile("lines.txt", text));
    ASSERT_EQ(viewer.mode, ViewMode::Text);
    press(Key::PgDn);
    EXPECT_EQ(rowText(25, 60, 79), "Line 24 of 100   23%");
    for (uint8_t key : {Key::F4, static_cast<uint8_t>('h'), static_cast<uint8_t>('H')}) {
        press(key);
        EXPECT_EQ(viewer.mode == ViewMode::Hex ? rowText(2, 1, 11) : textRow(2),
                  viewer.mode == ViewMode::Hex ? " 00000170  " : "0123456789abcde")
            << int(key);
    }
    EXPECT_EQ(viewer.mode, ViewMode::Hex);
    EXPECT_EQ(rowText(1, 32, 40), "F4 TEXT  ");  // the label names the other view
    press(Key::F4);
    EXPECT_EQ(rowText(25, 60, 79), "Line 24 of 100   23%");
}

// F4 and F4 again come back to the very line the text view showed on top,
// wherever that line starts in its 16-byte row: a row may begin inside the
// line before. Moved in the hex view, the text view opens at the line that
// holds the hex view's first byte.
TEST_F(ViewerTest, F4TwiceComesBackToTheSameTopLine) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "line " + std::to_string(1000 + i) + "\n";  // 10 bytes a line
    open(writeFile("ten.txt", text));
    ASSERT_EQ(viewer.mode, ViewMode::Text);
    for (uint64_t line = 0; line < 12; ++line) {
        press(Key::Home);
        for (uint64_t i = 0; i < line; ++i) press(Key::Down);
        ASSERT_EQ(viewer.topLine, line);
        for (int round = 0; round < 3; ++round) {
            press(Key::F4);
            press(Key::F4);
            EXPECT_EQ(viewer.topLine, line) << "round " << round;
            EXPECT_EQ(textRow(2), "line " + std::to_string(1000 + line)) << "round " << round;
        }
    }
    press(Key::Home);
    press(Key::F4);
    press(Key::Down);
    press(Key::Down);  // the hex view's first byte is 32, in the line at 30
    press(Key::F4);
    EXPECT_EQ(viewer.topOffset, 30u);
    EXPECT_EQ(textRow(2), "line 1003");
    // Home moves the hex view to row 0 and Down back to the row it opened
    // at: that is the place again, and so is the line F4 opened it from.
    for (int i = 0; i < 5; ++i) press(Key::Down);
    press(Key::F4);
    press(Key::Home);
    for (int i = 0; i < 5; ++i) press(Key::Down);
    press(Key::F4);
    EXPECT_EQ(textRow(2), "line 1008");
}

// The percentage at the end of the status line.
std::string percentShown() {
    const std::string status = rowText(25, 1, 80);
    const size_t end = status.find('%');
    const size_t start = status.find_last_of(' ', end) + 1;
    return status.substr(start, end + 1 - start);
}

// The two views say the same of the same place, wherever it is: the text
// view's page, and the hex view F4 opens there. Each says 100% once its page
// shows the end of the file.
TEST_F(ViewerTest, TheTextAndTheHexViewGiveTheSamePercentageForTheSamePlace) {
    std::string text;
    for (int i = 0; i < 400; ++i) text += std::string(static_cast<size_t>(i * 7 % 41), 'a' + i % 26) + "\n";
    open(writeFile("ragged.txt", text));
    std::vector<std::string> seen;
    for (int pages = 0; pages < 18; ++pages) {
        ASSERT_EQ(viewer.mode, ViewMode::Text);
        press(Key::Home);
        for (int i = 0; i < pages; ++i) press(Key::PgDn);
        const std::string inText = percentShown();
        const bool endShown = pageEndOffset() >= viewer.file.size;
        press(Key::F4);
        if (!endShown) {
            EXPECT_EQ(percentShown(), inText) << pages << " pages down, hex row " << viewer.hexTop;
        }
        press(Key::F4);
        seen.push_back(inText);
    }
    EXPECT_EQ(seen.front(), "0%");
    EXPECT_EQ(seen.back(), "100%");
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end() - 1, [](const std::string& a, const std::string& b) {
        return std::stoi(a) < std::stoi(b);
    }));
    press(Key::F4);
    press(Key::End);
    EXPECT_EQ(percentShown(), "100%");
}

// After a search the hex view opens at the text found, even far into a long
// line, and the text view goes back to that line.
TEST_F(ViewerTest, F4AfterASearchOpensTheHexViewAtTheMatch) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\n";
    const size_t lineStart = text.size();
    text += std::string(5000, 'x') + "needle" + std::string(100, 'y') + "\n";
    for (int i = 0; i < 60; ++i) text += "more " + std::to_string(i) + "\n";
    open(writeFile("long.txt", text));
    scriptText("needle\r");
    press('/');
    ASSERT_TRUE(viewer.matchShown);
    ASSERT_EQ(viewer.matchStart, lineStart + 5000);
    EXPECT_EQ(viewer.topOffset, lineStart);
    press(Key::F4);
    char offset[32];
    std::snprintf(offset, sizeof offset, " %08zX  ", (lineStart + 5000) / 16 * 16);
    EXPECT_EQ(rowText(2, 1, 11), offset);
    // The match is highlighted where the hex view shows its bytes.
    EXPECT_EQ(cellAt(62 + static_cast<int>((lineStart + 5000) % 16), 2).attr, viewer.cursorAttr);
    press(Key::F4);
    EXPECT_EQ(viewer.topOffset, lineStart);
    // Away from the match, the hex view opens at the page's top as ever.
    press(Key::Home);
    press(Key::F4);
    EXPECT_EQ(rowText(2, 1, 11), " 00000000  ");
}

// Past 1 TiB the offsets take 11 digits and more: the blanks around the hex
// columns give way so that all 16 characters of a row stay on the screen.
TEST_F(ViewerTest, AHexRowOfAHugeFileKeepsAllItsCharacters) {
    struct Case {
        uint64_t size;
        const char* row;
    } cases[] = {
        {(uint64_t{1} << 40) + 16,
         " 00000000000  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50 ABCDEFGHIJKLMNOP"},
        {(uint64_t{1} << 44) + 16,
         " 000000000000 41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50 ABCDEFGHIJKLMNOP"},
    };
    for (const Case& c : cases) {
        const std::string name = writeFile("huge.bin", std::string("ABCDEFGHIJKLMNOP") + '\0');
        std::error_code error;
        std::filesystem::resize_file(name, c.size, error);
        // The cases before were checked; a file system that holds no file
        // this long skips the rest.
        if (error) GTEST_SKIP() << "no sparse file of " << c.size << " bytes here: " << error.message();
        open(name);
        EXPECT_EQ(viewer.mode, ViewMode::Hex);
        EXPECT_EQ(textRow(2), c.row);
        viewerReset();
        std::filesystem::remove(name);
    }
}

}  // namespace

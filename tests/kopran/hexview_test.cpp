#include "viewerfixture.h"

#include "platform/cp437.h"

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
    EXPECT_EQ(rowText(25, 60, 79), "Line 24 of 100   46%");
    for (uint8_t key : {Key::F4, static_cast<uint8_t>('h'), static_cast<uint8_t>('H')}) {
        press(key);
        EXPECT_EQ(viewer.mode == ViewMode::Hex ? rowText(2, 1, 11) : textRow(2),
                  viewer.mode == ViewMode::Hex ? " 00000170  " : "0123456789abcde")
            << int(key);
    }
    EXPECT_EQ(viewer.mode, ViewMode::Hex);
    EXPECT_EQ(rowText(1, 32, 40), "F4 TEXT  ");  // the label names the other view
    press(Key::F4);
    EXPECT_EQ(rowText(25, 60, 79), "Line 24 of 100   46%");
}

}  // namespace

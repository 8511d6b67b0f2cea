#include "viewerfixture.h"

#include "platform/console.h"

namespace {

// 日本語 in Shift-JIS.
const std::string kNihongoSjis = "\x93\xfa\x96\x7b\x8c\xea";

// A Shift-JIS text as the viewer shows it: kanji, kana and full-width
// forms two cells each, half-width katakana one, tabs to stops of 8
// columns of the screen (not of bytes), CR LF line ends.
TEST_F(ViewerTest, AShiftJisTextIsShownInItsCharacters) {
    const std::string text =
        "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67\r\n"  // 日本語のテキスト
        "\xb6\xc0\xb6\xc5\tKana\r\n"                                                // ｶﾀｶﾅ
        "\x95\x5c\x8e\xa6\t\x82\x60\x82\x61 AB\r\n"                              // 表示, ＡＢ
        "plain ASCII\r\n";
    open(writeFile("sjis.txt", text));
    ASSERT_EQ(viewer.encoding, TextEncoding::ShiftJis);
    const std::string rows[] = {"日本語のテキスト", "ｶﾀｶﾅ    Kana", "表示    ＡＢ AB", "plain ASCII"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(textRow(2 + i), rows[i]) << i;
    EXPECT_EQ(cellKinds(2, 1, 17), "LRLRLRLRLRLRLRLR.");
    EXPECT_EQ(cellKinds(4, 1, 15), "LRLR....LRLR.cc");
    EXPECT_EQ(attrRow(2, {{0x1F, 'L'}}, 1, 79), std::string(79, 'L'));
    EXPECT_NE(rowText(25).find("  Shift-JIS"), std::string::npos);
}

// A wide character is never cut in half: at the right edge (column 79,
// before the scroll bar) and at the left edge after scrolling sideways it
// leaves a blank cell instead.
TEST_F(ViewerTest, AWideCharacterAtAnEdgeIsShownWholeOrNotAtAll) {
    const std::string kanji = "\xe6\x97\xa5";  // 日
    struct Case {
        const char* what;
        std::string line;
        std::string kinds;  // columns 71-79
    } cases[] = {
        {"fits in columns 78-79", std::string(77, 'a') + kanji + "z", "cccccccLR"},
        {"would take columns 79-80", std::string(78, 'a') + kanji + "z", "cccccccc."},
        {"the second would", std::string(76, 'a') + kanji + kanji + "zzz", "ccccccLR."},
    };
    for (const Case& c : cases) {
        viewerReset();
        open(writeFile("edge.txt", c.line + "\n"));
        EXPECT_EQ(cellKinds(2, 71, 79), c.kinds) << c.what;
        EXPECT_EQ(rowText(2, 80, 80), "\xe2\x96\xb2") << c.what;  // the scroll bar's arrow stays
    }
    // Sideways: 日 at columns 8-9 is parted by the left edge at column 8.
    viewerReset();
    open(writeFile("left.txt", std::string(7, 'a') + kanji + "bc" + std::string(90, 'd') + "\n"));
    press(Key::Right);
    EXPECT_EQ(cellKinds(2, 1, 4), ".ccc");
    EXPECT_EQ(textRow(2).substr(0, 4), " bcd");
}

// The status line from the end of the name on, blanks squeezed.
std::string statusAfter(const std::string& name) {
    std::string status = rowText(25);
    status = status.substr(status.find(name) + name.size());
    std::string squeezed;
    for (char c : status)
        if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += c;
    while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
    return squeezed;
}

TEST_F(ViewerTest, EStepsThroughTheEncodingsAndTheStatusLineNamesIt) {
    const std::string path = writeFile("utf8.txt", "caf\xc3\xa9\n");
    open(path);
    EXPECT_EQ(viewer.encoding, TextEncoding::Utf8);
    EXPECT_EQ(rowText(25, 1, static_cast<int>(path.size()) + 7), path + "  UTF-8");
    const struct Step {
        uint8_t key;
        const char* status;
        const char* row;
    } steps[] = {
        {'E', "Shift-JIS Line 1 of 1 100%", "caf\xef\xbe\x83\xef\xbd\xa9"},  // two half-width katakana
        {'e', "Latin-1 Line 1 of 1 100%", "caf\xc3\x83\xc2\xa9"},
        {'E', "CP437 Line 1 of 1 100%", "caf\xe2\x94\x9c\xe2\x8c\x90"},
        {'E', "UTF-8 Line 1 of 1 100%", "caf\xc3\xa9"},
    };
    for (const Step& step : steps) {
        press(step.key);
        EXPECT_EQ(statusAfter(path), step.status);
        EXPECT_EQ(textRow(2), step.row) << step.status;
    }
}

TEST_F(ViewerTest, TheStatusLineShowsAUtf8NameInItsCharacters) {
    const std::string path = writeFile("日本語.txt", "text\n");
    open(path);
    EXPECT_EQ(rowText(25, 1, 10 + 7), path + "  CP437");
    EXPECT_EQ(cellKinds(25, 1, 6), "LRLRLR");
}

TEST_F(ViewerTest, TheHexViewNamesNoEncodingAndEChangesNothingThere) {
    std::string bytes = "caf\xc3\xa9";
    bytes += '\0';
    const std::string path = writeFile("bytes.bin", bytes);
    open(path);
    ASSERT_EQ(viewer.mode, ViewMode::Hex);
    press('E');
    EXPECT_EQ(viewer.encoding, TextEncoding::Utf8);
    EXPECT_EQ(statusAfter(path), "Offset 00000000 100%");
    press(Key::F4);
    EXPECT_EQ(statusAfter(path), "UTF-8 Line 1 of 1 100%");
}

TEST_F(ViewerTest, ALongNameGivesWayToTheEncodingAndThePosition) {
    const std::string name = std::string(70, 'n') + ".txt";
    const std::string path = writeFile(name, "text\n");
    open(path);
    const std::string status = rowText(25);
    EXPECT_EQ(status.substr(54), "  CP437 Line 1 of 1  100% ");
    EXPECT_EQ(status.substr(0, 54), path.substr(0, 54));
}

// A word typed in UTF-8 is found in a Shift-JIS file and marked on its
// characters, two cells each.
TEST_F(ViewerTest, SearchFindsADecodedWordAndMarksItsCells) {
    std::string text;
    for (int i = 1; i <= 40; ++i) text += i == 30 ? "ab " + kNihongoSjis + " cd\n" : "filler\n";
    open(writeFile("sjis.txt", text));
    ASSERT_EQ(viewer.encoding, TextEncoding::ShiftJis);
    viewer.pattern = "本語";
    press('n');
    EXPECT_EQ(viewer.topLine, 17u);  // the last page
    EXPECT_EQ(viewer.matchEnd - viewer.matchStart, 4u);
    EXPECT_EQ(attrRow(2 + 29 - 17, {{0x4F, '#'}, {0x1F, '.'}}, 1, 12), ".....####...");
}

}  // namespace

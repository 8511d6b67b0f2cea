#include "viewerfixture.h"

#include <algorithm>

#include "kopran/screen.h"
#include "platform/cp437.h"

namespace {

const std::string kLong = "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789";

std::string mixedFile() { return "plain\r\nTab\there\na\tbc\td\n" + kLong + "\nlone\rcr\r\nlast"; }

TEST_F(ViewerTest, TextRowsShowCrLfTabsLongLinesAndControlGlyphs) {
    open(writeFile("mixed.txt", mixedFile()));
    const std::string expected[] = {
        "plain",                      // the CR before the LF is not shown
        "Tab     here",               // tabs to columns of 8
        "a       bc      d",
        kLong.substr(0, 79),          // cut at the scroll bar
        "lone" + cp437ToUtf8("\r") + "cr",  // a CR inside a line is a glyph
        "last",                       // the last line without LF
        "",
    };
    for (int i = 0; i < 7; ++i) EXPECT_EQ(textRow(2 + i), expected[i]) << "row " << 2 + i;
    for (int row = 9; row <= 24; ++row) EXPECT_EQ(textRow(row), "") << row;
    EXPECT_EQ(attrRow(3, {{0x1F, 'L'}}, 1, 79), std::string(79, 'L'));
}

TEST_F(ViewerTest, RightAndLeftScrollSidewaysByTabStops) {
    open(writeFile("mixed.txt", mixedFile()));
    press(Key::Right);
    EXPECT_EQ(textRow(3), "here");
    EXPECT_EQ(textRow(4), "bc      d");
    EXPECT_EQ(textRow(5), kLong.substr(8, 79));
    EXPECT_EQ(textRow(2), "");
    press(Key::Left);
    press(Key::Left);  // at the left edge already
    EXPECT_EQ(textRow(3), "Tab     here");
}

TEST_F(ViewerTest, RightStopsWhenTheLongestLineOfThePageEndsOnTheScreen) {
    struct Case {
        std::string line;
        uint64_t stop;
    } cases[] = {
        {std::string(79, 'a'), 0},         // fits: no sideways scrolling
        {std::string(79, 'a') + "\r", 0},  // the CR of CR LF takes no column
        {std::string(80, 'a'), 8},
        {std::string(87, 'a'), 8},
        {std::string(88, 'a'), 16},
        {"\t\t\t\t\t\t\t\t\t\tx", 8},  // the tenth tab ends at column 80
    };
    for (const Case& c : cases) {
        viewerReset();
        open(writeFile("wide.txt", "short\n" + c.line + "\nshort\n"));
        for (int i = 0; i < 5; ++i) press(Key::Right);
        EXPECT_EQ(viewer.leftColumn, c.stop) << c.line.size();
    }
}

TEST_F(ViewerTest, KeyLineStatusLineAndScrollBar) {
    const std::string path = writeFile("mixed.txt", mixedFile());
    open(path);
    EXPECT_EQ(rowText(1), cp437ToUtf8("Esc EXIT \xb3" "F7 / SEARCH\xb3" "F3 NEXT \xb3" "F4 HEX   \xb3"
                                      "Home TOP \xb3" "End BOTTOM \xb3" "\x1b\x1a SIDEWAYS") +
                              std::string(80 - 74, ' '));
    // Hot letters: X of EXIT, "/", N of NEXT, H of HEX.
    std::string keyAttrs(80, 'b');
    for (int column : {6, 14, 26, 35}) keyAttrs[column - 1] = 'h';
    EXPECT_EQ(attrRow(1, {{0x70, 'b'}, {0x71, 'h'}}), keyAttrs);
    const std::string status = rowText(25);
    EXPECT_EQ(status.substr(0, path.size()), path);
    EXPECT_EQ(status.substr(80 - 19), " Line 1 of 6  100% ");
    EXPECT_EQ(attrRow(25, {{0x70, 'b'}}), std::string(80, 'b'));
    // Column 80: arrows and thumb in alertAttr, track in barAttr.
    std::string bar;
    for (int row = 2; row <= 24; ++row) bar += rowBytes(row, 80, 80);
    EXPECT_EQ(bar, std::string("\x1e") + std::string(21, '\xb0') + "\x1f");
    std::string barAttrs;
    for (int row = 2; row <= 24; ++row) barAttrs += attrRow(row, {{0x4F, 'a'}, {0x70, 'b'}}, 80, 80);
    EXPECT_EQ(barAttrs, "aa" + std::string(20, 'b') + "a");
}

std::string numberedLines(int count) {
    std::string text;
    char line[32];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(line, sizeof line, "line %04d\n", i);
        text += line;
    }
    return text;
}

int thumbRow() {
    for (int row = 3; row <= 23; ++row)
        if (cellAt(80, row).attr == 0x4F) return row;
    return 0;
}

TEST_F(ViewerTest, PagingHomeAndEndOnThousandsOfLines) {
    open(writeFile("lines.txt", numberedLines(3000)));
    struct Step {
        uint8_t key;
        const char* top;
        const char* bottom;
        const char* position;
        int thumb;
    } steps[] = {
        {Key::Up, "line 0001", "line 0023", "Line 1 of 3000    0%", 3},  // nothing above the first line
        {Key::Down, "line 0002", "line 0024", "Line 2 of 3000    0%", 3},
        {Key::PgDn, "line 0025", "line 0047", "Line 25 of 3000    0%", 3},  // where the page starts
        {Key::PgUp, "line 0002", "line 0024", "Line 2 of 3000    0%", 3},
        {Key::PgUp, "line 0001", "line 0023", "Line 1 of 3000    0%", 3},
        {Key::End, "line 2978", "line 3000", "Line 2978 of 3000  100%", 23},
        {Key::PgDn, "line 2978", "line 3000", "Line 2978 of 3000  100%", 23},  // the last page stays full
        {Key::Down, "line 2978", "line 3000", "Line 2978 of 3000  100%", 23},
        {Key::Up, "line 2977", "line 2999", "Line 2977 of 3000   99%", 22},
        {Key::Home, "line 0001", "line 0023", "Line 1 of 3000    0%", 3},
    };
    for (const Step& step : steps) {
        press(step.key);
        EXPECT_EQ(textRow(2), step.top) << int(step.key);
        EXPECT_EQ(textRow(24), step.bottom) << int(step.key);
        std::string status = rowText(25, 1, 79);
        EXPECT_EQ(status.substr(79 - std::string(step.position).size()), step.position) << int(step.key);
        EXPECT_EQ(thumbRow(), step.thumb) << int(step.key);
    }
}

// Past the first block of the index the total is known only once End has
// counted the lines.
TEST_F(ViewerTest, ALargeFileShowsItsLineCountAfterEnd) {
    open(writeFile("lines.txt", numberedLines(30000)));
    EXPECT_EQ(rowText(25, 60, 79), "        Line 1    0%");
    press(Key::PgDn);
    EXPECT_EQ(rowText(25, 60, 79), "       Line 24    0%");
    press(Key::End);
    EXPECT_EQ(textRow(24), "line 30000");
    EXPECT_EQ(rowText(25, 60, 79), "29978 of 30000  100%");
    press(Key::Home);
    EXPECT_EQ(rowText(25, 60, 79), "ine 1 of 30000    0%");
}

TEST_F(ViewerTest, AShortFileFitsAndDoesNotScroll) {
    open(writeFile("short.txt", "one\ntwo\n"));
    for (uint8_t key : {Key::Down, Key::PgDn, Key::End}) {
        press(key);
        EXPECT_EQ(textRow(2), "one");
        EXPECT_EQ(textRow(3), "two");
        EXPECT_EQ(textRow(4), "");
        EXPECT_EQ(thumbRow(), 3);
    }
}

TEST_F(ViewerTest, TheHeightFollowsATerminalResizeAndTheLastPageStaysFull) {
    const std::string path = writeFile("lines.txt", numberedLines(100));
    captureScreens();
    scriptKey(Key::End);
    scriptResize(40);
    scriptKey('q');
    ViewerArgs args{};
    args.path = path.c_str();
    EXPECT_EQ(viewFile(args), 0);
    EXPECT_EQ(screenRows(), 40);
    ASSERT_GE(shownScreens().size(), 3u);
    const std::string& last = shownScreens()[shownScreens().size() - 2];
    EXPECT_EQ(last.substr(last.find('\n') + 1, 9), "line 0063");
    EXPECT_NE(last.find("line 0100"), std::string::npos);
    EXPECT_NE(last.find("Line 63 of 100  100%"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(ViewerTest, TheWheelScrollsThreeLinesANotch) {
    const std::string path = writeFile("lines.txt", numberedLines(100));
    captureScreens();
    headless.hasMouse = true;
    scriptMouse(MouseAction::WheelDown, 0, 10, 10);
    scriptMouse(MouseAction::WheelDown, 0, 10, 10);
    scriptMouse(MouseAction::WheelUp, 0, 10, 10);
    scriptKey('q');
    ViewerArgs args{};
    args.path = path.c_str();
    EXPECT_EQ(viewFile(args), 0);
    std::vector<std::string> tops;
    for (const std::string& screen : shownScreens()) {
        const size_t start = screen.find('\n') + 1;
        tops.push_back(screen.substr(start, 9));
    }
    // Each wait shows the screen as the notches before it left it.
    const std::vector<std::string> expected = {"line 0001", "line 0004", "line 0007", "line 0004"};
    ASSERT_GE(tops.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(tops.begin(), tops.begin() + 4), expected);
    // Mouse reporting is on while the file is shown, and off at the end.
    EXPECT_TRUE(shownReporting().front());
    EXPECT_FALSE(headless.mouseReporting);
}

}  // namespace

namespace {

TEST_F(ViewerTest, EndKnowsTheTotalWhenTheLastPageIsLongerThanABlock) {
    std::string text = numberedLines(10);
    for (int i = 0; i < 30; ++i) text += std::string(20000, 'a' + i % 26) + "\n";
    open(writeFile("long.txt", text));
    EXPECT_EQ(rowText(25, 68, 79), "Line 1    0%");  // no total yet
    press(Key::End);
    EXPECT_EQ(rowText(25, 62, 79), "ine 18 of 40  100%");
    EXPECT_EQ(textRow(24), std::string(79, 'a' + 29 % 26));
}

TEST_F(ViewerTest, OneHugeLineShowsItsStartAndDownStaysPut) {
    open(writeFile("oneline.txt", std::string(600000, 'z')));
    EXPECT_EQ(textRow(2), std::string(79, 'z'));
    EXPECT_EQ(textRow(3), "");
    press(Key::Down);
    press(Key::End);
    EXPECT_EQ(textRow(2), std::string(79, 'z'));
    EXPECT_EQ(rowText(25, 62, 79), " Line 1 of 1  100%");
}

}  // namespace

namespace {

// Bytes past the first 4 KiB do not make a file binary; in the text view
// every byte but LF and TAB is its own glyph, NUL included.
TEST_F(ViewerTest, EveryOtherByteIsItsGlyphInTheTextView) {
    std::string glyphs;
    for (int i = 0; i < 256; ++i)
        if (i != '\t' && i != '\n') glyphs += static_cast<char>(i);
    std::string text;
    for (int i = 0; i < 4096 / 8; ++i) text += "padding\n";
    for (size_t i = 0; i < glyphs.size(); i += 64) text += glyphs.substr(i, 64) + "\n";
    open(writeFile("glyphs.txt", text));
    ASSERT_EQ(viewer.mode, ViewMode::Text);
    press(Key::End);
    for (size_t i = 0; i < glyphs.size(); i += 64) {
        const int row = 24 - static_cast<int>((glyphs.size() - 1) / 64) + static_cast<int>(i / 64);
        std::string expected = glyphs.substr(i, 64);  // its CR has no LF after it: a glyph too
        expected.resize(79, ' ');
        EXPECT_EQ(rowText(row, 1, 79), cp437ToUtf8(expected)) << row;  // NUL's glyph is the blank
    }
}

}  // namespace

namespace {

TEST_F(ViewerTest, ClicksOnTheKeyLineAndTheScrollBarStandForKeys) {
    open(writeFile("lines.txt", numberedLines(3000)));
    for (int i = 0; i < 41; ++i) press(Key::PgDn);  // the thumb leaves the top row
    ASSERT_EQ(viewer.scrollBar.thumbRow(), 3 + 20 * 943 / 2977);
    struct Case {
        int column, row;
        uint8_t key;
    } cases[] = {
        {1, 1, Key::Esc},   {9, 1, Key::Esc},   {10, 1, 0},          {11, 1, Key::F7},    {21, 1, Key::F7},
        {23, 1, Key::F3},   {32, 1, Key::F4},   {42, 1, Key::Home},  {52, 1, Key::End},   {70, 1, 0},
        {80, 2, Key::Up},   {80, 24, Key::Down}, {80, 3, Key::PgUp}, {80, 9, 0},          {80, 10, Key::PgDn},
        {80, 23, Key::PgDn}, {79, 2, 0},         {40, 12, 0},        {80, 25, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(keyForClick(c.column, c.row), c.key) << c.column << "," << c.row;
}

TEST_F(ViewerTest, AClickActsAsItsKey) {
    const std::string path = writeFile("lines.txt", numberedLines(100));
    captureScreens();
    scriptClick(80, 24);  // the down arrow
    scriptClick(53, 1);   // End
    scriptClick(3, 1);    // Esc EXIT
    ViewerArgs args{};
    args.path = path.c_str();
    EXPECT_EQ(viewFile(args), 0);
    std::vector<std::string> tops;
    for (const std::string& screen : shownScreens()) {
        const size_t start = screen.find('\n') + 1;
        tops.push_back(screen.substr(start, 9));
    }
    EXPECT_NE(std::find(tops.begin(), tops.end(), "line 0002"), tops.end());
    EXPECT_NE(std::find(tops.begin(), tops.end(), "line 0078"), tops.end());
    // Ended by the click, not by running out of keys: only its release is left.
    EXPECT_EQ(headless.script.size(), 1u);
    EXPECT_EQ(headless.readsPastEnd, 0);
}

}  // namespace

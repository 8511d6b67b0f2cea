#include "viewerfixture.h"

#include <functional>
#include <iterator>

#include "kopran/search.h"

namespace {

TEST(FindForward, IgnoresTheCaseOfAsciiLettersOnly) {
    struct Case {
        const char* text;
        uint64_t from;
        const char* pattern;
        int64_t found;
    } cases[] = {
        {"Hello", 0, "hello", 0},   {"xxHeLLo", 0, "HELLO", 2}, {"abcabc", 1, "abc", 3},  {"abc", 0, "abcd", -1},
        {"abc", 3, "c", -1},        {"a1b2", 0, "1B", 1},       {"xyz", 0, "yz", 1},      {"aAaA", 1, "aa", 1},
        {"\xc4hm", 0, "\xe4hm", -1},  // no folding beyond ASCII
        {"[x]", 0, "[X]", 0},       {"", 0, "a", -1},           {"ab", 0, "", -1},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        EXPECT_EQ(findForward(reinterpret_cast<const uint8_t*>(text.data()), text.size(), c.from, c.pattern), c.found)
            << c.text << " / " << c.pattern;
    }
}

std::string searchFile() {
    std::string text;
    for (int i = 1; i <= 60; ++i) {
        if (i == 30)
            text += "say hello world\n";
        else if (i == 50)
            text += "WoRlD again\n";
        else
            text += "filler " + std::to_string(i) + "\n";
    }
    return text;
}

// Where the cursorAttr cells of a text row are, as a string of marks.
std::string highlight(int row) { return attrRow(row, {{0x4F, '#'}, {0x1F, '.'}}, 1, 20); }

TEST_F(ViewerTest, SearchFindsForwardNextFindsTheNextAndTheEndSaysNotFound) {
    open(writeFile("search.txt", searchFile()));
    captureScreens();
    scriptText("WORLD\r");
    press('/');
    EXPECT_NE(shownScreens().front().find("Find (any case):"), std::string::npos);
    EXPECT_EQ(textRow(2), "say hello world");  // its line comes to the top
    EXPECT_EQ(highlight(2), "..........#####.....");

    press('n');  // on the last page: the page stays full
    EXPECT_EQ(textRow(2), "filler 38");
    EXPECT_EQ(textRow(14), "WoRlD again");
    EXPECT_EQ(highlight(14), "#####...............");
    EXPECT_EQ(highlight(2), "....................");

    shownScreens().clear();
    scriptKey(' ');  // closes the message
    press(Key::F3);
    ASSERT_FALSE(shownScreens().empty());
    EXPECT_NE(shownScreens().back().find("Not found: WORLD"), std::string::npos);
    EXPECT_NE(shownScreens().back().find("[ Press Any Key To Continue ]"), std::string::npos);
    EXPECT_EQ(textRow(2), "filler 38");  // the place is kept
    EXPECT_EQ(textRow(8), "filler 44");  // the box has gone
}

TEST_F(ViewerTest, TheFieldStartsWithTheLastTextAndEscKeepsThePlace) {
    open(writeFile("search.txt", searchFile()));
    scriptText("hello\r");
    press(Key::F7);
    EXPECT_EQ(textRow(2), "say hello world");
    captureScreens();
    scriptKeys({Key::Esc});
    press('/');
    EXPECT_NE(shownScreens().front().find("hello"), std::string::npos);  // preset in the field
    EXPECT_EQ(textRow(2), "say hello world");
    EXPECT_EQ(viewer.pattern, "hello");
    scriptText("filler 5\r");  // the first key replaces the preset
    press('/');
    EXPECT_EQ(viewer.pattern, "filler 5");
    EXPECT_EQ(textRow(2), "filler 38");  // line 51 lies on the last page
    EXPECT_EQ(textRow(2 + 51 - 38), "filler 51");
}

TEST_F(ViewerTest, NextWithoutATextAsksForOne) {
    open(writeFile("search.txt", searchFile()));
    scriptText("again\r");
    press('n');
    EXPECT_EQ(viewer.pattern, "again");
}

TEST_F(ViewerTest, AMatchFarRightScrollsSideways) {
    open(writeFile("wide.txt", "short\n" + std::string(100, '-') + "needle\n"));
    scriptText("NEEDLE\r");
    press('/');
    EXPECT_EQ(viewer.leftColumn, 96u);  // a tab stop at or before the match
    EXPECT_EQ(textRow(3), "----needle");
    EXPECT_EQ(textRow(2), "");
}

TEST_F(ViewerTest, AMatchInTheHexViewIsMarkedInBothColumns) {
    std::string bytes(64, '\0');
    bytes.replace(20, 3, "KEY");
    open(writeFile("find.bin", bytes));
    scriptText("key\r");
    press('/');
    EXPECT_EQ(rowText(3, 1, 11), " 00000010  ");
    // Bytes 4 to 6 of the row: hex columns 24 to 31, glyph columns 66 to 68.
    EXPECT_EQ(attrRow(3, {{0x4F, '#'}, {0x1F, '.'}}, 21, 34), "...########...");
    EXPECT_EQ(attrRow(3, {{0x4F, '#'}, {0x1F, '.'}}, 64, 70), "..###..");
}

// The file is looked through a stride at a time: a match is found whether it
// lies before, across or after a stride's end, and in the last bytes.
TEST(FindText, AMatchIsFoundAcrossTheStridesOfAHugeFile) {
    const uint64_t cases[] = {0, kSearchStride - 3, kSearchStride - 2, kSearchStride - 1, kSearchStride,
                              2 * kSearchStride - 1, 2 * kSearchStride + 1};
    const uint64_t size = 2 * kSearchStride + 4;
    for (const uint64_t at : cases) {
        std::string bytes(size, 'n');
        bytes.replace(at, 3, "NEE");
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        int asked = 0;
        const auto found = findText(data, size, 0, "nee", TextEncoding::Cp437, [&] { return ++asked > 0; });
        ASSERT_TRUE(found) << at;
        EXPECT_EQ(found->start, at);
        EXPECT_EQ(found->end, at + 3);
        EXPECT_EQ(asked, static_cast<int>(at / kSearchStride)) << at;  // once for each stride passed
    }
    const std::string none(size, 'n');
    int asked = 0;
    EXPECT_FALSE(findText(reinterpret_cast<const uint8_t*>(none.data()), size, 0, "nee", TextEncoding::Cp437,
                          [&] { return ++asked == 1; }));
    EXPECT_EQ(asked, 2);  // the second answer stopped it before the last stride
}

// Esc typed while a search of a huge file runs stops it: no "Not found", the
// page stays and the viewer does not leave; keys and the mouse used before
// the Esc are dropped and do not hide it.
TEST_F(ViewerTest, EscStopsASearchOfAHugeFile) {
    std::string text;
    while (text.size() < 2 * kSearchStride) text += "a line of filler text\n";
    open(writeFile("huge.txt", text));
    press(Key::Down);
    const uint64_t top = viewer.topOffset;
    const std::function<void()> before[] = {
        [] {},
        [] { scriptMouse(MouseAction::WheelDown, 0, 10, 10); },
        [] { scriptClick(80, 24); },  // the scroll bar's down arrow
        [] { scriptKey('n'); },
    };
    captureScreens();
    for (size_t i = 0; i < std::size(before); ++i) {
        shownScreens().clear();
        scriptText("zzq\r");
        before[i]();  // while the search runs
        scriptKey(Key::Esc);
        press('/');
        for (const std::string& screen : shownScreens()) EXPECT_EQ(screen.find("Not found"), std::string::npos) << i;
        EXPECT_FALSE(viewer.quit) << i;
        EXPECT_FALSE(eventWaiting()) << i;
        EXPECT_EQ(pointer.wheel, 0) << i;
        EXPECT_EQ(viewer.topOffset, top) << i;
        EXPECT_EQ(textRow(2), "a line of filler text") << i;
    }
}
}  // namespace

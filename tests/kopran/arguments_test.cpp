#include "viewerfixture.h"

#include <sys/stat.h>

#include "kopran/box.h"
#include "platform/colours.h"
#include "support/screendump.h"

namespace {

TEST(ParseNumber, ReadsDecimalsAsTheBrowserDoes) {
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {{"42", 42},   {"  42", 42}, {"-1", -1},        {"+7x", 7},        {"abc", 0},
                 {"", 0},      {"3 1", 3},   {"4294967297", 1}, {"2147483648", INT32_MIN}};
    for (const Case& c : cases) EXPECT_EQ(parseNumber(c.text), c.value) << c.text;
}

TEST(ParseViewerArgs, TheNumbersAreTakenOnlyAllTogether) {
    struct Case {
        std::vector<std::string> words;
        int status;
        bool numbersGiven;
    } cases[] = {
        {{"kopran"}, 2, false},
        {{"kopran", ""}, 2, false},
        {{"kopran", "--help"}, 1, false},
        {{"kopran", "f"}, 0, false},
        {{"kopran", "f", "1", "2", "30", "4"}, 0, false},
        {{"kopran", "f", "1", "2", "30", "4", "5"}, 0, true},
        {{"kopran", "f", "1", "2", "30", "4", "5", "extra"}, 0, true},
        {{"kopran", "--"}, 2, false},
        {{"kopran", "--", "--help"}, 0, false},  // a file of that name
        {{"kopran", "--", "f", "1", "2", "30", "4", "5"}, 0, true},
        {{"kopran", "--", "f", "1", "2", "30", "4"}, 0, false},
        {{"kopran", "--version"}, kArgsVersion, false},
        {{"kopran", "--", "--version"}, 0, false},
        {{"kopran", "--bogus"}, kArgsUnknownOption, false},
        {{"kopran", "--bogus", "1", "2", "30", "4", "5"}, kArgsUnknownOption, false},
        {{"kopran", "--", "--bogus"}, 0, false},  // a file of that name
        {{"kopran", "-x"}, 0, false},
    };
    for (Case& c : cases) {
        std::vector<char*> argv;
        for (std::string& word : c.words) argv.push_back(word.data());
        ViewerArgs args;
        EXPECT_EQ(parseViewerArgs(static_cast<int>(argv.size()), argv.data(), args), c.status) << c.words.size();
        EXPECT_EQ(args.numbersGiven, c.numbersGiven) << c.words.size();
    }
    std::vector<std::string> named = {"kopran", "--", "--help"};
    std::vector<char*> namedArgv;
    for (std::string& word : named) namedArgv.push_back(word.data());
    ViewerArgs namedArgs;
    ASSERT_EQ(parseViewerArgs(3, namedArgv.data(), namedArgs), 0);
    EXPECT_STREQ(namedArgs.path, "--help");
    std::vector<std::string> words = {"kopran", "f", "-400", "258", "50", "14", "90"};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    ViewerArgs args;
    parseViewerArgs(7, argv.data(), args);
    EXPECT_EQ(args.barAttr, 0x70);  // the low 8 bits of -400
    EXPECT_EQ(args.listAttr, 2);
    EXPECT_EQ(args.rows, 50);
    EXPECT_EQ(args.hotKeyAttr, 14);
    EXPECT_EQ(args.cursorAttr, 90);
}

std::string columnAttrs(int column, int from, int to) {
    std::string out;
    for (int row = from; row <= to; ++row) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", cellAt(column, row).attr);
        out += hex;
    }
    return out;
}

TEST_F(ViewerTest, ArgumentsTwoToSixSetTheColoursAndTheHeight) {
    open(writeFile("colours.txt", "find me\nsecond\n"), {"48", "2", "30", "14", "90"});
    EXPECT_EQ(screenRows(), 30);
    EXPECT_EQ(attrRow(1, {{0x30, 'b'}, {0x0E, 'h'}}, 1, 14), "bbbbbhbbbbbbbh");
    EXPECT_EQ(attrRow(3, {{0x02, 'l'}}, 1, 79), std::string(79, 'l'));
    EXPECT_EQ(attrRow(30, {{0x30, 'b'}}), std::string(80, 'b'));
    EXPECT_EQ(columnAttrs(80, 2, 5), "4F 4F 30 30 ");  // alertAttr is no argument
    EXPECT_EQ(cellByte(80, 29), 0x1F);
    scriptText("ME\r");
    press('/');
    EXPECT_EQ(attrRow(2, {{0x5A, '#'}, {0x02, '.'}}, 1, 9), ".....##..");
}

TEST_F(ViewerTest, FiveNumbersAreIgnoredAndTheModeGivesTheDefaults) {
    struct Case {
        int mode;
        uint8_t bar, list, hot, alert;
    } cases[] = {{3, 0x70, 0x1F, 0x71, 0x4F}, {7, 0x70, 0x0F, 0x70, 0x07}};
    for (const Case& c : cases) {
        useHeadlessTerminal(25, c.mode);
        viewerReset();
        open(writeFile("plain.txt", "text\n"), {"48", "2", "30", "14"});
        EXPECT_EQ(screenRows(), 25);
        EXPECT_EQ(cellAt(1, 1).attr, c.bar) << c.mode;
        EXPECT_EQ(cellAt(6, 1).attr, c.hot) << c.mode;
        EXPECT_EQ(cellAt(1, 2).attr, c.list) << c.mode;
        EXPECT_EQ(cellAt(80, 2).attr, c.alert) << c.mode;
        EXPECT_EQ(cellAt(80, 4).attr, c.bar) << c.mode;
    }
}

TEST_F(ViewerTest, ARowCountTooSmallForTheLayoutIsRaisedToTheLeast) {
    open(writeFile("plain.txt", "text\n"), {"112", "31", "0", "113", "79"});
    EXPECT_EQ(screenRows(), kMinViewerRows);
    EXPECT_EQ(textRow(2), "text");
    EXPECT_EQ(cellByte(80, 4), 0x1F);
}

TEST_F(ViewerTest, FilesThatCannotBeShownGiveAMessageAndStatusOne) {
    // Named from the test's directory, where they are: the message box
    // shows the whole name whatever the TMPDIR path.
    mkdir((dir + "/sub").c_str(), 0700);
    mkfifo((dir + "/fifo").c_str(), 0600);
    struct Case {
        std::string path, message;
    } cases[] = {
        {"missing.txt", "missing.txt: No such file or directory"},
        {writeFile("empty.txt", ""), "empty.txt: is empty"},
        {"sub", "sub: is a directory"},
        {"/dev/null", "/dev/null: is not a regular file"},
        {"fifo", "fifo: is not a regular file"},  // and no wait for a writer
        // The bytes of the name are shown as glyphs, not obeyed.
        {"bell\a\rname", "bell•♪name: No such file or directory"},
        // A UTF-8 name in its characters, any other in the bytes' glyphs.
        {"日本語.txt", "日本語.txt: No such file or directory"},
        {"\x93\xfa\x96\x7b.txt", "ô·û{.txt: No such file or directory"},
    };
    for (const Case& c : cases) {
        useHeadlessTerminal(25, 3);
        viewerReset();
        captureScreens();
        scriptKey('q');
        ViewerArgs args{};
        args.path = c.path.c_str();
        EXPECT_EQ(viewFile(args), 1) << c.path;
        ASSERT_FALSE(shownScreens().empty());
        EXPECT_NE(shownScreens().front().find(c.message), std::string::npos) << shownScreens().front();
        EXPECT_NE(shownScreens().front().find("[ Press Any Key To Continue ]"), std::string::npos);
        if (c.path.find("empty") != std::string::npos) {
            EXPECT_NE(shownScreens().front().find("Empty file"), std::string::npos) << shownScreens().front();
        }
        EXPECT_TRUE(headless.script.empty());  // the key was waited for
        EXPECT_EQ(screenText(1, 25), std::string(24, '\n'));
        EXPECT_EQ(console.cursorShape, CursorShape::Normal);
    }
}

TEST_F(ViewerTest, AWholeRunPagesSearchesAndLeavesTheScreenAsFound) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "row " + std::to_string(i) + "\n";
    const std::string path = writeFile("run.txt", text);
    textAttr(0x07);
    captureScreens();
    scriptKeys({Key::PgDn, '/'});
    scriptText("row 150\r");
    scriptKey('x');
    ViewerArgs args{};
    args.path = path.c_str();
    EXPECT_EQ(viewFile(args), 0);
    ASSERT_GE(shownScreens().size(), 4u);
    auto row2 = [](const std::string& screen) {
        const size_t start = screen.find('\n') + 1;
        return screen.substr(start, screen.find('\n', start) - start);
    };
    EXPECT_EQ(row2(shownScreens()[1]).substr(0, 7), "row 23 ");  // after PgDn
    // The last screen before the end shows the match on its top row.
    EXPECT_EQ(row2(shownScreens()[shownScreens().size() - 2]).substr(0, 8), "row 150 ");
    EXPECT_EQ(screenText(1, 25), std::string(24, '\n'));
    EXPECT_EQ(cellAt(1, 1).attr, 0x07);
    EXPECT_EQ(console.cursorShape, CursorShape::Normal);
}

TEST_F(ViewerTest, ABoxHasItsFrameInteriorAndShadowAndGivesTheCellsBack) {
    open(writeFile("plain.txt", "under the box\n"));
    const std::string before = screenText(1, 25);
    OpenBox box;
    openBox(box, 2, 2, 10, 5);
    EXPECT_EQ(rowBytes(2, 2, 10), std::string("\xda") + std::string(7, '\xc4') + "\xbf");
    EXPECT_EQ(rowBytes(3, 2, 2) + rowBytes(3, 10, 10), "\xb3\xb3");
    EXPECT_EQ(rowBytes(5, 2, 10), std::string("\xc0") + std::string(7, '\xc4') + "\xd9");
    EXPECT_EQ(attrRow(2, {{0x71, 'f'}, {0x08, 's'}, {0x1F, '.'}}, 1, 13), ".fffffffff...");
    EXPECT_EQ(attrRow(3, {{0x71, 'f'}, {0x70, 'i'}, {0x08, 's'}, {0x1F, '.'}}, 1, 13), ".fiiiiiiifss.");
    EXPECT_EQ(attrRow(6, {{0x08, 's'}, {0x1F, '.'}}, 1, 13), "...sssssssss.");
    EXPECT_EQ(rowText(6, 4, 12), "         ");  // characters under the shadow stay
    closeBox(box);
    EXPECT_EQ(screenText(1, 25), before);
}

}  // namespace

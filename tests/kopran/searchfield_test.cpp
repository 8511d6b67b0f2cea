#include "viewerfixture.h"

#include "kopran/box.h"

namespace {

// The field's row and first column on a 25-row screen.
constexpr int kFieldRow = 9, kFieldColumn = 19;

// The field as each wait for a key showed it.
struct FieldShot {
    std::string text;   // the field's cells, trailing blanks removed
    std::string kinds;  // its first 12 cells, as cellKinds gives them
    int cursor;         // the cursor's column, counted from the field's first
};

std::vector<FieldShot>& fieldShots() {
    static std::vector<FieldShot> shots;
    return shots;
}

void captureField() {
    static void (*headlessPresent)() = nullptr;
    headlessPresent = terminal.present;
    fieldShots().clear();
    terminal.present = [] {
        std::string text = rowText(kFieldRow, kFieldColumn, kFieldColumn + kFieldWidth);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        fieldShots().push_back(
            {text, cellKinds(kFieldRow, kFieldColumn, kFieldColumn + 11), console.curX - kFieldColumn});
        headlessPresent();
    };
}

// 日本語 in Shift-JIS, on line 30 of 40.
std::string shiftJisFile() {
    std::string text;
    for (int i = 1; i <= 40; ++i) text += i == 30 ? "ab \x93\xfa\x96\x7b\x8c\xea cd\r\n" : "filler\r\n";
    return text;
}

TEST_F(ViewerTest, AJapaneseWordTypedInTheFieldIsFoundInAShiftJisFile) {
    open(writeFile("sjis.txt", shiftJisFile()));
    ASSERT_EQ(viewer.encoding, TextEncoding::ShiftJis);
    captureField();
    scriptTyped("日本語\r");
    press('/');
    ASSERT_EQ(fieldShots().size(), 4u);  // empty, then after each character
    EXPECT_EQ(fieldShots()[3].text, "日本語");
    EXPECT_EQ(fieldShots()[3].kinds, "LRLRLR......");
    EXPECT_EQ(fieldShots()[3].cursor, 6);
    EXPECT_EQ(viewer.pattern, "日本語");
    EXPECT_EQ(viewer.topLine, 17u);  // the last page
    EXPECT_EQ(textRow(2 + 29 - 17), "ab 日本語 cd");
    EXPECT_EQ(attrRow(2 + 29 - 17, {{0x4F, '#'}, {0x1F, '.'}}, 1, 12), "...######...");
}

TEST_F(ViewerTest, BackspaceTakesBackAWideCharacterWhole) {
    open(writeFile("sjis.txt", shiftJisFile()));
    captureField();
    scriptTyped("日本語\x7f\x7f本\r");
    press('/');
    const struct {
        const char* text;
        const char* kinds;
        int cursor;
    } shown[] = {
        {"", "............", 0},       {"日", "LR..........", 2},   {"日本", "LRLR........", 4},
        {"日本語", "LRLRLR......", 6}, {"日本", "LRLR........", 4}, {"日", "LR..........", 2},
        {"日本", "LRLR........", 4},
    };
    ASSERT_EQ(fieldShots().size(), std::size(shown));
    for (size_t i = 0; i < std::size(shown); ++i) {
        EXPECT_EQ(fieldShots()[i].text, shown[i].text) << i;
        EXPECT_EQ(fieldShots()[i].kinds, shown[i].kinds) << i;
        EXPECT_EQ(fieldShots()[i].cursor, shown[i].cursor) << i;
    }
    EXPECT_EQ(viewer.pattern, "日本");
    EXPECT_EQ(attrRow(2 + 29 - 17, {{0x4F, '#'}, {0x1F, '.'}}, 1, 12), "...####.....");
}

// What the field keeps of what is typed: characters by their columns, none
// that would cross its end, nothing without a column of its own, and
// characters whose CP437 bytes are the codes of Esc (←), Backspace (◘),
// Enter (♪) and F7 (└) as those characters.
TEST_F(ViewerTest, TheFieldTakesTypedCharactersByTheirColumns) {
    std::string wide22;
    for (int i = 0; i < 22; ++i) wide22 += "字";
    const struct {
        const char* what;
        std::string typed;
        std::string pattern;
    } cases[] = {
        {"a wide character that would cross the end", std::string(43, 'a') + "字b", std::string(43, 'a') + "b"},
        {"22 wide characters fill it", wide22 + "字x", wide22},
        {"Latin-1 and CP437 characters", "café ½", "café ½"},
        {"a combining mark", "e\xcc\x81x", "ex"},
        {"a C1 control", "a\xc2\x85z", "az"},
        {"glyphs that share a key's code", "a←◘♪└", "a←◘♪└"},
    };
    open(writeFile("dash.txt", "-\n"));  // holds none of them: each search says so
    for (const auto& c : cases) {
        viewer.pattern.clear();
        scriptTyped(c.typed + "\r");
        scriptKey(' ');  // closes the message
        press('/');
        EXPECT_EQ(viewer.pattern, c.pattern) << c.what;
        EXPECT_TRUE(headless.script.empty()) << c.what;
    }
}

// The viewer's own keys: ← is not Esc, └ not F7, ╞ not Home, ╟ not Up,
// ╨ not PgDn, ╝ not F3, though each is typed as that key's CP437 byte.
TEST_F(ViewerTest, ACharacterTypedOutsideAsciiIsNoKeyOfTheViewer) {
    std::string lines;
    for (int i = 1; i <= 100; ++i) lines += "line " + std::to_string(i) + "\n";
    const std::string path = writeFile("lines.txt", lines);
    captureScreens();
    scriptKey(Key::PgDn);
    scriptTyped("←└╞╟╨╝");
    scriptKey('q');
    ViewerArgs args{};
    args.path = path.c_str();
    EXPECT_EQ(viewFile(args), 0);
    EXPECT_TRUE(headless.script.empty());  // 'q' ended it, nothing before
    // The first page, after PgDn, after each character, and the screen
    // cleared at the end.
    ASSERT_EQ(shownScreens().size(), 9u);
    for (size_t i = 1; i <= 7; ++i) {
        const std::string& screen = shownScreens()[i];
        EXPECT_EQ(screen.substr(screen.find('\n') + 1, 7), "line 24") << i;
        EXPECT_EQ(screen.find("Find"), std::string::npos) << i;
    }
}

}  // namespace

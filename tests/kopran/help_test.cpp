#include "viewerfixture.h"

#include <map>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace {

// The viewer's keys as its help box shows them, frame to frame.
const std::vector<std::string> kHelpRows = {
    "│  ↑ ↓           move a line (a row in the hex view)       │",
    "│  PgUp PgDn     move a page                               │",
    "│  Home End      go to the top or the bottom of the file   │",
    "│  ← →           move the text sideways by 8 columns       │",
    "│  /  F7         find a text, in any case                  │",
    "│  n  N  F3      find the next place of the text           │",
    "│  F4  h  H      switch between the text and the hex view  │",
    "│  E  e          read the text in the next encoding        │",
    "│  F1            these keys                                │",
    "│  Esc  q  x     leave                                     │",
    "│                                                          │",
    "│  Mouse: click  the key line's commands, the scroll bar   │",
    "│  wheel         scroll three lines                        │",
};

constexpr int kLeft = 10, kRight = 69;  // the box; its shadow takes 70 and 71

const std::string kTop = "┌────────────────────────── Keys ──────────────────────────┐";
const std::string kBottom = "└──────────────────────────────────────────────────────────┘";

// The rows of the box in the screen `screen` (rows joined by '\n'), from
// row 2 to row `bottom`.
std::vector<std::string> boxRows(const std::string& screen, int bottom) {
    std::vector<std::string> rows;
    size_t start = 0;
    for (int row = 1; row <= bottom; ++row) {
        const size_t end = screen.find('\n', start);
        const std::string line = screen.substr(start, end - start);
        if (row >= 2) {
            // Columns kLeft..kRight of the line, by characters.
            std::u32string chars = utf8Text(line);
            chars.resize(std::max<size_t>(chars.size(), kRight), U' ');
            std::string cut;
            for (char32_t c : chars.substr(kLeft - 1, kRight - kLeft + 1)) appendUtf8(cut, c);
            rows.push_back(cut);
        }
        start = end + 1;
    }
    return rows;
}

// The attributes of a row inside the box and of its shadow's row, each time
// the viewer waited.
struct BoxAttrs {
    std::string interior, shadow;
};

std::vector<BoxAttrs>& shownAttrs() {
    static std::vector<BoxAttrs> attrs;
    return attrs;
}

void captureAttrs() {
    static void (*screensPresent)() = nullptr;
    screensPresent = terminal.present;
    shownAttrs().clear();
    terminal.present = [] {
        const std::map<uint8_t, char> legend = {{viewer.hotKeyAttr, 'f'}, {viewer.barAttr, 'i'}, {0x08, 's'}};
        shownAttrs().push_back({attrRow(3, legend, kLeft, kRight + 2), attrRow(17, legend, kLeft + 2, kRight + 2)});
        screensPresent();
    };
}

// F1 lists the viewer's keys, E among them; on 25 rows and on 18 all of
// them show, each line inside the box; any key closes it and the viewer is
// as it was.
TEST_F(ViewerTest, F1ListsTheKeysInsideItsBox) {
    for (int rows : {25, 18}) {
        useHeadlessTerminal(rows, 3);
        viewerReset();
        open(writeFile("plain.txt", "some text\nmore\n"));
        const std::string before = screenText(1, rows);
        captureScreens();
        captureAttrs();
        scriptKey('x');
        press(Key::F1);
        ASSERT_EQ(shownScreens().size(), 1u) << rows;
        EXPECT_EQ(boxRows(shownScreens()[0], 16), framedRows(kTop, kHelpRows, 0, 13, kBottom)) << rows;
        EXPECT_EQ(shownAttrs()[0].interior, "f" + std::string(58, 'i') + "fss") << rows;
        EXPECT_EQ(shownAttrs()[0].shadow, std::string(60, 's')) << rows;
        EXPECT_FALSE(viewer.quit);  // the 'x' closed the box, it did not leave
        EXPECT_EQ(screenText(1, rows), before);
    }
}

// On a screen too short for all of it the box scrolls with the page keys and
// the arrows, and its frame says that more follows.
TEST_F(ViewerTest, F1OnAShortScreenScrolls) {
    useHeadlessTerminal(10, 3);
    viewerReset();
    open(writeFile("plain.txt", "text\n"));
    captureScreens();
    scriptKeys({Key::PgDn, Key::Up, Key::End, Key::Esc});
    press(Key::F1);
    ASSERT_EQ(shownScreens().size(), 4u);
    std::string topMore = kTop, bottomMore = kBottom, bottomEnd = kBottom;
    auto place = [](std::string& frame, int column, const std::string& text) {
        std::u32string chars = utf8Text(frame);
        const std::u32string mark = utf8Text(text);
        chars.replace(static_cast<size_t>(column - kLeft), mark.size(), mark);
        frame.clear();
        for (char32_t c : chars) appendUtf8(frame, c);
    };
    place(topMore, kRight - 15, " ↑ PgUp: more ");
    place(bottomMore, kLeft + 2, " Esc: close ");
    place(bottomMore, kRight - 15, " ↓ PgDn: more ");
    place(bottomEnd, kLeft + 2, " Esc: close ");
    EXPECT_EQ(boxRows(shownScreens()[0], 9), framedRows(kTop, kHelpRows, 0, 6, bottomMore));
    EXPECT_EQ(boxRows(shownScreens()[1], 9), framedRows(topMore, kHelpRows, 6, 6, bottomMore));  // PgDn
    EXPECT_EQ(boxRows(shownScreens()[2], 9), framedRows(topMore, kHelpRows, 5, 6, bottomMore));  // Up
    EXPECT_EQ(boxRows(shownScreens()[3], 9), framedRows(topMore, kHelpRows, 7, 6, bottomEnd));   // End
    EXPECT_TRUE(headless.script.empty());
}

// A click anywhere closes the help, and is not taken for a click on the
// viewer's key line.
TEST_F(ViewerTest, AClickClosesTheHelp) {
    open(writeFile("plain.txt", "text\n"));
    scriptClick(3, 1);  // on "Esc EXIT" of the key line, above the box
    scriptKey('q');
    press(Key::F1);
    EXPECT_FALSE(viewer.quit);
    EXPECT_EQ(headless.readsPastEnd, 0);
    EXPECT_EQ(readKey(), 'q');  // still there: the click closed the help
    EXPECT_EQ(rowText(2, 1, 4), "text");
}

}  // namespace

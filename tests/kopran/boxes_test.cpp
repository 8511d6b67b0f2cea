#include "viewerfixture.h"

namespace {

bool shows(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

// On a screen shorter than the usual places of the boxes, the search field
// and the message still show whole, frame and button included.
TEST_F(ViewerTest, BoxesMoveUpOnAShortScreen) {
    for (int rows : {5, 8, 10, 25}) {
        useHeadlessTerminal(rows, 3);
        viewerReset();
        open(writeFile("plain.txt", "text\n"));
        ASSERT_EQ(screenRows(), rows);
        captureScreens();
        scriptText("zq\r ");
        press('/');
        // The screens at the waits: the empty field, "z", "zq", the message.
        ASSERT_EQ(shownScreens().size(), 4u) << rows;
        const std::string& field = shownScreens()[2];
        EXPECT_TRUE(shows(field, "Find (any case):")) << field;
        EXPECT_TRUE(shows(field, "│  zq ")) << field;
        EXPECT_TRUE(shows(field, "└────")) << field;
        const std::string& message = shownScreens()[3];
        EXPECT_TRUE(shows(message, "Not found: zq")) << message;
        EXPECT_TRUE(shows(message, "[ Press Any Key To Continue ]")) << message;
        if (rows >= 8) {
            EXPECT_TRUE(shows(message, "└────")) << message;
        }
        EXPECT_EQ(headless.script.size(), 0u);
    }
}

}  // namespace

namespace {

std::vector<std::string> screenRowsOf(const std::string& screen) {
    std::vector<std::string> rows;
    size_t at = 0;
    for (;;) {
        const size_t end = screen.find('\n', at);
        rows.push_back(screen.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) return rows;
        at = end + 1;
    }
}

// A resize while the search box or the message is open lays the viewer out
// under it for the new height at once, and the box comes back over it, at
// the place its size gives it on that screen, with what it held.
TEST_F(ViewerTest, ABoxOpenAtAResizeComesBackOverTheViewerOfTheNewSize) {
    std::string text;
    for (int i = 1; i <= 100; ++i) text += "line " + std::to_string(i) + "\n";
    for (int rows : {10, 40}) {
        useHeadlessTerminal(25, 3);
        viewerReset();
        open(writeFile("lines.txt", text));
        captureScreens();
        scriptText("zq");
        scriptResize(rows);
        scriptText("\r");
        scriptResize(25);
        scriptText(" ");
        press('/');
        // The waits: the empty field, "z", "zq", after the resize, the
        // message, and after the second resize.
        ASSERT_EQ(shownScreens().size(), 6u) << rows;
        const std::vector<std::string> field = screenRowsOf(shownScreens()[3]);
        ASSERT_EQ(field.size(), static_cast<size_t>(rows));
        const std::vector<std::string> before = screenRowsOf(shownScreens()[2]);
        const int top = std::min(7, rows - 5);  // where the box stands on this screen
        EXPECT_NE(field[top].find("Find (any case):"), std::string::npos) << shownScreens()[3];
        EXPECT_NE(field[top + 1].find("│  zq "), std::string::npos) << shownScreens()[3];
        EXPECT_NE(field[top + 3].find("└────"), std::string::npos) << shownScreens()[3];
        // The status line on the new last row (its percentage is the new page's).
        EXPECT_EQ(field[rows - 1].substr(0, 72), before[24].substr(0, 72));
        const std::vector<std::string> message = screenRowsOf(shownScreens()[5]);
        ASSERT_EQ(message.size(), 25u);
        std::string shown;
        for (const std::string& row : message) shown += row + "\n";
        EXPECT_NE(shown.find("Not found: zq"), std::string::npos) << shown;
        EXPECT_NE(shown.find("[ Press Any Key To Continue ]"), std::string::npos) << shown;
        EXPECT_EQ(message[24].substr(0, 72), before[24].substr(0, 72));
        EXPECT_EQ(headless.script.size(), 0u);
        EXPECT_EQ(screenRows(), 25);
    }
}

}  // namespace

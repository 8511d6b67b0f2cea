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

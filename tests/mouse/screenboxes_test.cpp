#include "mouse/screens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/boxes.h"
#include "support/headless.h"
#include "support/screendump.h"
#include "platform/colours.h"

namespace {

// Each dialog's box draws its buttons, and the mouse's answer for a screen
// is that same box: every labelled button answers its key on exactly the
// cells where its label stands.
TEST(ScreenBoxes, EveryLabelStandsWhereItsButtonAnswers) {
    for (uint8_t screen : {MouseScreen::DeleteConfirm, MouseScreen::ExtractDialog, MouseScreen::QuickSearch}) {
        useHeadlessTerminal(25, 3);
        colours = ColourScheme{};
        defaultColours();
        const Box box = screenBox(screen);
        box.draw(boxColours());
        int labels = 0;
        for (const BoxButton& button : box.buttons) {
            if (!button.label) continue;
            ++labels;
            const int length = static_cast<int>(std::strlen(button.label));
            EXPECT_EQ(rowBytes(button.top, button.left, button.left + length - 1), button.label) << int(screen);
            EXPECT_EQ(button.right, button.left + length - 1) << button.label;
            EXPECT_EQ(box.keyAt(button.left, button.top), button.key) << button.label;
            EXPECT_EQ(box.keyAt(button.right, button.top), button.key) << button.label;
        }
        EXPECT_GE(labels, 2) << int(screen);
    }
}

TEST(ScreenBoxes, AMenuAnswersWithTheScreenRowOfTheItemUnderTheClick) {
    const Box box = menuBox(kMarkMenuPlace);
    for (int i = 0; i < kMarkMenuPlace.count; ++i) {
        const int row = kMarkMenuPlace.top + 1 + i;
        EXPECT_EQ(box.keyAt(kMarkMenuPlace.left + 1, row), row - 1);
        EXPECT_EQ(box.keyAt(kMarkMenuPlace.right - 1, row), row - 1);
    }
    EXPECT_EQ(screenBox(MouseScreen::List).keyAt(40, 12), 0) << "the list screen has no box";
}

// The browser refuses terminals shorter than kDialogRows: no box may reach
// below it.
TEST(ScreenBoxes, NoDialogReachesBelowTheRowsTheyNeed) {
    for (const Box& box : {argumentsBox(), messageBox(70), deleteConfirmBox(), extractDialogBox()})
        EXPECT_LE(box.bottom + (box.shadow ? 1 : 0), kDialogRows) << box.top;
    EXPECT_EQ(argumentsBox().bottom + 1, kDialogRows);
}

}  // namespace

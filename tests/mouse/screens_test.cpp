/*
 * Checks clicks on menus and dialogs at two levels. The parameterized tests ask pollMouse what one
 * cell means on a given screen, with no dialog open; the DialogsWithMouse tests run the real menu
 * or message box on a script and look at its answer and at the input it leaves behind. A
 * readsPastEnd of 0 there proves that a scripted event ended the dialog, not the Esc that follows
 * an exhausted script.
 */
#include <gtest/gtest.h>

#include <string>

#include "dialogs/boxes.h"
#include "dialogs/menu.h"
#include "mouse/mouse.h"
#include "mousefixture.h"
#include "platform/keyboard.h"
#include "support/headless.h"

namespace {

struct ClickCase {
    // Becomes part of the test's name, so it must be unique within its table and hold no spaces or
    // punctuation.
    const char* name;
    uint8_t screen;
    int column, row;
    uint8_t result;
};

class DialogClicks : public MouseTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(DialogClicks, GiveTheKeyOfTheRegion) {
    const ClickCase c = GetParam();
    openMouseScreen();
    EXPECT_EQ(clickOn(c.screen, c.column, c.row), c.result);
    // The second click follows on the same driver state, so it also fails if the first one leaves
    // its button counted as held.
    EXPECT_EQ(clickOn(c.screen, c.column, c.row, 2), c.result) << "any button counts";
}

using namespace MouseScreen;

// An item answers with its screen row less one, so row 3 gives 2. The side and bottom frames and
// the space beside the menu cancel with Esc, but the top frame and the key line give 0 and leave
// the menu open.
const ClickCase kMenuCases[] = {
    {"ScopeFirstItem", ExtractMenu, 59, 3, 2},    {"ScopeLastItem", ExtractMenu, 76, 5, 4},
    {"ScopeSecondItem", ExtractMenu, 60, 4, 3},   {"ScopeLeftFrame", ExtractMenu, 58, 4, Key::Esc},
    {"ScopeRightFrame", ExtractMenu, 77, 4, Key::Esc}, {"ScopeBottomFrame", ExtractMenu, 60, 6, Key::Esc},
    {"ScopeBeside", ExtractMenu, 10, 20, Key::Esc}, {"ScopeTopFrame", ExtractMenu, 60, 2, 0},
    {"ScopeKeyLine", ExtractMenu, 60, 1, 0},      {"MarkFirstItem", MarkMenu, 24, 3, 2},
    {"MarkLastItem", MarkMenu, 45, 6, 5},         {"MarkBottomFrame", MarkMenu, 30, 7, Key::Esc},
    {"MarkLeftFrame", MarkMenu, 23, 4, Key::Esc}, {"MarkTopFrame", MarkMenu, 30, 2, 0},
    {"MarkKeyLine", MarkMenu, 5, 1, 0},
};

// The edge columns are tested on both sides: the delete box's Cancel answers up to column 71 and
// column 72 gives 0. Missing a button gives 0 in the two dialogs but Esc in the quick search,
// where a click outside the Tab field ends the search. A screen without a box, or an unknown
// number, gives 0.
const ClickCase kButtonCases[] = {
    {"DeleteOkLeft", DeleteConfirm, 19, 11, Key::Enter},     {"DeleteOkRight", DeleteConfirm, 40, 11, Key::Enter},
    {"DeleteGap", DeleteConfirm, 45, 11, 0},                  {"DeleteCancelLeft", DeleteConfirm, 50, 11, Key::Esc},
    {"DeleteCancelRight", DeleteConfirm, 71, 11, Key::Esc},   {"DeletePastCancel", DeleteConfirm, 72, 11, 0},
    {"DeleteRowAbove", DeleteConfirm, 30, 10, 0},             {"ExtractOk", ExtractDialog, 19, 10, Key::Enter},
    {"ExtractOkRight", ExtractDialog, 40, 10, Key::Enter},    {"ExtractCancel", ExtractDialog, 71, 10, Key::Esc},
    {"ExtractTabLeft", ExtractDialog, 28, 12, Key::Tab},      {"ExtractTabRight", ExtractDialog, 62, 12, Key::Tab},
    {"ExtractBeforeTab", ExtractDialog, 27, 12, 0},           {"ExtractAfterTab", ExtractDialog, 63, 12, 0},
    {"ExtractBetweenRows", ExtractDialog, 30, 11, 0},         {"SearchTabLeft", QuickSearch, 46, 8, Key::Tab},
    {"SearchTabRight", QuickSearch, 78, 8, Key::Tab},         {"SearchBeforeTab", QuickSearch, 45, 8, Key::Esc},
    {"SearchAfterTab", QuickSearch, 79, 8, Key::Esc},         {"SearchKeyLine", QuickSearch, 60, 1, Key::Esc},
    {"SearchList", QuickSearch, 10, 20, Key::Esc},            {"ArgumentsBox", None, 40, 15, 0},
    {"UnknownScreen", 99, 40, 15, 0},
};

auto caseName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Menus, DialogClicks, ::testing::ValuesIn(kMenuCases), caseName);
INSTANTIATE_TEST_SUITE_P(Buttons, DialogClicks, ::testing::ValuesIn(kButtonCases), caseName);

class DialogsWithMouse : public MouseTest {};

TEST_F(DialogsWithMouse, ScopeMenuIgnoresItsTopRowsThenTakesTheClickedItem) {
    openMouseList(10);
    // The top frame and the key line both give 0, so the menu keeps waiting. The third click is on
    // the second item, whose answer is 'H'.
    scriptClick(60, 2);
    scriptClick(60, 1);
    scriptClick(60, 4);
    EXPECT_EQ(extractScopeMenu(), 'H');
    EXPECT_EQ(headless.readsPastEnd, 0);
}

TEST_F(DialogsWithMouse, ScopeMenuBottomFrameCancels) {
    openMouseList(10);
    scriptClick(60, 6);
    // The bottom frame gives Esc, which the menu turns into its cancel answer 'z'.
    EXPECT_EQ(extractScopeMenu(), 'z');
    EXPECT_EQ(headless.readsPastEnd, 0);
}

// The click that opened the message box is still held: only a new press
// closes it, and the key behind it is left for the list.
TEST_F(DialogsWithMouse, MessageBoxIgnoresAButtonStillHeldWhenItOpens) {
    openMouseList(10);
    scriptPress(40, 8);
    uint16_t buttons, x, y;
    // Takes the first press before the box opens, so the box starts with the button down and one
    // press counted. The drag and release that follow must not close it.
    mouseRead(buttons, x, y);
    ASSERT_EQ(buttons, 1);
    scriptMotion(41, 8, 1);
    scriptRelease(41, 8);
    scriptPress(41, 8);
    scriptRelease(41, 8);
    scriptKey('q');
    showError("A message of at least twenty-two characters");
    // A count of 2 shows that the box stayed open until the new press, and the 'q' read next shows
    // that it took no key.
    EXPECT_EQ(mouse.presses, 2u) << "closed before the second press";
    EXPECT_EQ(readKey(), 'q');
    EXPECT_EQ(headless.readsPastEnd, 0);
}

TEST_F(DialogsWithMouse, MessageBoxClosedByAKeyTakesTheKey) {
    openMouseList(10);
    scriptKey('q');
    scriptKey('r');
    showError("A message of at least twenty-two characters");
    // The box consumes exactly the key that closed it, so 'r' is the next one to read.
    EXPECT_EQ(readKey(), 'r');
}

}  // namespace

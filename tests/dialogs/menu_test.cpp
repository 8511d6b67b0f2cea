/*
 * Plays scripted keys and mouse clicks into pickMenu and extractScopeMenu and checks the byte they
 * return, the cells drawn while the menu waits, and the screen after it closes. The menu call runs
 * until something decides it, so the script has to be filled before the call. A chosen item comes
 * back as its capital letter and a cancelled menu as 'z'. The screens are looked at through
 * numbered shots, where shot 0 shows the menu before its first key has acted.
 */
#include "dialogs/menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "platform/keyboard.h"
#include "support/headless.h"
#include "support/listfixture.h"
#include "support/screendump.h"
#include "support/screenshots.h"
#include "platform/colours.h"

namespace {

// The first four letters belong to the four items in order, so Enter on the third gives 'A'. The
// six codes after them close the menu without belonging to an item and come back unchanged. The
// final zero is written out because a braced list of characters gets none by itself.
const char kMarkHotKeys[] = {'M', 'U', 'A', 'L', '\xCC', '\xCA', '\xF3', '\xF2', '+', '-', '\0'};

uint8_t markMenuWith(std::initializer_list<uint8_t> keys) {
    scriptKeys(keys);
    return pickMenu(23, 2, 46, 7, kMarkHotKeys, 4, MouseScreen::MarkMenu, &menuItems[0]);
}

uint8_t extractMenuWith(std::initializer_list<uint8_t> keys) {
    scriptKeys(keys);
    return extractScopeMenu();
}

TEST(MenuItems, TextsAndLengthsAsTheMenusShowThem) {
    const std::vector<std::string> expected = {
        " Mark       +, \xC4\xC4\x10  ", " Unmark     -, \x11\xC4\xC4  ", " mark All   Ctrl\xC4\xC4\x10 ",
        " unmark aLl Ctrl\x11\xC4\xC4 ", " Marked files     ",          " Highlighted file ",
        " All files        ",
    };
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(menuItems[i], expected[i]) << i;
        // One array serves both menus: items 0 to 3 are the mark menu's, 20 characters long, and 4
        // to 6 the extract menu's, whose 18 characters fill columns 59 to 76 exactly.
        EXPECT_EQ(std::strlen(menuItems[i]), i < 4 ? 20u : 18u) << i;
    }
}

struct KeysCase {
    std::vector<uint8_t> keys;
    uint8_t result;
};

uint8_t runExtract(const std::vector<uint8_t>& keys) {
    for (uint8_t k : keys) scriptKey(k);
    return extractScopeMenu();
}

TEST(PickMenu, ExtractScopeKeysGiveTheirResults) {
    const KeysCase cases[] = {
        {{Key::Enter}, 'M'},
        {{Key::Down, Key::Enter}, 'H'},
        {{Key::Up, Key::Enter}, 'A'},  // from the first item to the last
        {{Key::Down, Key::Down, Key::Down, Key::Enter}, 'M'},  // and from the last to the first
        {{Key::End, Key::Enter}, 'A'},
        {{Key::PgDn, Key::PgDn, Key::Enter}, 'A'},
        {{Key::End, Key::Home, Key::Enter}, 'M'},
        {{Key::Down, Key::PgUp, Key::Enter}, 'M'},
        {{Key::Home, Key::Enter}, 'M'},
        {{'h'}, 'H'},
        {{'H'}, 'H'},
        {{'a'}, 'A'},
        {{'m'}, 'M'},
        {{Key::Down, Key::Down, 'm'}, 'M'},
        {{'x', Key::Tab, Key::Left, Key::F2, Key::Enter}, 'M'},  // neither hot nor navigation: no change
        {{Key::Esc}, 'z'},
        {{Key::Down, Key::Esc}, 'z'},
        {{'z'}, 'z'},  // not a hot key here; the script's end answers Esc
    };
    for (const KeysCase& c : cases) {
        openPatternedScreen();
        EXPECT_EQ(runExtract(c.keys), c.result) << "case ending " << int(c.keys.back());
    }
}

TEST(PickMenu, MarkMenuExtraKeysCloseAtOnceWithTheirOwnCode) {
    // A small letter chooses without Enter and comes back as the capital in the hot key list. Up
    // twice from the first item goes to the fourth and then the third, hence 'A'; Down three times
    // reaches the fourth, hence 'L'.
    const KeysCase cases[] = {
        {{Key::Right}, Key::Right}, {{Key::Left}, Key::Left}, {{Key::CtrlRight}, Key::CtrlRight},
        {{Key::CtrlLeft}, Key::CtrlLeft}, {{'+'}, '+'}, {{'-'}, '-'},
        {{'l'}, 'L'}, {{'u'}, 'U'}, {{Key::Down, Key::Down, Key::Down, Key::Enter}, 'L'},
        {{Key::Up, Key::Up, Key::Enter}, 'A'},
    };
    for (const KeysCase& c : cases) {
        openPatternedScreen();
        for (uint8_t k : c.keys) scriptKey(k);
        EXPECT_EQ(pickMenu(23, 2, 46, 7, kMarkHotKeys, 4, MouseScreen::MarkMenu, &menuItems[0]), c.result)
            << int(c.keys.back());
        // Closed at once: no key after it was asked for.
        EXPECT_EQ(headless.readsPastEnd, 0);
    }
}

TEST(PickMenu, DrawsItemsInBarAttrAndTheBarInListAttr) {
    openPatternedScreen();
    EXPECT_EQ(extractMenuWith({Key::Down, Key::Up, Key::Up, Key::Enter}), 'A');
    // There is one shot for each of the four keys, taken before the key acts. The loop below
    // indexes shots 0 to 3, so fewer must stop the test here.
    ASSERT_GE(shotCount(), 4);
    const std::map<uint8_t, char> legend{{0x70, 'b'}, {0x1F, 'L'}, {0x71, 'h'}};
    // Before the first key: items on rows 3 to 5, columns 59 to 76, the bar on the first.
    EXPECT_EQ(shotRowText(0, 3, 59, 76), " Marked files     ");
    EXPECT_EQ(shotRowText(0, 4, 59, 76), " Highlighted file ");
    EXPECT_EQ(shotRowText(0, 5, 59, 76), " All files        ");
    const std::string bar(18, 'L'), plain(18, 'b');
    const std::string expectedBars[][3] = {
        {bar, plain, plain},  // at the start
        {plain, bar, plain},  // after Down
        {bar, plain, plain},  // after Up
        {plain, plain, bar},  // after Up on the first item
    };
    for (int s = 0; s < 4; ++s)
        for (int item = 0; item < 3; ++item)
            EXPECT_EQ(shotAttrRow(s, 3 + item, legend, 59, 76), expectedBars[s][item]) << s << "," << item;
    EXPECT_EQ(shotAttrRow(0, 2, legend, 58, 77), std::string(20, 'h'));
    EXPECT_EQ(shotAttrRow(0, 6, legend, 58, 77), std::string(20, 'h'));
}

TEST(PickMenu, HomeOnTheFirstAndEndOnTheLastLeaveTheBar) {
    openPatternedScreen();
    EXPECT_EQ(extractMenuWith({Key::Home, Key::PgUp, Key::End, Key::End, Key::PgDn, Key::Enter}), 'A');
    const std::map<uint8_t, char> legend{{0x70, 'b'}, {0x1F, 'L'}};
    // Shots 1 and 2 follow Home and PgUp on the first item. Shot 3 follows the End that really
    // moves the bar, so the keys without effect on the last item are seen in shots 4 and 5.
    for (int s : {1, 2}) EXPECT_EQ(shotAttrRow(s, 3, legend, 59, 76), std::string(18, 'L')) << s;
    for (int s : {4, 5}) {
        EXPECT_EQ(shotAttrRow(s, 5, legend, 59, 76), std::string(18, 'L')) << s;
        EXPECT_EQ(shotAttrRow(s, 3, legend, 59, 76), std::string(18, 'b')) << s;
    }
}

TEST(PickMenu, ClosingRestoresEveryCellUnderTheBoxAndItsShadow) {
    struct Case {
        std::initializer_list<uint8_t> keys;
        bool mark;
    };
    for (const Case& c : {Case{{Key::Enter}, false}, Case{{Key::Esc}, false}, Case{{Key::Down, 'H'}, false},
                          Case{{Key::Right}, true}, Case{{Key::Esc}, true}}) {
        openPatternedScreen();
        const CellCopy before = copyCells();
        if (c.mark)
            markMenuWith(c.keys);
        else
            extractMenuWith(c.keys);
        EXPECT_TRUE(sameCells(before, copyCells()));
        // While it was open, the shadow margin was dark.
        const int right = c.mark ? 46 : 77, bottom = c.mark ? 7 : 6;
        // The checked cell lies two columns right of and one row below the frame's corner: column
        // 79, row 7 for the extract menu and column 48, row 8 for the mark menu.
        EXPECT_EQ(shot(0).cellAt(right + 2, bottom + 1).attr, 0x08);
        EXPECT_EQ(console.winRight, 80);
        EXPECT_EQ(console.winBottom, 25);
    }
}

}  // namespace

namespace {

void openMouseScreen() {
    openPatternedScreen();
    headless.hasMouse = true;
    ASSERT_EQ(initMouse(), 1);
}

TEST(PickMenuMouse, ClicksChooseCancelOrAreIgnored) {
    struct Case {
        bool mark;
        int column, row;
        uint8_t result;  // with the key 'a' after the click (the third item's letter)
    };
    const Case cases[] = {
        {false, 59, 3, 'M'}, {false, 76, 4, 'H'}, {false, 60, 5, 'A'},
        {false, 60, 2, 'A'},  // the top frame: ignored, the key decides
        {false, 60, 1, 'A'},  // the key line: ignored
        {false, 60, 6, 'z'},  // the bottom frame cancels
        {false, 10, 12, 'z'}, // beside the box
        {false, 58, 4, 'z'},  // the left frame
        {true, 24, 3, 'M'},  {true, 45, 4, 'U'},  {true, 30, 5, 'A'}, {true, 30, 6, 'L'},
        {true, 30, 2, 'A'},  {true, 30, 7, 'z'},
    };
    for (const Case& c : cases) {
        openMouseScreen();
        const CellCopy before = copyCells();
        // The click comes first in the script. If the menu ignores it, the 'a' is read next and
        // gives 'A', so a click on the top frame that was taken for a cancel would show as 'z'.
        scriptClick(c.column, c.row);
        scriptKey('a');
        const uint8_t result = c.mark ? pickMenu(23, 2, 46, 7, kMarkHotKeys, 4, MouseScreen::MarkMenu, &menuItems[0])
                                      : extractScopeMenu();
        EXPECT_EQ(result, c.result) << c.column << "," << c.row;
        EXPECT_TRUE(sameCells(before, copyCells())) << c.column << "," << c.row;
        EXPECT_EQ(mouse.visibility, 0) << "the pointer is shown again";
    }
}

}  // namespace

namespace {

TEST(PickMenuMouse, TheChoosingClickDoesNotActOnTheListAfterwards) {
    showNumberedList(30);
    headless.hasMouse = true;
    ASSERT_EQ(initMouse(), 1);
    const CellCopy before = copyCells();
    // Row 4 is the second menu item, but also the third line of the list beneath, which starts on
    // row 2. The click must be used up by the menu, so pollMouse reports nothing, the highlight
    // stays on entry 0 and the 'k' scripted after it is still there to read.
    scriptClick(60, 4);
    scriptKey('k');
    EXPECT_EQ(extractScopeMenu(), 'H');
    EXPECT_EQ(pollMouse(MouseScreen::List, &shownView()), 0);
    EXPECT_EQ(readKey(), 'k');
    EXPECT_EQ(shownView().currentRow(), 0);
    EXPECT_TRUE(sameCells(before, copyCells()));
}

}  // namespace

#include "dialogs/keyhelp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/boxes.h"
#include "mouse/mouse.h"
#include "platform/colours.h"
#include "platform/keyboard.h"
#include "support/headless.h"
#include "support/screendump.h"
#include "support/screenshots.h"

namespace {

// Every line of the help as its box shows it, frame to frame.
const std::vector<std::string> kHelpRows = {
    "│  ↑ ↓ PgUp PgDn Home End  move the highlight                          │",
    "│  letters, digits  Tab    find a name starting so, the next match     │",
    "│  Space                   mark or unmark, and move on                 │",
    "│  +  →                    mark, and move on                           │",
    "│  -  ←                    unmark, and move on                         │",
    "│  Ctrl-→  Ctrl-←  *       mark all, unmark all, those matching        │",
    "│  F6  Alt-K               the Mark menu                               │",
    "│  Enter                   view it; open an archive member inside      │",
    "│  F7  Alt-R               run it (.EXE .COM .BAT, in DOSBox)          │",
    "│  F10 Alt-X               extract the marked, the highlighted or all  │",
    "│  F2  Alt-D  Del          delete the marked or the highlighted        │",
    "│  Ins                     add files to the archive (LHA a)            │",
    "│  F8  Alt-P               print the list                              │",
    "│  F9  Alt-C  Alt-H        last column: directory or CRC               │",
    "│  Alt-S  /  Alt-T  Bksp   sort, only matching, directories, go up     │",
    "│  F1  F3                  these keys, the member's details            │",
    "│  Esc                     leave, or back out of an archive inside     │",
    "│  Mouse: click            a row to highlight it, again to mark it     │",
    "│  right button            view the member clicked                     │",
    "│  key line, scroll bar    click a command, an arrow or the track      │",
    "│  wheel                   move the highlight                          │",
};

constexpr int kLeft = 4, kRight = 75;  // the box; its shadow takes 76 and 77

// The box in shot `i`: its rows from the top frame to the bottom one.
std::vector<std::string> boxRows(int i, int top, int bottom) {
    std::vector<std::string> rows;
    for (int row = top; row <= bottom; ++row) rows.push_back(shotRowText(i, row, kLeft, kRight));
    return rows;
}

const std::string kTop = "┌──────────────────────────────── Keys ────────────────────────────────┐";
const std::string kBottom = "└──────────────────────────────────────────────────────────────────────┘";

// On 25 rows every line fits: the box from row 2 to row 24, each line inside
// its frame, the shadow on the last row and the two columns at the right;
// any key closes it and gives the screen back.
TEST(KeyHelp, On25RowsEveryLineStandsInsideTheBox) {
    openPatternedScreen(25);
    const CellCopy before = copyCells();
    scriptKey('x');
    showKeys();
    ASSERT_EQ(shotCount(), 1);
    EXPECT_EQ(boxRows(0, 2, 24), framedRows(kTop, kHelpRows, 0, 21, kBottom));
    const std::map<uint8_t, char> legend = {{colours.hotKeyAttr, 'f'}, {colours.barAttr, 'i'}, {0x08, 's'}};
    EXPECT_EQ(shotAttrRow(0, 2, legend, kLeft, kRight + 2), "f" + std::string(70, 'f') + "f??");
    for (int row = 3; row <= 23; ++row)
        EXPECT_EQ(shotAttrRow(0, row, legend, kLeft, kRight + 2), "f" + std::string(70, 'i') + "fss") << row;
    EXPECT_EQ(shotAttrRow(0, 24, legend, kLeft, kRight + 2), std::string(72, 'f') + "ss");
    EXPECT_EQ(shotAttrRow(0, 25, legend, kLeft + 2, kRight + 2), std::string(72, 's'));
    EXPECT_TRUE(sameCells(copyCells(), before));
    EXPECT_TRUE(headless.script.empty());
}

// On 18 rows (the least the browser runs on) the box shows 14 lines and
// says on its frame that more follows; the page keys and the arrows scroll
// it, other keys close it.
TEST(KeyHelp, On18RowsItScrollsAndSaysThatMoreFollows) {
    openPatternedScreen(18);
    const CellCopy before = copyCells();
    scriptKeys({Key::Down, Key::PgDn, Key::PgDn, Key::Up, Key::Home, Key::End, Key::PgUp, Key::Esc});
    showKeys();
    ASSERT_EQ(shotCount(), 8);
    const std::string topMore = "┌──────────────────────────────── Keys ───────────────── ↑ PgUp: more ─┐";
    const std::string bottomMore = "└─ Esc: close ────────────────────────────────────────── ↓ PgDn: more ─┘";
    const std::string bottomEnd = "└─ Esc: close ─────────────────────────────────────────────────────────┘";
    struct Step {
        const char* after;
        size_t first;
        const std::string& top;
        const std::string& bottom;
    } steps[] = {
        {"F1", 0, kTop, bottomMore},     {"Down", 1, topMore, bottomMore}, {"PgDn", 7, topMore, bottomEnd},
        {"PgDn", 7, topMore, bottomEnd}, {"Up", 6, topMore, bottomMore},   {"Home", 0, kTop, bottomMore},
        {"End", 7, topMore, bottomEnd},  {"PgUp", 0, kTop, bottomMore},
    };
    for (int i = 0; i < 8; ++i) {
        const Step& step = steps[i];
        EXPECT_EQ(boxRows(i, 2, 17), framedRows(step.top, kHelpRows, step.first, 14, step.bottom))
            << "after " << step.after;
    }
    EXPECT_TRUE(sameCells(copyCells(), before));
}

// A help that shows whole has nothing to scroll: a page key closes it too.
TEST(KeyHelp, OnATallScreenAnyKeyClosesIt) {
    for (uint8_t key : {Key::PgDn, Key::Down, Key::Enter}) {
        openPatternedScreen(50);
        scriptKeys({key, 'y'});
        showKeys();
        EXPECT_EQ(shotCount(), 1) << int(key);
        EXPECT_EQ(headless.script.size(), 1u) << int(key);
        EXPECT_EQ(boxRows(0, 2, 24), framedRows(kTop, kHelpRows, 0, 21, kBottom));
    }
}

// A click anywhere closes the help, inside the box or out of it; the key
// after it is the list's.
TEST(KeyHelp, AClickClosesIt) {
    for (int column : {40, 2}) {
        openPatternedScreen(25);
        headless.hasMouse = true;
        ASSERT_EQ(initMouse(), 1);
        mouse.mousePresent = true;
        scriptClick(column, 10);
        scriptKey('q');
        showKeys();
        EXPECT_EQ(shotCount(), 1) << column;
        EXPECT_EQ(headless.readsPastEnd, 0) << column;
        EXPECT_EQ(readKey(), 'q') << column;
    }
}

// The pointer, hidden while the help is drawn, is shown as it was once the
// help has gone, whether a key or a click closed it.
TEST(KeyHelp, ThePointerIsShownAgainAfterIt) {
    for (bool click : {false, true}) {
        openPatternedScreen(25);
        headless.hasMouse = true;
        ASSERT_EQ(initMouse(), 1);
        mouse.mousePresent = true;
        mouseShow();
        ASSERT_EQ(mouse.visibility, 0);
        if (click) scriptClick(40, 10);
        else scriptKey(Key::Enter);
        showKeys();
        EXPECT_EQ(mouse.visibility, 0) << (click ? "a click" : "a key");
    }
}

// Every line of the help fits inside its box, and the box with its shadow
// inside 80 columns.
TEST(KeyHelp, TheLayoutFitsEightyColumns) {
    for (int rows : {18, 25, 50}) {
        useHeadlessTerminal(rows, 3);
        const HelpLayout layout = helpLayout(kBrowserHelp);
        EXPECT_EQ(layout.left, kLeft);
        EXPECT_EQ(layout.right, kRight);
        EXPECT_LE(layout.right + 2, 80);
        EXPECT_LE(layout.bottom + 1, rows);
        EXPECT_EQ(layout.shownLines, std::min(21, rows - 4)) << rows;
    }
}

}  // namespace

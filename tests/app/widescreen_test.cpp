// A terminal wider than 80 columns: the rows span it, the name column grows
// to the longest name (up to a third of the width), the directory column
// takes the rest, the scroll bar stands at the right edge, and the key line
// and the boxes stand centred as on 80 columns. Back on 80 columns the
// screen is the 80-column one again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/browse.h"
#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/utf8.h"
#include "support/fixtures.h"
#include "support/headless.h"
#include "support/listfixture.h"
#include "support/screendump.h"

namespace {

const std::string kLongName = "A_RATHER_LONG_NAME_OF_30_CHARS";  // 30 columns

std::vector<EntrySpec> members() {
    EntrySpec longOne{kLongName};
    longOne.dirPath = "SOURCES\\LIB";
    return {EntrySpec{"README.TXT"}, longOne, EntrySpec{"GAME.EXE"}};
}

const std::string kKeyLine = "Esc EXIT │◄──┘ VIEW│F2 DELETE│F6 MARK  │F7 RUN IT│F8  PRINT│F9 CRC   │F10 XTRACT";

std::string screenAt(int columns) {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += rowText(row, 1, columns) + "\n";
    return text;
}

TEST(WideScreen, RowsSpanItAndTheKeyLineAndTheBoxesStandCentred) {
    showList(members());
    const std::string at80 = screenAt(80);
    headless.recordScreens = true;
    scriptResize(25, 132);
    scriptKey(Key::F1);
    scriptKey('x');  // closes the help
    scriptKey(Key::Esc);
    browseLoop(testSession);
    ASSERT_EQ(screenCols(), 132);
    const int origin = 26;  // (132 - 80) / 2
    EXPECT_EQ(rowText(1, 1, origin), std::string(origin, ' '));
    EXPECT_EQ(rowText(1, origin + 1, origin + 80), kKeyLine);
    EXPECT_EQ(rowText(1, origin + 81, 132), std::string(132 - origin - 80, ' '));
    // The name field is the longest name's 30 columns; the directory field
    // has the 52 columns more less the 15 the names took.
    const std::string longRow = rowText(3, 1, 132);
    EXPECT_EQ(longRow.substr(0, 3 + 30 + 1), " \u00A0" + kLongName + " ");  // the mark cell, then the name
    EXPECT_NE(longRow.find("-lh5-  SOURCES\\LIB"), std::string::npos) << longRow;
    EXPECT_EQ(rowText(2, 1, 2 + 30), " \u00A0README.TXT" + std::string(20, ' '));
    EXPECT_EQ(rowText(2, 132, 132), "▲");
    EXPECT_EQ(rowText(24, 132, 132), "▼");
    EXPECT_EQ(rowText(25, 1, 20), "C:\\ARC\\X.LZH        ");
    // The help's box, 4 to 77 on 80 columns, from 30 on.
    ASSERT_GE(headless.screensAtWaits.size(), 3u);
    const std::string& help = headless.screensAtWaits[2];
    const size_t frame = help.find("┌");
    ASSERT_NE(frame, std::string::npos);
    const size_t lineStart = help.rfind('\n', frame) + 1;
    EXPECT_EQ(utf8Text(help.substr(lineStart, frame - lineStart)).size(), size_t(4 - 1 + origin)) << help;

    // Back to 80 columns: the screen drawn there before, cell for cell.
    scriptResize(25, 80);
    scriptKey(Key::Esc);
    browseLoop(testSession);
    EXPECT_EQ(screenCols(), 80);
    EXPECT_EQ(screenAt(80), at80);
}

// A name wider than a third of the screen does not take more; nor does the
// name field take more than the columns past 80.
TEST(WideScreen, TheNameColumnTakesAThirdAtMostAndTheBarItsLastColumn) {
    std::vector<EntrySpec> specs = members();
    specs[0].name = std::string(60, 'N');
    showList(specs);
    scriptResize(25, 100);
    scriptKey(Key::Esc);
    browseLoop(testSession);
    // A third of 100 is 33: the name field, where the size follows.
    EXPECT_EQ(rowText(4, 1, 35), " \u00A0GAME.EXE" + std::string(25, ' '));
    EXPECT_EQ(rowText(4, 36, 43), "    1234");
    EXPECT_EQ(rowText(2, 100, 100), "▲");
    EXPECT_EQ(rowText(3, 99, 99), " ");
    // On 85 columns only the 5 past 80 can go to the names.
    scriptResize(25, 85);
    scriptKey(Key::Esc);
    browseLoop(testSession);
    EXPECT_EQ(rowText(4, 1, 22), " \u00A0GAME.EXE" + std::string(12, ' '));
    EXPECT_EQ(rowText(4, 23, 30), "    1234");
    EXPECT_EQ(rowText(2, 85, 85), "▲");
}

}  // namespace

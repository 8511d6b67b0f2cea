// `*`: a DOS pattern typed in its box marks every member it matches, on
// and off the page, and a message says how many.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/browse.h"
#include "catalogue/entries.h"
#include "catalogue/memberpattern.h"
#include "listscreen/listscreen.h"
#include "operations/marking.h"
#include "platform/keyboard.h"
#include "support/fixtures.h"
#include "opsfixture.h"
#include "support/headless.h"
#include "support/listfixture.h"
#include "support/screendump.h"
#include "support/screenshots.h"

namespace {

std::string marks() {
    std::string s;
    for (const ArchiveEntry& e : catalogue) s += isMarked(&e) ? '+' : '.';
    return s;
}

const std::vector<EntrySpec> kMembers = {
    member("README.TXT"),       member("GAME.EXE"),          member("notes.txt", "DOCS"),
    member("ORDER.FRM", "DOCS"), member("A.TXT", "DOCS\\OLD"), member("MAKEFILE"),
    member("表.TXT", "日本"),    member("B1.TXT"),           member("B22.TXT"),
};

TEST(MarkMatching, DosPatternsCaseBlindOnBareNamesOrWholePaths) {
    struct Case {
        const char* pattern;
        const char* marked;
    };
    const Case cases[] = {
        {"*.TXT", "+.+.+.+++"},
        {"*.txt", "+.+.+.+++"},
        {"DOCS\\*.*", "..++....."},   // the directory's own members, not OLD's
        {"docs/*.*", "..++....."},    // '/' reads as '\'
        {"*\\*\\*.TXT", "....+...."},
        {"*.*", "+++++++++"},         // names without a dot too, as on DOS
        {"MAKEFILE.", ".....+..."},
        {"B?.TXT", ".......+."},
        {"?.TXT", "....+.+.."},       // '?' is one character, a wide one too
        {"*.ZIP", "........."},
    };
    showList(kMembers);
    catalogue.setNameEncoding(TextEncoding::Utf8);
    for (const Case& c : cases) {
        unmarkAll(shownView());
        const int32_t count = markMembersMatching(catalogue, normalizePattern(c.pattern));
        const std::string marked = marks();
        EXPECT_EQ(marked, c.marked) << c.pattern;
        EXPECT_EQ(count, static_cast<int32_t>(std::count(marked.begin(), marked.end(), '+'))) << c.pattern;
    }
}

// Every member of a long list is looked at, not the page's alone.
TEST(MarkMatching, MarksAcrossTwentyThousandMembers) {
    showNumberedList(20000);  // FILE0000.DAT ... FILE19999.DAT
    EXPECT_EQ(markMembersMatching(catalogue, "file1???.dat"), 1000);
    EXPECT_TRUE(isMarked(&catalogue[1000]));
    EXPECT_TRUE(isMarked(&catalogue[1999]));
    EXPECT_FALSE(isMarked(&catalogue[10000]));  // FILE10000.DAT has a digit more
    EXPECT_FALSE(isMarked(&catalogue[999]));
}

// Through the key map: the box asks, Enter marks, the message counts;
// marks already set stay, and Esc in the box marks nothing.
TEST(MarkMatching, TheStarKeyAsksMarksAndSaysHowMany) {
    showNumberedList(40);  // FILE0000.DAT ... FILE0039.DAT
    captureScreens();
    catalogue[39].markChar = kMarkedChar;
    scriptKey('*');
    scriptText("FILE001?.DAT\r");
    scriptKey(Key::Enter);  // the message
    scriptKey('*');
    scriptText("*.*");
    scriptKey(Key::Esc);
    scriptKey(Key::Esc);
    browseLoop(testSession);
    std::string expected(40, '.');
    for (int i = 10; i < 20; ++i) expected[i] = '+';
    expected[39] = '+';
    EXPECT_EQ(marks(), expected);
    bool asked = false, told = false;
    for (int i = 0; i < shotCount(); ++i) {
        asked = asked || shotRowText(i, 8, 16, 35) == "Mark files matching:";
        for (int row = 1; row <= 25; ++row)
            told = told || shotRowText(i, row).find("Marked 10 members matching FILE001?.DAT.") != std::string::npos;
    }
    EXPECT_TRUE(asked);
    EXPECT_TRUE(told);
    EXPECT_EQ(rowText(12, 2, 2), "►");  // FILE0010.DAT's row shows its mark
}

// A pattern typed outside ASCII, as the terminal sends it, matches the
// names it spells.
TEST(MarkMatching, APatternTypedOutsideAsciiMarksTheNamesItSpells) {
    showList(kMembers);
    catalogue.setNameEncoding(TextEncoding::Utf8);
    scriptKey('*');
    scriptTyped("日本/表.*\r");
    scriptKey(Key::Enter);  // the message
    scriptKey(Key::Esc);
    browseLoop(testSession);
    EXPECT_EQ(marks(), "......+..");
}

}  // namespace

/*
 * Runs quickSearch over short lists of names with scripted keys, typed text and clicks, and checks
 * which entry ends up highlighted, what the box looked like at its waits and which keys are left
 * unread. The first character is an argument; later ones come from the script, which must be
 * complete before the call because the search runs until a key, a click or a full field ends it.
 * The first character is looked for from the highlight on, a longer text from the top of the list,
 * and Tab goes on from the highlight.
 */
#include "dialogs/quicksearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/entries.h"
#include "platform/textcodec.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "operations/marking.h"
#include "platform/keyboard.h"
#include "support/headless.h"
#include "support/listfixture.h"
#include "support/screendump.h"
#include "support/screenshots.h"
#include "platform/colours.h"

namespace {

// README.TXT at 5 and REPORT.DOC at 9 are the only names beginning with r.
const std::vector<std::string> kNames = {
    "ALPHA.TXT", "BETA.DOC",   "GAMMA.EXE",    "DELTA.BAT",    "EPSILON.C",  "README.TXT", "SETUP.EXE",
    "KERMIT.COM", "XBCDEFGH.IJKLM", "REPORT.DOC", "ZETA.H",     "ab",         "abc",        "WHATEVER.LZH",
};

// Screens are captured only once the list is drawn, so shot 0 belongs to the first wait of the
// search that follows.
void showNames(const std::vector<std::string>& names, int rows = 25) {
    std::vector<EntrySpec> entries;
    for (const std::string& n : names) entries.emplace_back(n);
    showList(entries, rows);
    captureScreens();
}

// The highlighted entry as the screen shows it: the row in cursorAttr.
int32_t highlightedIndexOn(const ConsoleState& screen) {
    // List lines run from row 2 to the row before the last, so a bar on row 7 with top() at 0
    // means entry 5. top() is the value now, not at the time of the shot; the two agree for the 14
    // names of kNames, which fit on 23 lines.
    for (int row = 2; row < screen.screenRows; ++row)
        if (screen.cellAt(3, row).attr == colours.cursorAttr) return shownView().top() + row - 2;
    return -1;
}

void expectScreenConsistent() {
    const CellCopy after = copyCells();
    // Draws the list anew from the view and compares: leftovers of the box, or a highlight on the
    // wrong line, would differ.
    shownView().drawScreen();
    EXPECT_TRUE(sameCells(after, copyCells())) << "the search left the list screen other than drawScreen draws it";
}

TEST(InSearchStartSet, HoldsTheCharactersThatCanBeginAName) {
    int count = 0;
    for (int k = 0; k < 256; ++k) count += inSearchStartSet(static_cast<uint8_t>(k));
    // The 94 visible ASCII characters less the twelve punctuation marks listed first below make
    // 82.
    EXPECT_EQ(count, 82);
    // The blank is not in the set, though a search already begun accepts it as a further
    // character.
    for (uint8_t k : {'"', '*', '+', ',', '/', ':', ';', '=', '?', '[', '\\', ']', ' ', '\0', '\x7f', '\x87'})
        EXPECT_FALSE(inSearchStartSet(k)) << int(k);
    for (uint8_t k : {'!', '-', '.', '0', '9', 'A', 'Z', 'a', 'z', 'K', '~', '_', '^', '{', '}', '<', '>'})
        EXPECT_TRUE(inSearchStartSet(k)) << int(k);
}

TEST(QuickSearch, TheExampleOfTwoNamesBeginningWithR) {
    showNames(kNames);
    scriptKeys({'e', Key::Tab, Key::Tab, Key::Esc});
    quickSearch(shownView(), 'r');
    ASSERT_EQ(shotCount(), 4);  // one wait for each key after the first
    // 'r' and 're' both stop at README.TXT, entry 5. The first Tab goes on to REPORT.DOC, entry 9,
    // and the second finds no further match and stays there.
    const int32_t expected[] = {5, 5, 9, 9};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(highlightedIndexOn(shot(s)), expected[s]) << "after key " << s;
        EXPECT_EQ(shot(s).cursorShape, CursorShape::Normal);
    }
    EXPECT_EQ(shownView().currentRow(), 9);
    EXPECT_EQ(headless.readsPastEnd, 0);
    EXPECT_EQ(console.cursorShape, CursorShape::Hidden);
    EXPECT_EQ(console.winTop, 1);
    EXPECT_EQ(console.winBottom, 25);
    expectScreenConsistent();
}

TEST(QuickSearch, TheBoxShowsTheTextsAndTheSearchTextWithTheCursorAfterIt) {
    showNames(kNames);
    scriptKeys({'E', Key::Esc});
    quickSearch(shownView(), 'r');
    EXPECT_EQ(shotRowText(1, 1, 44, 80), "┌───────────────────────────────────┐");
    EXPECT_EQ(shotRowText(1, 2, 45, 79), "             File Search           ");
    EXPECT_EQ(shotRowText(1, 4, 58, 70), "rE           ");
    EXPECT_EQ(shotRowText(1, 6, 46, 78), "[ Press Non Alpha Key To Cancel ]");
    EXPECT_EQ(shotRowText(1, 8, 46, 78), "[ Press TAB Key For Next Match  ]");
    EXPECT_EQ(shotRowText(1, 9, 44, 80), "└───────────────────────────────────┘");
    const std::map<uint8_t, char> legend{{0x70, 'b'}, {0x1F, 'L'}, {0x4F, 'a'}, {0x71, 'h'}};
    // Row 4 is frame, 13 blanks, the field of twelve columns from 58 to 69, 10 blanks and frame:
    // 37 cells from 44 to 80. With two characters typed the cursor stands at 58 + 2 = 60.
    EXPECT_EQ(shotAttrRow(1, 4, legend, 44, 80), std::string("h") + std::string(13, 'b') + std::string(12, 'L') +
                                                   std::string(10, 'b') + "h");
    EXPECT_EQ(shotAttrRow(1, 8, legend, 45, 79), "b" + std::string(33, 'a') + "b");
    EXPECT_EQ(shot(1).curX, 60);
    EXPECT_EQ(shot(1).curY, 4);
    // No shadow: the cells right of and below the box are the list's.
    EXPECT_EQ(shot(1).cellAt(51, 10).attr, colours.listAttr);
}

TEST(QuickSearch, KeysThatEndItAndHowTheHighlightEnds) {
    struct Case {
        const char* what;
        int32_t start;
        uint8_t first;
        std::vector<uint8_t> keys;
        int32_t highlighted;
    };
    // 'ab' stops at entry 11, and 'abc' passes over it to 12. From entry 6, 'r' goes down to 9,
    // but 're' starts again at the top and gives 5. In the last case the Tabs go from entry 0 to
    // 11, then to 12, then find nothing and stay.
    const Case cases[] = {
        {"Esc ends it", 0, 'r', {Key::Esc}, 5},
        {"Enter ends it", 0, 'r', {Key::Enter}, 5},
        {"an arrow ends it", 0, 'r', {Key::Down}, 5},
        {"a plus sign ends it", 0, 'r', {'+'}, 5},
        {"K continues like any letter", 0, 'k', {'E', 'R', Key::Esc}, 7},
        {"a blank continues and finds nothing", 0, 'r', {'e', ' ', 'x', Key::Esc}, 5},
        {"case does not matter", 0, 'R', {'E', 'P', Key::Esc}, 9},
        {"the first key searches from the highlight", 6, 'r', {Key::Esc}, 9},
        {"later keys search from the top", 6, 'r', {'e', Key::Esc}, 5},
        {"a name shorter than the text does not match", 0, 'a', {'b', 'c', Key::Esc}, 12},
        {"Backspace back to empty gives the first entry", 3, 'r', {Key::Backspace, Key::Esc}, 0},
        {"Backspace on an empty text keeps it empty", 3, 'r', {Key::Backspace, Key::Backspace, 'z', Key::Esc}, 10},
        {"nothing found keeps the highlight", 3, 'q', {Key::Esc}, 3},
        {"Tab on the last entry stays there", 0, 'w', {Key::Tab, Key::Tab, Key::Esc}, 13},
        {"Tab after a failed search goes on from the highlight", 0, 'a', {Key::Tab, Key::Tab, Key::Tab, Key::Esc},
         12},
    };
    for (const Case& c : cases) {
        showNames(kNames);
        shownView().jumpTo(c.start);
        for (uint8_t k : c.keys) scriptKey(k);
        // '!' may begin a name, so a search that read one key too far would take it as text, and
        // the readKey below would not return it.
        scriptKey('!');  // must still be there afterwards
        quickSearch(shownView(), c.first);
        EXPECT_EQ(shownView().currentRow(), c.highlighted) << c.what;
        EXPECT_EQ(readKey(), '!') << c.what << ": the key that ended the search is dropped, nothing else";
        EXPECT_EQ(headless.readsPastEnd, 0) << c.what;
    }
}

TEST(QuickSearch, AfterItEndsAMarkGoesOnTheHighlightedEntry) {
    showNames(kNames);
    shownView().jumpTo(2);
    scriptKeys({'e', 'p', Key::Esc});
    quickSearch(shownView(), 'r');
    markCurrent(shownView(), false);
    EXPECT_TRUE(isMarked(entryAt(9)));
    for (int32_t i = 0; i <= catalogue.lastIndex(); ++i) {
        if (i != 9) {
            EXPECT_FALSE(isMarked(entryAt(i))) << i;
        }
    }
}

TEST(QuickSearch, TheTwelfthCharacterEndsItAtOnce) {
    showNames(kNames);
    // Together with the first 'x', the text up to K makes twelve characters, the full field. The
    // last 'x' is the thirteenth and must stay unread; no Esc is scripted.
    scriptText("BCDEFGH.IJKx");
    quickSearch(shownView(), 'x');
    EXPECT_EQ(shownView().currentRow(), 8);
    EXPECT_EQ(readKey(), 'x');
    EXPECT_EQ(console.cursorShape, CursorShape::Hidden);
    expectScreenConsistent();
}

TEST(QuickSearch, AFailedSearchRedrawsThePageWithTheHighlightOnTop) {
    struct Case {
        int32_t start;
        int32_t top;
    };
    // 60 entries on 25 rows: the last page starts at 59 - 22 = 37.
    for (const Case& c : {Case{3, 3}, Case{30, 30}, Case{50, 37}, Case{0, 0}}) {
        showNumberedList(60);
        captureScreens();
        for (int32_t i = 0; i < c.start; ++i) shownView().moveTo(shownView().currentRow() + 1);
        ASSERT_EQ(shownView().currentRow(), c.start);
        scriptKey(Key::Esc);
        quickSearch(shownView(), 'q');
        EXPECT_EQ(shownView().currentRow(), c.start);
        // The highlighted entry becomes the top line unless that would leave lines empty at the
        // end: from 50 the page starts at 37, with the highlight 13 lines down.
        EXPECT_EQ(shownView().top(), c.top) << c.start;
        expectScreenConsistent();
    }
}

TEST(QuickSearch, AClickOnTheTabLineIsTabAndElsewhereEnds) {
    struct Case {
        int column, row;
        int32_t highlighted;
    };
    for (const Case& c : {Case{46, 8, 9}, Case{78, 8, 9}, Case{45, 8, 5}, Case{10, 20, 5}, Case{60, 4, 5}}) {
        showNames(kNames);
        headless.hasMouse = true;
        initMouse();
        scriptClick(c.column, c.row);
        scriptKey(Key::Esc);
        scriptKey('!');
        quickSearch(shownView(), 'r');
        EXPECT_EQ(shownView().currentRow(), c.highlighted) << c.column << "," << c.row;
        // A click taken as Tab leaves the search running, so the Esc ends it and '!' remains. A
        // click that ended the search leaves the Esc unread.
        EXPECT_EQ(readKey(), c.highlighted == 9 ? '!' : Key::Esc) << c.column << "," << c.row;
        EXPECT_EQ(mouse.visibility, 0) << "the pointer is shown again";
    }
}

namespace {

// A search begun by `first` (the character `typed` with it), then the text
// `then` as the terminal sends it, over names read in one encoding.
struct TypedSearch {
    const char* what;
    uint8_t first;
    char32_t typed;
    std::string then;
    int32_t highlighted;
};

template <size_t N>
void expectTypedSearches(const std::vector<std::string>& names, TextEncoding encoding, const TypedSearch (&cases)[N]) {
    for (const TypedSearch& c : cases) {
        showNames(names);
        catalogue.setNameEncoding(encoding);
        scriptTyped(c.then);
        scriptKey(Key::Esc);
        quickSearch(shownView(), c.first, c.typed);
        EXPECT_EQ(shownView().currentRow(), c.highlighted) << c.what;
        EXPECT_EQ(headless.readsPastEnd, 0) << c.what;
    }
}

}  // namespace

// Names in Shift-JIS: an ASCII prefix of a mixed name, in either case, and
// characters typed in UTF-8 (through the key decoder) find the decoded names.
TEST(QuickSearch, FindsDecodedNamesByAnAsciiPrefixAndByTypedCharacters) {
    const std::vector<std::string> names = {"ALPHA", "read\x8A\xBF.txt", "\x93\xFA\x96\x7B.DOC",
                                            "\x93\xFA\x8E\x9A.DOC", "\x8A\xBF\x8E\x9A"};
    // 字 is the second character of entries 3 and 4 but the first of none, so the last case stays
    // at entry 0. In the case before it, 日 alone stops at entry 2 and 日字 goes on to 3.
    const TypedSearch cases[] = {
        {"an ASCII prefix of a mixed name", 'R', 0, "EAD", 1},
        {"ASCII and then a Japanese character", 'r', 0, "ead\xE6\xBC\xA2", 1},
        {"a typed Japanese character", Key::OtherCharacter, U'\u65E5', "", 2},
        {"two of them", Key::OtherCharacter, U'\u65E5', "\xE5\xAD\x97", 3},
        {"one that begins no name keeps the highlight", Key::OtherCharacter, U'\u5B57', "", 0},
    };
    expectTypedSearches(names, TextEncoding::ShiftJis, cases);
}

// Names written decomposed (a letter, then its combining mark) are found
// by the composed characters the screen shows, and an ASCII text that ends
// on a letter the screen shows with a mark on it is no start of the name.
TEST(QuickSearch, FindsDecomposedNamesByTheComposedCharacters) {
    const std::vector<std::string> names = {"ALPHA", "cafe\u0301.txt", "CAFETERIA", "\u30AB\u3099\u30A4\u30C9.txt",
                                            "\u30AB\u30A4.txt"};
    // 'caf' stops at entry 1, but with 'e' added that name no longer fits, since it shows é there,
    // and CAFETERIA matches instead. The kana work alike: the stored name of entry 3 begins with
    // カ, yet as shown it begins with ガ, so カ finds entry 4.
    const TypedSearch cases[] = {
        {"a composed accent", 'c', 0, "af\u00E9", 1},
        {"the letter without its accent", 'c', 0, "afe", 2},
        {"an ASCII prefix before the mark", 'c', 0, "af", 1},
        {"a composed kana", Key::OtherCharacter, U'\u30AC', "", 3},
        {"the kana without its mark", Key::OtherCharacter, U'\u30AB', "", 4},
    };
    expectTypedSearches(names, TextEncoding::Utf8, cases);
}

// The field is twelve columns: six wide characters fill it and end the search.
TEST(QuickSearch, WideCharactersFillTheFieldByTheirColumns) {
    showNames({"ALPHA", "\x8A\xBF\x8A\xBF\x8A\xBF\x8A\xBF\x8A\xBF\x8A\xBF.TXT"});
    catalogue.setNameEncoding(TextEncoding::ShiftJis);
    // These five and the one passed to quickSearch make six characters of two columns, 12 in all.
    scriptTyped("\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2");
    quickSearch(shownView(), Key::OtherCharacter, U'\u6F22');
    EXPECT_EQ(shownView().currentRow(), 1);
    EXPECT_EQ(headless.readsPastEnd, 0);  // the sixth ended it, no Esc was needed
    ASSERT_EQ(shotCount(), 5);  // a wait after each of the first five
    EXPECT_EQ(shotRowText(4, 4, 58, 70), "\u6F22\u6F22\u6F22\u6F22\u6F22   ");
}

}  // namespace

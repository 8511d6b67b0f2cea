#include <gtest/gtest.h>

#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "platform/console.h"
#include "support/listfixture.h"
#include "platform/utf8.h"
#include "platform/textcodec.h"
#include "support/screendump.h"
#include "platform/colours.h"

namespace {

const std::map<uint8_t, char> kLegend = {{0x1F, 'l'}, {0x4F, 'c'}, {0x70, 'b'}, {0x71, 'h'}};

TEST(ListScreen, KeyLineReadsAsTheCommandsWithTheirHotLetters) {
    showNumberedList(5);
    EXPECT_EQ(rowText(1),
              "Esc EXIT │◄──┘ VIEW│F2 DELETE│F6 MARK  │F7 RUN IT│F8  PRINT│F9 CRC   │F10 XTRACT");
    EXPECT_EQ(attrRow(1, kLegend),
              "bbbbbbbbbbbbbbbbbbbbbbbhbbbbbbbbbbbbhbbbbbbhbbbbbbbbbbhbbbbbbbbhbbbbbbbbbbhbbbbb");
    shownView().showLastColumn((true) ? LastColumn::Crc : LastColumn::Directory);
    shownView().drawScreen();
    EXPECT_EQ(rowText(1, 61, 69), "F9 PATH  ");
    EXPECT_EQ(attrRow(1, kLegend, 61, 69), "bbbbbbhbb");
}

TEST(ListScreen, PathLineShowsTheArchiveAsTypedInTheBarColour) {
    showNumberedList(5);
    EXPECT_EQ(screenText(25, 25), "C:\\ARC\\X.LZH");
    EXPECT_EQ(attrRow(25, kLegend), std::string(80, 'b'));
}

// A path longer than the row is cut at column 80: written on, it would wrap
// over its own start and the blanks after it would wipe what it showed.
TEST(ListScreen, PathLongerThanTheRowIsCutAtColumnEighty) {
    showNumberedList(5);
    const std::string path = "archives/" + std::string(80, 'd') + "/X.LZH";
    shownView().setPathLine(path);
    shownView().drawStatusBar();
    EXPECT_EQ(rowText(25), path.substr(0, 80));
    EXPECT_EQ(attrRow(25, kLegend), std::string(80, 'b'));
}

// A path line that says where inside the archive the list is, an archive
// inside it or a directory level, keeps that end when the row is too short
// for it: the cut goes at its start, marked "...". A filter or an order keeps
// its place at the right.
TEST(ListScreen, PathLineInsideTheArchiveIsCutAtItsStartToKeepItsEnd) {
    std::string nested = "C:\\ARC\\OUTER.LZH";
    for (int depth = 2; depth <= 16; ++depth) nested += " > LEVEL" + std::to_string(depth) + ".LZH";
    const std::string path = "C:\\ARC\\" + std::string(130, 'd') + "\\X.LZH";
    struct Case {
        const char* what;
        std::string pathLine;
        bool nested;
        const char* folder;  // the directory view's level; null for the flat list
        const char* note;    // at the right: "By name" when sorted so
    };
    const Case cases[] = {
        {"nested", nested, true, nullptr, ""},
        {"a directory level", path, false, "DOCS\\SUB", ""},
        {"a directory level of a nested archive", nested, true, "DOCS", ""},
        {"nested and sorted", nested, true, nullptr, "By name"},
    };
    for (const int columns : {80, 132}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(columns));
            EntrySpec inSub{"B.TXT"};
            inSub.dirPath = "DOCS\\SUB";
            showList({EntrySpec{"A.TXT"}, inSub});
            setScreenCols(columns);
            shownView().setPathLine(c.pathLine, c.nested);
            Arrangement arrangement;
            arrangement.folders = c.folder != nullptr;
            if (c.folder) arrangement.folder = c.folder;
            if (*c.note) arrangement.sortKey = SortKey::Name;
            shownView().arrange(arrangement);
            shownView().drawStatusBar();
            std::string whole = c.pathLine;
            if (c.folder) whole += "\\" + std::string(c.folder) + "\\";
            const std::string note = c.note;
            // The path's room: the row, less two blanks and the note where there is one.
            const size_t room = size_t(columns) - (note.empty() ? 0 : 2 + note.size());
            ASSERT_GT(whole.size(), room);
            const std::string expected =
                "..." + whole.substr(whole.size() - (room - 3)) + (note.empty() ? "" : "  " + note);
            EXPECT_EQ(rowText(25, 1, columns), expected);
            EXPECT_EQ(attrRow(25, kLegend, 1, columns), std::string(size_t(columns), 'b'));
        }
    }
    setScreenCols(80);
}

// The archive path alone is cut at the row's end, at any width.
TEST(ListScreen, PathLongerThanAWideRowIsCutAtItsEnd) {
    showNumberedList(5);
    setScreenCols(132);
    const std::string path = "archives/" + std::string(140, 'd') + "/X.LZH";
    shownView().setPathLine(path);
    shownView().drawStatusBar();
    EXPECT_EQ(rowText(25, 1, 132), path.substr(0, 132));
    setScreenCols(80);
}

TEST(ListScreen, ShortListHighlightsTheFirstRowAndLeavesTheRestBlank) {
    showNumberedList(3);
    EXPECT_EQ(attrRow(2, kLegend, 1, 79), "l" + std::string(77, 'c') + "l");
    EXPECT_EQ(attrRow(3, kLegend, 1, 79), std::string(79, 'l'));
    EXPECT_EQ(rowText(3, 2, 17), "\u00A0FILE0001.DAT   ");
    for (int row = 5; row <= 24; ++row) EXPECT_EQ(rowText(row, 1, 79), std::string(79, ' ')) << row;
}

TEST(ListScreen, ScrollBarHasArrowsTrackAndThumb) {
    showNumberedList(101);
    EXPECT_EQ(rowText(2, 80, 80), "▲");
    EXPECT_EQ(rowText(24, 80, 80), "▼");
    EXPECT_EQ(cellAt(80, 3).attr, alertAttr());
    for (int row = 4; row <= 23; ++row) {
        EXPECT_EQ(cellByte(80, row), 0xB0);
        EXPECT_EQ(cellAt(80, row).attr, colours.barAttr) << row;
    }
}

struct ThumbCase {
    int rows;
    int count;
    int32_t top;
    int thumb;
};

class Thumb : public ::testing::TestWithParam<ThumbCase> {};

TEST_P(Thumb, FollowsTheTopOfThePage) {
    const ThumbCase& c = GetParam();
    showNumberedList(c.count, c.rows);
    shownView().place(c.top, shownView().currentRow());
    shownView().placeThumb();
    EXPECT_EQ(shownView().scrollBar().thumbRow(), c.thumb);
    EXPECT_EQ(cellAt(80, c.thumb).attr, alertAttr());
    if (c.thumb != 3) {
        EXPECT_EQ(cellAt(80, 3).attr, colours.barAttr);
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, Thumb,
                         ::testing::Values(ThumbCase{25, 101, 0, 3}, ThumbCase{25, 101, 39, 13},
                                           ThumbCase{25, 101, 78, 23}, ThumbCase{25, 10, 0, 3},
                                           ThumbCase{50, 2000, 0, 3}, ThumbCase{50, 2000, 1952, 48},
                                           ThumbCase{50, 2000, 976, 25}));

TEST(ListScreen, MonochromeUsesItsOwnColours) {
    openListScreen(25, 7);
    makeNumberedEntries(2);
    shownView().drawScreen();
    EXPECT_EQ(cellAt(3, 2).attr, 0x70);  // cursor row
    EXPECT_EQ(cellAt(3, 3).attr, 0x0F);  // list row
    EXPECT_EQ(cellAt(80, 2).attr, 0x07);  // arrow in the monochrome alert colour
}

TEST(ListScreen, ArchiveTextCannotMoveTheCursor) {
    EntrySpec evil;
    evil.name = "A\nB\rC\bD\aE";
    showList({evil, EntrySpec{"NEXT.TXT"}});
    EXPECT_EQ(rowText(2, 3, 11), "A◙B♪C◘D•E");
    EXPECT_EQ(rowText(3, 3, 10), "NEXT.TXT");
}

// Host text (the path as typed) is shown as its characters; a byte that
// starts no character is a '?' of its own.
TEST(ListScreen, HostTextBecomesItsCharactersWithAQuestionMarkForEachByteOfNoCharacter) {
    struct Case {
        const char* text;
        std::u32string shown;
    } cases[] = {
        {"C:\\ARC\\X.LZH", U"C:\\ARC\\X.LZH"},
        {"caf\xC3\xA9.lzh", U"caf\u00E9.lzh"},
        {"\xE2\x82\xAC.lzh", U"\u20AC.lzh"},  // the euro sign, which CP437 lacks
        {"\xE6\xBC\xA2.lzh", U"\u6F22.lzh"},
        {"a\xE2\x94", U"a??"},                // cut short at the end
        {"\xC0\x80x", U"??x"},                // an overlong NUL
        {"\xED\xA0\x80", U"???"},            // a surrogate
        {"\x80\xBF", U"??"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8Text(c.text), c.shown) << c.text;
}

TEST(ListScreen, LongRowsStopBeforeTheScrollBar) {
    EntrySpec wide;
    wide.name = "W";
    wide.originalSize = 123456789;
    wide.date = (20 << 9) | (1 << 5) | 1;
    wide.dirPath = std::string(60, 'D');
    showList({wide, EntrySpec{"B"}});
    EXPECT_EQ(cellByte(80, 2), 0x1E);
    EXPECT_EQ(cellByte(79, 2), 'D');
    EXPECT_EQ(cellByte(1, 2), ' ');
}

}  // namespace

namespace {

// On a terminal of two or three rows there is no room for the list; what is
// drawn must still land only where it belongs, never on the key line.
TEST(ListScreenTiny, NothingIsDrawnOverTheKeyLine) {
    for (int rows : {2, 3}) {
        showNumberedList(10, rows);
        EXPECT_EQ(rowText(1, 1, 9), "Esc EXIT ") << rows << " rows";
        shownView().moveTo(1);
        shownView().jumpTo(5);
        EXPECT_EQ(rowText(1, 1, 9), "Esc EXIT ") << rows << " rows";
    }
}

// Names and directories in Shift-JIS on the list screen: decoded, and
// measured by display width, so the columns after a name that fits stand
// where a plain name has them, and a wider name pushes them right.
TEST(ListScreen, ShiftJisNamesKeepTheColumnsByDisplayWidth) {
    EntrySpec plain("PLAIN.TXT"), fits("\x93\xFA\x96\x7B.TXT"), wider("README\x93\xFA\x96\x7B\x8C\xEA.TXT");
    plain.dirPath = "DOCS";
    fits.dirPath = "\x8E\x91\x97\xBF";
    showList({plain, fits, wider});
    catalogue.setNameEncoding(TextEncoding::ShiftJis);
    shownView().drawScreen();
    int method = 0;
    for (int x = 3; x + 4 <= 79 && !method; ++x)
        if (rowText(2, x, x + 4) == "-lh5-") method = x;
    ASSERT_GT(method, 0);
    struct Case {
        int row;
        std::string name;  // columns 3 to 17, the name's field
        int method;        // where the method column starts
    } cases[] = {
        {2, "PLAIN.TXT      ", method},
        {3, "\u65E5\u672C.TXT       ", method},
        {4, "README\u65E5\u672C\u8A9E.TX", method + 1},  // 16 columns: one more
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rowText(c.row, 3, 17), c.name) << c.row;
        EXPECT_EQ(rowText(c.row, c.method, c.method + 4), "-lh5-") << c.row;
    }
    EXPECT_EQ(rowText(3, method + 7, method + 11), "\u8CC7\u6599 ");
    EXPECT_EQ(rowText(2, method + 7, method + 11), "DOCS ");
}

// Names written decomposed fill the cells composed: one cell (two for a
// wide kana) a character, and the columns after them where a plain name of
// as many characters has them. A mark with no composite takes no cell.
TEST(ListScreen, DecomposedNamesFillTheCellsComposed) {
    EntrySpec plain("PLAIN.TXT"), latin("cafe\u0301.txt"), kana("\u30AB\u3099\u30A4\u30C8\u3099.txt"),
        hangul("\u1112\u1161\u11AB.txt"), lone("x\u0301y.txt");
    kana.dirPath = "\u30CF\u309A\u30C4";
    showList({plain, latin, kana, hangul, lone});
    catalogue.setNameEncoding(TextEncoding::Utf8);
    shownView().drawScreen();
    int method = 0;
    for (int x = 3; x + 4 <= 79 && !method; ++x)
        if (rowText(2, x, x + 4) == "-lh5-") method = x;
    ASSERT_GT(method, 0);
    const struct {
        int row;
        std::string name;  // columns 3 to 17, the name's field
    } cases[] = {
        {3, "caf\u00E9.txt       "},
        {4, "\u30AC\u30A4\u30C9.txt     "},
        {5, "\uD55C.txt         "},
        {6, "xy.txt         "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rowText(c.row, 3, 17), c.name) << c.row;
        EXPECT_EQ(rowText(c.row, method, method + 4), "-lh5-") << c.row;
    }
    EXPECT_EQ(cellAt(6, 3).ch, U'\u00E9');
    EXPECT_EQ(cellAt(7, 3).ch, U'.');
    EXPECT_EQ(cellAt(3, 4).ch, U'\u30AC');
    EXPECT_EQ(cellAt(4, 4).ch, kRightHalf | U'\u30AC');
    EXPECT_EQ(cellAt(7, 4).ch, U'\u30C9');
    EXPECT_EQ(rowText(4, method + 7, method + 11), "\u30D1\u30C4 ");
}

// A wide character that would cross column 79 is left out and column 79
// is a blank; the scroll bar in column 80 stays whole.
TEST(ListScreen, AWideNameIsCutBeforeColumnEightyWithoutHalfACharacter) {
    std::string name = "AB";
    for (int i = 0; i < 40; ++i) name += "\x8A\xBF";
    EntrySpec longAscii(std::string(90, 'L'));
    showList({longAscii, EntrySpec(name)});
    catalogue.setNameEncoding(TextEncoding::ShiftJis);
    ASSERT_EQ(rowText(2, 79, 79), "L");
    // The wide name drawn over the row that was filled to column 79.
    shownView().drawRow(1, 0);
    EXPECT_EQ(rowText(2, 3, 6), "AB\u6F22");
    EXPECT_EQ(cellAt(78, 2).ch, kRightHalf | U'\u6F22');
    EXPECT_EQ(cellAt(79, 2).ch, U' ');
    for (int row = 2; row <= 24; ++row) EXPECT_FALSE(isRightHalf(cellAt(80, row))) << row;
    EXPECT_EQ(cellByte(80, 2), 0x1E);
    EXPECT_EQ(cellByte(80, 3), 0xB0);
    EXPECT_EQ(cellByte(80, 24), 0x1F);
}

}  // namespace

// The curses presenter, run on a file instead of a terminal: what it hands
// to curses is read back from stdscr, and what it writes is counted.
#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>
#include <gtest/gtest.h>
#include <langinfo.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/cursesterm.h"
#include "platform/input.h"
#include "platform/termcolours.h"
#include "platform/terminal.h"
#include "platform/colours.h"

namespace {

class Presenter : public ::testing::Test {
protected:
    FILE* out = nullptr;
    FILE* in = nullptr;
    long mark = 0;

    void SetUp() override {
        std::setlocale(LC_ALL, "C.UTF-8");
        setenv("LINES", "25", 1);
        setenv("COLUMNS", "80", 1);
        out = std::tmpfile();
        in = std::fopen("/dev/null", "r");
        ASSERT_TRUE(out && in);
        if (!openTerminal("xterm-256color", out, in)) GTEST_SKIP() << "no terminfo entry for xterm-256color";
    }
    void TearDown() override {
        stopTerminal();
        if (out) std::fclose(out);
        if (in) std::fclose(in);
    }
    // The bytes written since the last call.
    std::string written() {
        std::fflush(out);
        std::fseek(out, 0, SEEK_END);
        const long end = std::ftell(out);
        std::string bytes(static_cast<size_t>(end - mark), '\0');
        std::fseek(out, mark, SEEK_SET);
        if (!bytes.empty()) {
            EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), out), bytes.size());
        }
        mark = end;
        return bytes;
    }
};

struct Shown {
    char32_t glyph;
    int pair;
    attr_t attrs;
};

Shown shownAt(int x, int y) {
    cchar_t cell;
    mvwin_wch(stdscr, y - 1, x - 1, &cell);
    wchar_t text[CCHARW_MAX + 1] = {};
    attr_t attrs = 0;
    short pair = 0;
    getcchar(&cell, text, &attrs, &pair, nullptr);
    return {static_cast<char32_t>(text[0]), pair, attrs & (A_BOLD | A_BLINK | A_REVERSE | A_UNDERLINE)};
}

// What the terminal gets for a glyph of the console: itself, but CP437's
// no-break space (0xFF) goes out as a plain blank.
char32_t sentGlyph(char32_t c) { return c == U'\u00A0' ? U' ' : c; }

// Every cell curses holds is the console's glyph in the console's colours
// (curses answers for either half of a wide character with the character).
void expectCursesShowsConsole() {
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
            const Cell& cell = cellAt(x, y);
            const Shown shown = shownAt(x, y);
            ASSERT_EQ(shown.glyph, sentGlyph(cellCharacter(cell))) << "at " << x << "," << y;
            ASSERT_EQ(shown.pair, cursesLook(cell.attr, COLORS, COLOR_PAIRS).pair) << "at " << x << "," << y;
        }
}

// A list page: rows 2 to 24, names in columns 1-79, a scroll bar in 80.
void drawListRow(int row, int entry) {
    char text[96];
    std::snprintf(text, sizeof text, "  ENTRY%04d.TXT   %8d  12-03-94  10:11  -lh5-  SOMEDIR\\SUB%d", entry,
                  entry * 37, entry);
    textAttr(0x1E);
    gotoXY(1, row);
    putText(text);
    clearToLineEnd();
    gotoXY(80, row);
    putChar(0xB0);
}

void scrollListUp(int newEntry) {
    setWindow(1, 2, 79, 24);
    gotoXY(1, 1);
    deleteLine();
    setWindow(1, 1, 80, 25);
    drawListRow(24, newEntry);
}

TEST_F(Presenter, OneRowScrollOfAListIsFarCheaperThanARepaint) {
    for (int row = 2; row <= 24; ++row) drawListRow(row, row);
    presentNow();
    const size_t repaint = written().size();

    scrollListUp(25);
    presentNow();
    const size_t scroll = written().size();
    expectCursesShowsConsole();
    EXPECT_LT(scroll * 8, repaint) << "scroll " << scroll << " bytes, repaint " << repaint;

    // The other way, with the thumb moving in the column outside the window.
    setWindow(1, 2, 79, 24);
    gotoXY(1, 1);
    insertLine();
    setWindow(1, 1, 80, 25);
    drawListRow(2, 1);
    gotoXY(80, 10);
    putChar(0xB2);
    presentNow();
    EXPECT_LT(written().size() * 8, repaint);
    expectCursesShowsConsole();
}

// A scroll in a small box is sent as the box's cells; in a wide one by the
// terminal's scrolling. Either way every cell ends right.
TEST_F(Presenter, ScrollsInWindowsOfAnyWidthEndRight) {
    for (int row = 2; row <= 24; ++row) drawListRow(row, row);
    presentNow();
    for (int left : {1, 10, 30, 45}) {
        setWindow(left, 5, std::min(left + 40, 80), 20);
        textAttr(0x4F);
        gotoXY(2, 3);
        deleteLine();
        putText("in the box");
        gotoXY(1, 1);
        insertLine();
        putText("top");
        setWindow(1, 1, 80, 25);
        presentNow();
        expectCursesShowsConsole();
    }
}

TEST_F(Presenter, ManyScrollsAtOnceStillEndRight) {
    for (int row = 2; row <= 24; ++row) drawListRow(row, row);
    presentNow();
    for (int i = 0; i < kMaxScrollOps + 10; ++i) scrollListUp(25 + i);
    presentNow();
    expectCursesShowsConsole();
}

// The terminal grown wider: the presenter's record of the cells is laid
// out at the width presented, and what it held at 80 columns says nothing
// of the cells at 100. Rows of two glyphs, then all of one: every cell
// must end in it.
TEST_F(Presenter, AWiderTerminalGetsEveryCellOfItsWidth) {
    textAttr(0x17);
    for (int y = 1; y <= 25; ++y) {
        gotoXY(1, y);
        for (int x = 1; x <= 80; ++x) putChar(y % 2 ? 'X' : 'Y');
    }
    presentNow();
    resizeterm(25, 100);
    setScreenCols(100);
    for (int y = 1; y <= 25; ++y) {
        gotoXY(1, y);
        for (int x = 1; x <= 100; ++x) putChar('X');
    }
    presentNow();
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 100; ++x) ASSERT_EQ(shownAt(x, y).glyph, U'X') << "at " << x << "," << y;
}

TEST_F(Presenter, AllGlyphsAndColoursReachCurses) {
    for (int b = 0; b < 256; ++b) {
        gotoXY(b % 64 + 1, b / 64 + 1);
        textAttr(static_cast<uint8_t>(b));
        putChar(static_cast<uint8_t>(b) == '\n' || b == '\r' || b == '\b' || b == '\a' ? 'x' : b);
    }
    // Control bytes move the cursor instead of writing; put their glyphs
    // straight into the cells.
    for (uint8_t b : {'\n', '\r', '\b', '\a'}) {
        const uint8_t cell[2] = {b, b};
        restoreRect(b % 64 + 1, b / 64 + 1, b % 64 + 1, b / 64 + 1, cell);
    }
    presentNow();
    for (int b = 0; b < 256; ++b) {
        const Shown shown = shownAt(b % 64 + 1, b / 64 + 1);
        EXPECT_EQ(shown.glyph, sentGlyph(cp437ToUnicode(static_cast<uint8_t>(b)))) << b;
        const CursesLook look = cursesLook(static_cast<uint8_t>(b), COLORS, COLOR_PAIRS);
        EXPECT_EQ(shown.pair, look.pair) << b;
        EXPECT_EQ((shown.attrs & A_BLINK) != 0, (b & 0x80) != 0) << b;
        EXPECT_EQ(shown.attrs & A_BOLD, 0u) << b;  // 256 colours: bright is a colour
    }
    expectCursesShowsConsole();
}

TEST_F(Presenter, PointerCellIsDrawnThroughTheMasks) {
    textAttr(0x17);
    gotoXY(5, 5);
    putChar('A');
    pointerOverlay = {true, 5, 5, 0xFFFF, 0x7700};  // keep the character, invert the colours
    presentNow();
    EXPECT_EQ(shownAt(5, 5).glyph, U'A');
    EXPECT_EQ(shownAt(5, 5).pair, cursesLook(0x60, COLORS, COLOR_PAIRS).pair);

    pointerOverlay = {true, 6, 5, 0xFF00, 0x0018};  // an arrow in the cell's colours
    presentNow();
    EXPECT_EQ(shownAt(5, 5).pair, cursesLook(0x17, COLORS, COLOR_PAIRS).pair);
    EXPECT_EQ(shownAt(6, 5).glyph, cp437ToUnicode(0x18));
    EXPECT_EQ(shownAt(6, 5).pair, cursesLook(0x07, COLORS, COLOR_PAIRS).pair);

    pointerOverlay.visible = false;
    presentNow();
    EXPECT_EQ(shownAt(6, 5).glyph, U' ');
    pointerOverlay = {};
}

// Under UTF-8 a wide character goes out once, in UTF-8, and curses holds
// it over its two cells; a change of either half sends it again.
// A character that would hide itself or turn the row around never reaches
// the terminal: a replacement glyph in reverse video stands in its cell.
TEST_F(Presenter, AnInvisibleCharacterIsAMarkedGlyph) {
    presentNow();
    written();
    textAttr(0x1E);
    gotoXY(10, 4);
    putCodePoints(U"A\u200BB\u202EC\u2028D\u2066E");
    presentNow();
    const std::string bytes = written();
    for (const char* raw : {"\u200B", "\u202E", "\u2028", "\u2066"}) EXPECT_EQ(bytes.find(raw), std::string::npos);
    const attr_t plain = shownAt(10, 4).attrs;
    for (int x = 10; x <= 18; ++x) {
        SCOPED_TRACE(x);
        const bool stand = x % 2 == 1;
        const Shown shown = shownAt(x, 4);
        EXPECT_EQ(shown.glyph, stand ? U'\uFFFD' : char32_t(U'A' + (x - 10) / 2));
        EXPECT_EQ(shown.attrs, stand ? plain ^ A_REVERSE : plain);
        EXPECT_EQ(shown.pair, cursesLook(0x1E, COLORS, COLOR_PAIRS).pair);
    }
}

TEST_F(Presenter, AWideCharacterGoesOutWholeInUtf8) {
    presentNow();
    written();
    textAttr(0x1E);
    gotoXY(10, 4);
    putCodePoints(U"a\u6F22b");
    presentNow();
    const std::string bytes = written();
    const size_t at = bytes.find("\xE6\xBC\xA2");
    ASSERT_NE(at, std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("\xE6\xBC\xA2", at + 1), std::string::npos);  // once, not once a half
    EXPECT_EQ(shownAt(11, 4).glyph, U'\u6F22');
    EXPECT_EQ(shownAt(13, 4).glyph, U'b');
    expectCursesShowsConsole();

    const Cell tail = cellAt(12, 4);
    restoreRect(12, 4, 12, 4, &tail);  // the same cell again: nothing to send
    presentNow();
    EXPECT_EQ(written().find("\xE6\xBC\xA2"), std::string::npos);
    gotoXY(12, 4);
    putChar('x');  // over the right half: the left half is a blank now
    presentNow();
    EXPECT_EQ(shownAt(11, 4).glyph, U' ');
    EXPECT_EQ(shownAt(12, 4).glyph, U'x');
    expectCursesShowsConsole();
}

// The pointer over either half of a wide character shows on all of it.
TEST_F(Presenter, ThePointerOverAWideCharacterColoursItWhole) {
    textAttr(0x17);
    gotoXY(5, 5);
    putCodePoints(U"\u6F22");
    pointerOverlay = {true, 6, 5, 0xFFFF, 0x7700};
    presentNow();
    EXPECT_EQ(shownAt(5, 5).glyph, U'\u6F22');
    EXPECT_EQ(shownAt(5, 5).pair, cursesLook(0x60, COLORS, COLOR_PAIRS).pair);
    pointerOverlay = {true, 5, 5, 0xFF00, 0x0018};  // the arrow in place of the character's left half
    presentNow();
    EXPECT_EQ(shownAt(5, 5).glyph, cp437ToUnicode(0x18));
    EXPECT_EQ(shownAt(6, 5).glyph, U' ');
    pointerOverlay = {};
    presentNow();
    EXPECT_EQ(shownAt(5, 5).glyph, U'\u6F22');
}

TEST_F(Presenter, CursorShapeAndBellReachTheTerminal) {
    presentNow();
    written();
    showCursor();
    gotoXY(10, 3);
    presentNow();
    EXPECT_NE(written().find("\033[4 q"), std::string::npos);
    EXPECT_EQ(getcury(stdscr), 2);
    EXPECT_EQ(getcurx(stdscr), 9);

    setCursorShape(0, 7);
    putChar('\a');
    presentNow();
    const std::string bytes = written();
    EXPECT_NE(bytes.find("\033[2 q"), std::string::npos);
    EXPECT_NE(bytes.find('\a'), std::string::npos);

    presentNow();  // nothing changed: nothing said again
    EXPECT_EQ(written().find(" q"), std::string::npos);
}

TEST_F(Presenter, ChildProgramGetsTheNormalTerminalAndTheScreenComesBackWhole) {
    textAttr(0x1E);
    gotoXY(3, 3);
    putText("still here");
    terminal.setMouseReporting(true);
    presentNow();
    written();

    terminal.suspend();
    std::string bytes = written();
    EXPECT_NE(bytes.find("\033[?1006l\033[?1003l"), std::string::npos);
    EXPECT_NE(bytes.find("\033[?2004l"), std::string::npos);  // pastes plain again
    EXPECT_NE(bytes.find("\033[?1049l"), std::string::npos);  // the alternate screen left
    gotoXY(3, 4);
    putText("drawn meanwhile");
    presentNow();
    EXPECT_EQ(written(), "");  // nothing reaches the child's screen

    terminal.resume();
    bytes = written();
    EXPECT_NE(bytes.find("\033[?1049h"), std::string::npos);
    EXPECT_NE(bytes.find("\033[?1003h\033[?1006h"), std::string::npos);
    EXPECT_NE(bytes.find("still here"), std::string::npos);  // everything is sent again
    EXPECT_NE(bytes.find("\033[?2004h"), std::string::npos);
    EXPECT_NE(bytes.find("drawn meanwhile"), std::string::npos);
    expectCursesShowsConsole();
}

// Handed over, the terminal is the shell's: Ctrl-Z stops the program as it
// stops any other, and curses' own handler (which would take the terminal
// back on going on) returns with the terminal.
TEST_F(Presenter, CtrlZHasItsDefaultActionWhileTheTerminalIsHandedOver) {
    auto handler = [] {
        struct sigaction action{};
        sigaction(SIGTSTP, nullptr, &action);
        return action.sa_handler;
    };
    const auto ours = handler();
    EXPECT_NE(ours, SIG_DFL);  // curses catches it to leave and retake the screen
    terminal.suspend();
    EXPECT_EQ(handler(), SIG_DFL);
    terminal.suspend();
    terminal.resume();
    EXPECT_EQ(handler(), SIG_DFL);  // still handed over
    terminal.resume();
    EXPECT_EQ(handler(), ours);
}

// The pause after a child reads single keys on the plain terminal; Ctrl-C
// there is a key, not an interrupt, and the terminal's modes come back after.
TEST(PlainTerminal, CtrlCIsAKeyWhileHandedOver) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    FILE* in = std::fopen(ptsname(master), "r+");
    FILE* out = std::tmpfile();
    ASSERT_TRUE(in && out);
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    if (!openTerminal("xterm-256color", out, in)) GTEST_SKIP() << "no terminfo entry for xterm-256color";
    inputReset();
    terminal.suspend();
    termios before;
    ASSERT_EQ(tcgetattr(fileno(in), &before), 0);
    ASSERT_NE(before.c_lflag & ISIG, 0u);
    // The terminal takes the bytes in the modes of the moment they come, so
    // they are typed once the wait has set its own.
    std::thread typist([master] {
        termios now;
        for (int tries = 0; tries < 5000 && tcgetattr(master, &now) == 0 && (now.c_lflag & ISIG); ++tries) usleep(1000);
        [[maybe_unused]] ssize_t n = ::write(master, "\003x", 2);
    });
    std::vector<int> keys;
    while (keys.size() < 2 && terminal.fetchInput(5000))
        while (eventWaiting()) {
            keys.push_back(peekEvent().key);
            popEvent();
        }
    typist.join();
    EXPECT_EQ(keys, (std::vector<int>{3, 'x'}));
    termios after;
    ASSERT_EQ(tcgetattr(fileno(in), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    terminal.resume();
    stopTerminal();
    std::fclose(in);
    std::fclose(out);
    ::close(master);
}

// A screen of fixed positions needs a terminal that can place the cursor.
TEST(TerminalTypes, OneThatCannotPlaceTheCursorIsRefused) {
    FILE* out = std::tmpfile();
    FILE* in = std::fopen("/dev/null", "r");
    ASSERT_TRUE(out && in);
    EXPECT_FALSE(openTerminal("dumb", out, in));
    EXPECT_FALSE(openTerminal("no-such-terminal-type", out, in));
    if (openTerminal("xterm-256color", out, in)) stopTerminal();
    std::fclose(out);
    std::fclose(in);
}

TEST_F(Presenter, StopRestoresTheTerminalOnce) {
    terminal.setMouseReporting(true);
    EXPECT_NE(written().find("\033[?1003h\033[?1006h"), std::string::npos);
    stopTerminal();
    const std::string bytes = written();
    EXPECT_NE(bytes.find("\033[?1006l\033[?1003l"), std::string::npos);
    EXPECT_NE(bytes.find("\033[0 q"), std::string::npos);
    EXPECT_NE(bytes.find("\033[?1036l"), std::string::npos);
    EXPECT_NE(bytes.find("\033[?2004l"), std::string::npos);
    stopTerminal();
    EXPECT_EQ(written(), "");
}

// A character set that cannot show a character gets a '?' in each of its
// cells: the columns stay where they are. The plain C locale (ASCII) stands
// for any such set here.
TEST(NarrowCharacterSet, WhatItCannotShowIsAQuestionMarkACell) {
    std::setlocale(LC_ALL, "C");
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    FILE* out = std::tmpfile();
    FILE* in = std::fopen("/dev/null", "r");
    ASSERT_TRUE(out && in);
    if (!openTerminal("xterm-256color", out, in)) GTEST_SKIP() << "no terminfo entry for xterm-256color";
    gotoXY(3, 2);
    putCodePoints(U"a\u6F22\u00E9b");
    putChar(0x01);  // a face: no line-drawing glyph, no look-alike
    presentNow();
    const char32_t expected[] = {U'a', U'?', U'?', U'?', U'b', U'?'};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shownAt(3 + i, 2).glyph, expected[i]) << i;
    stopTerminal();
    std::fflush(out);
    std::rewind(out);
    std::string bytes(4096, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), out));
    EXPECT_NE(bytes.find("a???b?"), std::string::npos);
    for (unsigned char b : bytes) EXPECT_LT(b, 0x80);
    std::fclose(out);
    std::fclose(in);
    std::setlocale(LC_ALL, "C.UTF-8");
}

// The locale's variables as the test found them, and the C.UTF-8 locale
// the other tests run in, back when it ends.
class LocaleVariablesKept {
public:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    LocaleVariablesKept() {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            const char* value = std::getenv(kNames[i]);
            had_[i] = value != nullptr;
            saved_[i] = value ? value : "";
        }
    }
    ~LocaleVariablesKept() {
        for (size_t i = 0; i < std::size(kNames); ++i)
            if (had_[i])
                setenv(kNames[i], saved_[i].c_str(), 1);
            else
                unsetenv(kNames[i]);
        std::setlocale(LC_ALL, "C.UTF-8");
    }

private:
    std::string saved_[std::size(kNames)];
    bool had_[std::size(kNames)];
};

// Without any locale (no variable set at all) the names outside ASCII would
// not reach the terminal: the character type falls back to UTF-8. A locale
// that was chosen, the C locale among them, stays.
TEST(Locale, OnlyNoLocaleAtAllFallsBackToUtf8ForTheCharacterType) {
    const LocaleVariablesKept kept;
    const auto& kNames = LocaleVariablesKept::kNames;
    struct Case {
        const char *all, *ctype, *lang;  // nullptr: unset
        const char* codeset;
    } cases[] = {
        {nullptr, nullptr, nullptr, "UTF-8"},
        {"", "", "", "UTF-8"},
        {"C", nullptr, nullptr, "ANSI_X3.4-1968"},
        {nullptr, nullptr, "C", "ANSI_X3.4-1968"},
        {nullptr, "POSIX", nullptr, "ANSI_X3.4-1968"},
        {"C.UTF-8", nullptr, nullptr, "UTF-8"},
        {nullptr, nullptr, "C.UTF-8", "UTF-8"},
    };
    for (const Case& c : cases) {
        const char* values[] = {c.all, c.ctype, c.lang};
        for (int i = 0; i < 3; ++i)
            if (values[i])
                setenv(kNames[i], values[i], 1);
            else
                unsetenv(kNames[i]);
        takeUtf8Locale();
        EXPECT_STREQ(nl_langinfo(CODESET), c.codeset)
            << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " " << (c.lang ? c.lang : "-");
    }
}

// Only the character type, when that is all a program takes: the other
// categories stay as they were, and the fallback to UTF-8 is the same.
TEST(Locale, TheCharacterTypeAloneLeavesTheOtherCategories) {
    const LocaleVariablesKept kept;
    const auto& kNames = LocaleVariablesKept::kNames;
    struct Case {
        LocaleParts parts;
        const char* all;  // nullptr: no variable set at all
        const char* time;
    } cases[] = {
        {LocaleParts::All, "C.UTF-8", "C.UTF-8"},
        {LocaleParts::CharacterType, "C.UTF-8", "C"},
        {LocaleParts::CharacterType, nullptr, "C"},
    };
    for (const Case& c : cases) {
        for (const char* name : kNames) unsetenv(name);
        if (c.all) setenv("LC_ALL", c.all, 1);
        std::setlocale(LC_ALL, "C");
        takeUtf8Locale(c.parts);
        EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8") << (c.all ? c.all : "-");
        EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), c.time) << (c.all ? c.all : "-");
    }
}

// A terminal of type `type` in `locale` on a file, 80 x 25; the bytes it
// was sent are read back with bytes().
class OnFile {
public:
    bool opened = false;
    OnFile(const char* type, const char* locale) {
        std::setlocale(LC_ALL, locale);
        setenv("LINES", "25", 1);
        setenv("COLUMNS", "80", 1);
        out = std::tmpfile();
        in = std::fopen("/dev/null", "r");
        opened = out && in && openTerminal(type, out, in);
    }
    ~OnFile() {
        if (opened) stopTerminal();
        if (out) std::fclose(out);
        if (in) std::fclose(in);
        std::setlocale(LC_ALL, "C.UTF-8");
    }
    std::string bytes() {
        std::fflush(out);
        std::rewind(out);
        std::string all;
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, out)) > 0;) all.append(chunk, n);
        return all;
    }

private:
    FILE* out = nullptr;
    FILE* in = nullptr;
};

struct AcsShown {
    wchar_t ch;
    bool alternate;
};

AcsShown acsAt(int x, int y) {
    cchar_t cell;
    mvwin_wch(stdscr, y - 1, x - 1, &cell);
    wchar_t text[CCHARW_MAX + 1] = {};
    attr_t attrs = 0;
    short pair = 0;
    getcchar(&cell, text, &attrs, &pair, nullptr);
    return {text[0], (attrs & A_ALTCHARSET) != 0};
}

// Under a locale that is not UTF-8, the frames, arrows and the scroll bar's
// glyphs go out in the terminal's line-drawing set; a glyph the terminal's
// set lacks is an ASCII look-alike, never a '?'.
TEST(NarrowCharacterSet, FramesArrowsAndTheScrollBarUseTheLineDrawingSet) {
    struct Case {
        const char* type;
        uint8_t byte;
        wchar_t shown;
        bool alternate;
    } cases[] = {
        {"xterm-256color", 0xDA, L'l', true}, {"xterm-256color", 0xC4, L'q', true},
        {"xterm-256color", 0xBF, L'k', true}, {"xterm-256color", 0xB3, L'x', true},
        {"xterm-256color", 0xC0, L'm', true}, {"xterm-256color", 0xD9, L'j', true},
        {"xterm-256color", 0xCD, L'q', true},  // a double line as the single one
        {"xterm-256color", 0xB0, L'a', true},  // the scroll bar's track
        {"xterm-256color", 0x1E, L'^', false},  // xterm's set has no arrows
        {"xterm-256color", 0x1F, L'v', false},
        {"xterm-256color", 0x1A, L'>', false},
        {"xterm-256color", 0xDB, L'#', false},
        {"tmux-256color", 0x1E, L'-', true},  // tmux's has
        {"tmux-256color", 0x1F, L'.', true},
        {"tmux-256color", 0xDB, L'0', true},
        {"vt52", 0xC4, L'q', true},
        {"vt52", 0xB3, L'|', false},  // vt52 has no vertical line
    };
    std::string missing;
    for (const Case& c : cases) {
        OnFile screen(c.type, "C");
        if (!screen.opened) {
            missing += std::string(" ") + c.type;
            continue;
        }
        gotoXY(5, 3);
        putChar(c.byte);
        presentNow();
        const AcsShown shown = acsAt(5, 3);
        EXPECT_EQ(shown.ch, c.shown) << c.type << " " << int(c.byte);
        EXPECT_EQ(shown.alternate, c.alternate) << c.type << " " << int(c.byte);
    }
    if (!missing.empty()) GTEST_SKIP() << "no terminfo entry for" << missing;
}

// The bytes of a box under the C locale: the terminal's switch to its
// line-drawing set and the frame's letters, and nothing outside ASCII.
TEST(NarrowCharacterSet, ABoxReachesTheTerminalInItsLineDrawingSet) {
    OnFile screen("xterm-256color", "C");
    if (!screen.opened) GTEST_SKIP() << "no terminfo entry for xterm-256color";
    textAttr(0x71);
    gotoXY(10, 5);
    putText("\xDA\xC4\xC4\xC4\xBF");
    gotoXY(10, 6);
    putText("\xB3 A \xB3");
    gotoXY(10, 7);
    putText("\xC0\xC4\xC4\xC4\xD9");
    presentNow();
    const std::string bytes = screen.bytes();
    // What the terminal shows: the text between the control sequences, the
    // line-drawing set switched on and off (ESC ( 0, ESC ( B) marked.
    std::string shown;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes.compare(i, 3, "\033(0") == 0) {
            shown += '{';
            i += 2;
        } else if (bytes.compare(i, 3, "\033(B") == 0) {
            shown += '}';
            i += 2;
        } else if (bytes.compare(i, 2, "\033[") == 0) {
            for (i += 2; i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E); ++i) {
            }
        } else if (bytes[i] == '\033') {
            ++i;  // a two-byte escape
        } else {
            shown += bytes[i];
        }
    }
    EXPECT_NE(shown.find("{lqqqk}"), std::string::npos) << shown;
    EXPECT_NE(shown.find("{x} A {x}"), std::string::npos) << shown;
    EXPECT_NE(shown.find("{mqqqj}"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('?'), std::string::npos) << shown;
    for (unsigned char b : bytes) EXPECT_LT(b, 0x80);
}

// CP437's 0xFF, the mark column's blank, is a plain blank on the terminal, in
// UTF-8 and in any other character set.
TEST(NoBreakSpace, TheBlankOfCp437IsSentAsAPlainBlank) {
    for (const char* locale : {"C.UTF-8", "C"}) {
        OnFile screen("xterm-256color", locale);
        if (!screen.opened) GTEST_SKIP() << "no terminfo entry for xterm-256color";
        gotoXY(3, 4);
        putText("[\xFF\xFF]");
        presentNow();
        EXPECT_EQ(cellAt(4, 4).ch, U'\u00A0');  // the console keeps the PC's byte
        EXPECT_EQ(acsAt(4, 4).ch, L' ') << locale;
        const std::string bytes = screen.bytes();
        EXPECT_NE(bytes.find("[  ]"), std::string::npos) << locale;
        EXPECT_EQ(bytes.find("\xC2\xA0"), std::string::npos) << locale;
        EXPECT_EQ(bytes.find("[??]"), std::string::npos) << locale;
    }
}

// On a monochrome terminal the shadow (dark grey on black) differs from the
// list rows (bright): dim where the terminal has a dim attribute, a half-tone
// where it has none. The console's cells are untouched.
TEST(MonochromeShadow, DiffersFromTheBrightRows) {
    struct Case {
        const char* type;
        bool dim;
        wchar_t shadowGlyph;
    } cases[] = {
        {"mach-gnu", true, L'x'},
        {"xterm-mono", false, L'\u2592'},
    };
    std::string missing;
    for (const Case& c : cases) {
        OnFile screen(c.type, "C.UTF-8");
        if (!screen.opened) {
            missing += std::string(" ") + c.type;
            continue;
        }
        ASSERT_FALSE(has_colors()) << c.type;
        textAttr(0x0F);
        gotoXY(1, 3);
        putText("xx");
        textAttr(0x08);
        putText("xx");
        presentNow();
        cchar_t cell;
        attr_t attrs = 0;
        short pair = 0;
        wchar_t text[CCHARW_MAX + 1] = {};
        mvwin_wch(stdscr, 2, 0, &cell);
        getcchar(&cell, text, &attrs, &pair, nullptr);
        EXPECT_NE(attrs & A_BOLD, 0u) << c.type;
        mvwin_wch(stdscr, 2, 2, &cell);
        getcchar(&cell, text, &attrs, &pair, nullptr);
        EXPECT_EQ(attrs & A_BOLD, 0u) << c.type;
        EXPECT_EQ((attrs & A_DIM) != 0, c.dim) << c.type;
        EXPECT_EQ(text[0], c.shadowGlyph) << c.type;
        EXPECT_EQ(cellAt(3, 3).ch, U'x');
    }
    if (!missing.empty()) GTEST_SKIP() << "no terminfo entry for" << missing;
}

int markFd = -1;
int modesFd = -1;
int terminalFd = -1;

void writeModes() {
    termios now{};
    tcgetattr(terminalFd, &now);
    [[maybe_unused]] ssize_t n = ::write(modesFd, &now, sizeof now);
}

// An ending signal puts back the terminal's modes as the program found them,
// whatever it was doing: on its own screen (curses' raw modes), or at the
// pause after a child, which reads keys in modes of its own. The program's
// clean-up, which runs after the terminal was restored, reports them.
TEST(PlainTerminal, AnEndingSignalRestoresTheModesFoundAtStart) {
    for (const bool atPause : {false, true}) {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        int modes[2];
        ASSERT_EQ(::pipe(modes), 0);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FILE* in = std::fopen(ptsname(master), "r+");
            FILE* out = std::tmpfile();
            if (!in || !out) _exit(2);
            modesFd = modes[1];
            terminalFd = fileno(in);
            writeModes();
            setenv("LINES", "25", 1);
            setenv("COLUMNS", "80", 1);
            if (!openTerminal("xterm-256color", out, in)) _exit(2);
            if (atPause) {
                terminal.suspend();
                termios keys{};
                tcgetattr(terminalFd, &keys);
                keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
                tcsetattr(terminalFd, TCSANOW, &keys);
            }
            installSignalHandlers(writeModes);
            std::raise(SIGTERM);
            _exit(3);
        }
        ::close(modes[1]);
        termios before{}, after{};
        ASSERT_EQ(::read(modes[0], &before, sizeof before), static_cast<ssize_t>(sizeof before));
        ASSERT_EQ(::read(modes[0], &after, sizeof after), static_cast<ssize_t>(sizeof after)) << atPause;
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << atPause;
        EXPECT_EQ(after.c_lflag, before.c_lflag) << atPause;
        EXPECT_EQ(after.c_iflag, before.c_iflag) << atPause;
        EXPECT_EQ(after.c_oflag, before.c_oflag) << atPause;
        ::close(modes[0]);
        ::close(master);
    }
}

// An ending signal gives the terminal back before the program's own clean-up
// runs, so a clean-up that fails cannot leave the terminal raw.
TEST_F(Presenter, AnEndingSignalRestoresTheTerminalBeforeTheCleanUp) {
    written();
    std::fflush(out);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        markFd = fileno(out);
        installSignalHandlers([] {
            const char mark[] = "<clean-up>";
            [[maybe_unused]] ssize_t n = ::write(markFd, mark, sizeof mark - 1);
        });
        std::raise(SIGTERM);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    const std::string bytes = written();
    const size_t restored = bytes.find("\033[?1036l");
    const size_t cleanUp = bytes.find("<clean-up>");
    ASSERT_NE(restored, std::string::npos) << bytes;
    ASSERT_NE(cleanUp, std::string::npos) << bytes;
    EXPECT_LT(restored, cleanUp);
}

// Held back until the first screen, an ending signal that came before it
// takes its course once the screen is out, the terminal given back first;
// the program goes on until then.
TEST_F(Presenter, AnEndingSignalHeldForTheFirstScreenComesAfterIt) {
    written();
    std::fflush(out);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        markFd = fileno(out);
        installSignalHandlers(
            [] {
                const char mark[] = "<clean-up>";
                [[maybe_unused]] ssize_t n = ::write(markFd, mark, sizeof mark - 1);
            },
            EndingHandlers::AfterFirstScreen);
        std::raise(SIGTERM);
        const char going[] = "<went on>";
        [[maybe_unused]] ssize_t n = ::write(markFd, going, sizeof going - 1);
        textAttr(0x1E);
        gotoXY(1, 1);
        putText("first screen");
        presentNow();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    const std::string bytes = written();
    const size_t wentOn = bytes.find("<went on>");
    const size_t screen = bytes.find("first screen");
    const size_t restored = bytes.find("\033[?1036l");
    const size_t cleanUp = bytes.find("<clean-up>");
    ASSERT_NE(wentOn, std::string::npos) << bytes;
    ASSERT_NE(screen, std::string::npos) << bytes;
    ASSERT_NE(restored, std::string::npos) << bytes;
    ASSERT_NE(cleanUp, std::string::npos) << bytes;
    EXPECT_LT(wentOn, screen);
    EXPECT_LT(screen, restored);
    EXPECT_LT(restored, cleanUp);
}

}  // namespace

#include "platform/helpbox.h"

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"
#include "platform/textcodec.h"
#include "platform/utf8.h"

namespace {

constexpr int kMargin = 2;     // blank columns between the frame and the text
constexpr int kGap = 2;        // between the keys and what they do
constexpr int kFirstRow = 2;   // below the key line
constexpr int kShadowColumns = 2;

int columnsOf(const char* utf8) { return displayWidth(utf8Text(utf8)); }

int lineColumns(const HelpLine& line, int keysColumns) {
    return (line.keys ? keysColumns : 0) + columnsOf(line.does);
}

// The marks on the frame: where more lines are, and how to leave.
const char* const kMoreAbove = " \u2191 PgUp: more ";
const char* const kMoreBelow = " \u2193 PgDn: more ";
const char* const kHowToClose = " Esc: close ";

void putAt(int x, int y, const char* utf8, uint8_t attr) {
    textAttr(attr);
    gotoXY(x, y);
    putCodePoints(utf8Text(utf8));
}

void drawFrameMarks(const HelpText& help, const HelpLayout& layout, const BoxColours& colours, int first) {
    setWindow(1, 1, kScreenCols, screenRows());
    const int width = layout.right - layout.left + 1;
    const std::string title = std::string(" ") + help.title + " ";
    putAt(layout.left + (width - columnsOf(title.c_str())) / 2, layout.top, title.c_str(), colours.frame);
    if (layout.shownLines >= layout.lineCount) return;
    putAt(layout.left + 2, layout.bottom, kHowToClose, colours.frame);
    if (first > 0) putAt(layout.right - 1 - columnsOf(kMoreAbove), layout.top, kMoreAbove, colours.button);
    if (first + layout.shownLines < layout.lineCount)
        putAt(layout.right - 1 - columnsOf(kMoreBelow), layout.bottom, kMoreBelow, colours.button);
}

void drawLines(const HelpText& help, const HelpLayout& layout, const BoxColours& colours, int first) {
    setWindow(layout.left + 1, layout.top + 1, layout.right - 1, layout.bottom - 1);
    textAttr(colours.interior);
    for (int row = 1; row <= layout.shownLines; ++row) {
        const HelpLine& line = help.lines[static_cast<size_t>(first + row - 1)];
        gotoXY(1 + kMargin, row);
        if (line.keys) {
            putCodePoints(utf8Text(line.keys));
            gotoXY(1 + kMargin + layout.keysColumns, row);
        }
        putCodePoints(utf8Text(line.does));
    }
    setWindow(1, 1, kScreenCols, screenRows());
}

void draw(const HelpText& help, const HelpLayout& layout, const Box& box, const BoxColours& colours, int first) {
    mouseHide();
    box.draw(colours);
    drawFrameMarks(help, layout, colours, first);
    drawLines(help, layout, colours, first);
    mouseShow();
}

// The first line shown after `key`, or -1 when the key closes the help.
// A help that shows whole has nothing to scroll: every key closes it.
int scrolledTo(uint8_t key, int first, const HelpLayout& layout) {
    const int last = layout.lineCount - layout.shownLines;
    if (last <= 0) return -1;
    switch (key) {
    case Key::Up:
        return std::max(first - 1, 0);
    case Key::Down:
        return std::min(first + 1, last);
    case Key::PgUp:
        return std::max(first - layout.shownLines, 0);
    case Key::PgDn:
        return std::min(first + layout.shownLines, last);
    case Key::Home:
        return 0;
    case Key::End:
        return last;
    default:
        return -1;
    }
}

}  // namespace

HelpLayout helpLayout(const HelpText& help) {
    HelpLayout layout{};
    int keys = 0;
    for (const HelpLine& line : help.lines)
        if (line.keys) keys = std::max(keys, columnsOf(line.keys));
    layout.keysColumns = keys + kGap;
    int text = columnsOf(help.title) + 2;
    for (const HelpLine& line : help.lines) text = std::max(text, lineColumns(line, layout.keysColumns));
    const int width = text + 2 * kMargin + 2;
    layout.left = std::max(1, (kScreenCols - width - kShadowColumns) / 2 + 1);
    layout.right = layout.left + width - 1;
    layout.top = kFirstRow;
    layout.lineCount = static_cast<int>(help.lines.size());
    // The shadow takes the row below the box: the box ends above the last row.
    const int room = screenRows() - 1 - layout.top - 1;
    layout.shownLines = std::min(layout.lineCount, std::max(room, 1));
    layout.bottom = layout.top + std::max(layout.shownLines, 1) + 1;
    return layout;
}

uint8_t showHelp(const HelpText& help, const BoxColours& colours, KeyWait& wait) {
    HelpLayout layout = helpLayout(help);
    Box box(layout.left, layout.top, layout.right, layout.bottom, true);
    int first = 0;
    // A resize lays the help out for the new height, the same line on top
    // as far as the lines below it fill the box.
    box.fit = [&](Box& fitted) {
        layout = helpLayout(help);
        first = std::clamp(first, 0, std::max(layout.lineCount - layout.shownLines, 0));
        fitted.left = layout.left;
        fitted.top = layout.top;
        fitted.right = layout.right;
        fitted.bottom = layout.bottom;
    };
    box.drawContents = [&] {
        drawFrameMarks(help, layout, colours, first);
        drawLines(help, layout, colours, first);
    };
    // The box opens with its frame drawn: only the marks and the lines go on
    // it then. A scroll draws it whole, as a mark it no longer needs must go.
    mouseHide();
    box.open(colours);
    box.drawContents();
    mouseShow();
    for (;;) {
        const uint8_t key = nextKey(wait);
        const int next = scrolledTo(key, first, layout);
        if (next < 0) {
            mouseHide();
            box.close();
            mouseShow();
            return key;
        }
        first = next;
        draw(help, layout, box, colours, first);
    }
}

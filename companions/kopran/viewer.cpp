#include "kopran/viewer.h"

#include <cstdio>
#include <clocale>
#include <cstring>

#include "kopran/box.h"
#include "kopran/encoding.h"
#include "kopran/linewalk.h"
#include "kopran/screen.h"
#include "kopran/search.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/decimal.h"
#include "platform/helpbox.h"
#include "platform/input.h"
#include "platform/keywait.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

ViewerState viewer;

namespace {

constexpr uint64_t kNulProbe = 4096;  // a NUL this early makes the file binary
constexpr uint64_t kSidewaysStep = 8;
constexpr int kWheelLines = 3;

const MappedFile& file() { return viewer.file; }

uint64_t hexRowCount() { return (file().size + kHexBytesPerRow - 1) / kHexBytesPerRow; }

uint64_t lastHexTop() {
    const uint64_t rows = hexRowCount(), page = static_cast<uint64_t>(pageLines());
    return rows > page ? rows - page : 0;
}

}  // namespace

// The top line of the last page, found backwards from the end of the file
// (no line count needed); kept while the height stays.
uint64_t lastTextTop() {
    if (!viewer.lastTopKnown || viewer.lastTopRows != screenRows()) {
        uint64_t offset = file().size;
        for (int i = 0; i < pageLines() && offset > 0; ++i) offset = prevLineStart(file().data, file().size, offset);
        viewer.lastTopOffset = offset;
        viewer.lastTopKnown = true;
        viewer.lastTopRows = screenRows();
    }
    return viewer.lastTopOffset;
}

namespace {

void lineDown() {
    if (viewer.topOffset >= lastTextTop()) return;
    viewer.topOffset = nextLineStart(file().data, file().size, viewer.topOffset);
    ++viewer.topLine;
}

void lineUp() {
    if (viewer.topOffset == 0) return;
    viewer.topOffset = prevLineStart(file().data, file().size, viewer.topOffset);
    --viewer.topLine;
}

void moveLines(int64_t lines) {
    for (; lines > 0; --lines) lineDown();
    for (; lines < 0; ++lines) lineUp();
}

void moveHexRows(int64_t rows) {
    if (rows < 0) {
        const uint64_t up = static_cast<uint64_t>(-rows);
        viewer.hexTop = viewer.hexTop > up ? viewer.hexTop - up : 0;
    } else {
        const uint64_t last = lastHexTop();
        const uint64_t down = static_cast<uint64_t>(rows);
        viewer.hexTop = viewer.hexTop < last && last - viewer.hexTop > down ? viewer.hexTop + down : last;
    }
}

void goTop() {
    viewer.topOffset = 0;
    viewer.topLine = 0;
    viewer.hexTop = 0;
}

// The one pass over the file happens here, counting the lines before the
// last page; repeated Ends reuse the counted blocks.
void goBottom() {
    if (viewer.mode == ViewMode::Hex) {
        viewer.hexTop = lastHexTop();
        return;
    }
    viewer.topOffset = lastTextTop();
    adviseSequential(file(), viewer.lines.newlinesBefore.size() * kLineBlock, file().size);
    // Counting to the end of the file, not just to the last page, makes the
    // total known however long the last lines are.
    lineCount(viewer.lines);
    viewer.topLine = lineNumberAt(viewer.lines, viewer.topOffset);
}

// A text-view top line near `offset`: its own line unless that would run
// past the last page.
void showTextAt(uint64_t offset) {
    const uint64_t lineStart = offset == 0 ? 0 : prevLineStart(file().data, file().size, offset + 1);
    const uint64_t last = lastTextTop();
    viewer.topOffset = lineStart < last ? lineStart : last;
    viewer.topLine = lineNumberAt(viewer.lines, viewer.topOffset);
}

// Keeps the columns of a match on the screen in the text view.
void revealColumns(uint64_t matchStart, uint64_t matchEnd) {
    const uint64_t lineStart = prevLineStart(file().data, file().size, matchStart + 1);
    LineWalker walker(file().data, file().size, viewer.encoding, lineStart);
    uint64_t startColumn = 0;
    PlacedChar placed;
    while (walker.offset() < matchEnd && walker.next(placed))
        if (placed.offset <= matchStart) startColumn = placed.column;
    const uint64_t endColumn = walker.column();
    if (startColumn >= viewer.leftColumn && endColumn <= viewer.leftColumn + kTextColumns) return;
    uint64_t left = startColumn - startColumn % kSidewaysStep;
    if (endColumn > left + kTextColumns && endColumn > kTextColumns)
        left = (endColumn - kTextColumns + kSidewaysStep - 1) / kSidewaysStep * kSidewaysStep;
    viewer.leftColumn = left;
}

// Where a search starts: after the match still on the screen, else at the
// first byte of the page.
uint64_t searchStart() {
    const uint64_t pageStart = viewer.mode == ViewMode::Hex ? viewer.hexTop * kHexBytesPerRow : viewer.topOffset;
    if (viewer.matchShown && viewer.matchStart >= pageStart && viewer.matchStart < pageEndOffset())
        return viewer.matchStart + 1;
    return pageStart;
}

// A search of a huge file takes seconds: Esc typed meanwhile stops it and
// leaves the page as it was; other keys, clicks and wheel notches given
// meanwhile are dropped (a mouse event queued first would hide the Esc).
bool searchNotStopped(bool& stopped) {
    for (;;) {
        if (keyWaiting()) {
            if (readKey() == Key::Esc) stopped = true;
        } else if (!applyMouseEvent()) {
            break;
        }
    }
    pointer.wheel = 0;
    return !stopped;
}

void findNext() {
    if (viewer.pattern.empty()) return;
    bool stopped = false;
    const std::optional<TextMatch> found = findText(file().data, file().size, searchStart(), viewer.pattern,
                                                    viewer.encoding, [&] { return searchNotStopped(stopped); });
    if (stopped) return;
    if (!found) {
        drawViewer();
        showMessage("Not found: " + viewer.pattern);
        return;
    }
    const uint64_t at = found->start;
    viewer.matchShown = true;
    viewer.matchStart = at;
    viewer.matchEnd = found->end;
    if (viewer.mode == ViewMode::Hex) {
        const uint64_t row = at / kHexBytesPerRow;
        viewer.hexTop = row < lastHexTop() ? row : lastHexTop();
    } else {
        showTextAt(at);
        revealColumns(viewer.matchStart, viewer.matchEnd);
    }
}

void askAndFind() {
    std::string text = viewer.pattern;
    if (!askText("Find (any case):", text) || text.empty()) return;
    viewer.pattern = text;
    viewer.matchShown = false;  // a new text starts at the top of the page
    findNext();
}

void nextOrAsk() {
    if (viewer.pattern.empty())
        askAndFind();
    else
        findNext();
}

// The text view keeps its line, the hex view its byte: each opens where the
// other was. A match found on the text page is what the hex view opens at.
// A 16-byte row may begin inside the line before the text view's top line:
// while the hex view stays at the row it opened at, F4 goes back to that top
// line itself, else to the line holding the hex view's first byte.
void toggleMode() {
    if (viewer.mode == ViewMode::Text) {
        const bool matchOnPage =
            viewer.matchShown && viewer.matchStart >= viewer.topOffset && viewer.matchStart < pageEndOffset();
        viewer.mode = ViewMode::Hex;
        const uint64_t row = (matchOnPage ? viewer.matchStart : viewer.topOffset) / kHexBytesPerRow;
        viewer.hexTop = viewer.hexOpenedAt = row < lastHexTop() ? row : lastHexTop();
        viewer.textTopAtHex = viewer.topOffset;
    } else {
        viewer.mode = ViewMode::Text;
        showTextAt(viewer.hexTop == viewer.hexOpenedAt ? viewer.textTopAtHex : viewer.hexTop * kHexBytesPerRow);
    }
}

void stepLines(int64_t lines) {
    if (viewer.mode == ViewMode::Hex)
        moveHexRows(lines);
    else
        moveLines(lines);
}

void keyUp() { stepLines(-1); }
void keyDown() { stepLines(1); }
void keyPageUp() { stepLines(-pageLines()); }
void keyPageDown() { stepLines(pageLines()); }

void keyLeft() {
    if (viewer.mode == ViewMode::Text)
        viewer.leftColumn = viewer.leftColumn > kSidewaysStep ? viewer.leftColumn - kSidewaysStep : 0;
}

// Does a line of the page reach past `column`? Each line is looked at only
// up to that column.
bool pageReaches(uint64_t column) {
    uint64_t offset = viewer.topOffset;
    for (int i = 0; i < pageLines() && offset < file().size; ++i) {
        if (lineWidthBeyond(file().data, file().size, viewer.encoding, offset, column) > column) return true;
        offset = nextLineStart(file().data, file().size, offset);
    }
    return false;
}

// Right stops once the longest line of the page ends on the screen.
void keyRight() {
    if (viewer.mode == ViewMode::Text && pageReaches(viewer.leftColumn + kTextColumns))
        viewer.leftColumn += kSidewaysStep;
}

// The lines stay where they are in every encoding (an LF is an LF in all
// four); only their characters change.
void keyEncoding() {
    if (viewer.mode == ViewMode::Text) viewer.encoding = nextEncoding(viewer.encoding);
}

void keyQuit() { viewer.quit = true; }

// In raw mode Ctrl-Z is a key, not the terminal's stop: the viewer stops as
// a shell job itself, and a browser that runs it stops with it.
void keyStop() { terminal.stopForShell(); }

constexpr HelpLine kHelpLines[] = {
    {"\u2191 \u2193", "move a line (a row in the hex view)"},
    {"PgUp PgDn", "move a page"},
    {"Home End", "go to the top or the bottom of the file"},
    {"\u2190 \u2192", "move the text sideways by 8 columns"},
    {"/  F7", "find a text, in any case"},
    {"n  N  F3", "find the next place of the text"},
    {"F4  h  H", "switch between the text and the hex view"},
    {"E  e", "read the text in the next encoding"},
    {"F1", "these keys"},
    {"Esc  q  x", "leave"},
    {nullptr, ""},
    {"Mouse: click", "the key line's commands, the scroll bar"},
    {"wheel", "scroll three lines"},
};

// The help's wait: a click anywhere closes it; a resize waits for the
// viewer's own wait, which lays the screen out again once the help is gone.
class HelpWait final : public KeyWait {
public:
    uint8_t pointerKey() override {
        for (;;) {
            const uint8_t held = pointer.buttons;
            if (!applyMouseEvent()) break;
            if (pointer.buttons & ~held) return Key::Esc;
        }
        pointer.wheel = 0;
        return 0;
    }
    bool followsResizes() const override { return true; }
};

}  // namespace

const HelpText kViewerHelp{"Keys", kHelpLines};

namespace {

void keyHelp() {
    HelpWait wait;
    showHelp(kViewerHelp, viewerBoxColours(), wait);
}

struct KeyAction {
    uint8_t key;
    void (*act)();
};

const KeyAction kKeyMap[] = {
    {Key::Up, keyUp},         {Key::Down, keyDown},       {Key::PgUp, keyPageUp},  {Key::PgDn, keyPageDown},
    {Key::Home, goTop},       {Key::End, goBottom},       {Key::Left, keyLeft},    {Key::Right, keyRight},
    {'/', askAndFind},        {Key::F7, askAndFind},      {'n', nextOrAsk},        {'N', nextOrAsk},
    {Key::F3, nextOrAsk},     {Key::F4, toggleMode},      {'h', toggleMode},       {'H', toggleMode},
    {'e', keyEncoding},       {'E', keyEncoding},         {Key::Esc, keyQuit},     {'q', keyQuit},
    {'Q', keyQuit},           {'x', keyQuit},             {'X', keyQuit},         {Key::F1, keyHelp},
    {Key::CtrlZ, keyStop},
};

// After the screen grew, the last page must still be a full one.
void keepPageFull() {
    if (viewer.hexTop > lastHexTop()) viewer.hexTop = lastHexTop();
    if (viewer.topOffset > lastTextTop()) {
        viewer.topOffset = lastTextTop();
        viewer.topLine = lineNumberAt(viewer.lines, viewer.topOffset);
    }
}

}  // namespace

void layOutViewer(int rows) {
    if (!viewer.rowsFromArgs) setScreenRows(rows < kMinViewerRows ? kMinViewerRows : rows);
    keepPageFull();
    drawViewer();
}

namespace {

// The viewer's side of the wait for a key: a left click is the key it
// stands for, a wheel notch scrolls at once, and a resize lays the screen
// out again for the new height.
class ViewerWait final : public KeyWait {
public:
    uint8_t pointerKey() override {
        for (;;) {
            const uint8_t held = pointer.buttons;
            if (!applyMouseEvent()) break;
            if (!(held & 1) && (pointer.buttons & 1)) {
                const uint8_t key = keyForClick(pointer.x / 8 + 1, pointer.y / 8 + 1);
                if (key) return key;
            }
        }
        if (pointer.wheel != 0) {
            scrollBy(static_cast<int64_t>(pointer.wheel) * kWheelLines);
            pointer.wheel = 0;
            drawViewer();
        }
        return 0;
    }
    bool followsResizes() const override { return true; }
    bool layOutForResize() override {
        int rows = 0;
        if (!takeResize(rows)) return false;
        layOutViewer(rows);
        return true;
    }
};

}  // namespace

std::string openFailure(OpenResult result) {
    switch (result) {
    case OpenResult::Ok:
        return "";
    case OpenResult::Directory:
        return "is a directory";
    case OpenResult::NotRegular:
        return "is not a regular file";
    case OpenResult::Empty:
        return "is empty";
    default:
        // The system's words in the user's language, as the browser gives
        // them: the start takes the locale's character type alone, so its
        // messages are taken here, where one is needed.
        std::setlocale(LC_MESSAGES, "");
        return std::strerror(viewer.file.error);
    }
}

bool refusedBeforeScreen(OpenResult result) { return result != OpenResult::Ok && result != OpenResult::Empty; }

// The browser's wrap-around reading, cut to 32 bits: the low bits are the
// same whatever width the reading wrapped in.
int32_t parseNumber(const char* text) { return static_cast<int32_t>(parseDecimal(text)); }

int parseViewerArgs(int argc, char** argv, ViewerArgs& args) {
    args = ViewerArgs{};
    // "--" first: the next word is the file even when it reads "--help".
    const bool switchesEnded = argc >= 2 && std::strcmp(argv[1], "--") == 0;
    if (switchesEnded) {
        --argc;
        ++argv;
    }
    if (argc < 2 || argv[1][0] == '\0') return kArgsUsage;
    args.path = argv[1];
    if (!switchesEnded && std::strcmp(argv[1], "--help") == 0) return kArgsHelp;
    if (!switchesEnded && std::strcmp(argv[1], "--version") == 0) return kArgsVersion;
    if (!switchesEnded && std::strncmp(argv[1], "--", 2) == 0) return kArgsUnknownOption;
    if (argc >= 7) {
        args.numbersGiven = true;
        args.barAttr = static_cast<uint8_t>(parseNumber(argv[2]));
        args.listAttr = static_cast<uint8_t>(parseNumber(argv[3]));
        args.rows = static_cast<uint8_t>(parseNumber(argv[4]));
        args.hotKeyAttr = static_cast<uint8_t>(parseNumber(argv[5]));
        args.cursorAttr = static_cast<uint8_t>(parseNumber(argv[6]));
    }
    return kArgsView;
}

void printUsage(const char* program, FILE* to) {
    std::fprintf(to,
                 "usage: %s [--] FILE [barAttr listAttr rows hotKeyAttr cursorAttr]\n"
                 "       %s --help | --version\n",
                 program, program);
}

void printHelp(const char* program, FILE* to) {
    printUsage(program, to);
    std::fputs("\n"
               "Show a file a page at a time, as text (UTF-8, Shift-JIS, Latin-1 or CP437,\n"
               "guessed, E for the next) or in hex (F4).\n"
               "The five numbers (decimal, all or none) set the colours and the screen height.\n"
               "\n"
               "F1 in the viewer lists its keys; see kopran(1).\n",
               to);
}

void viewerReset() {
    unmapFile(viewer.file);
    viewer = ViewerState{};
}

int pageLines() { return screenRows() - 2; }

void applyColours(const ViewerArgs& args) {
    const ColourScheme scheme = args.numbersGiven
                                    ? ColourScheme{args.listAttr, args.cursorAttr, args.hotKeyAttr, args.barAttr}
                                    : defaultColourScheme();
    viewer.barAttr = scheme.barAttr;
    viewer.listAttr = scheme.listAttr;
    viewer.hotKeyAttr = scheme.hotKeyAttr;
    viewer.cursorAttr = scheme.cursorAttr;
    viewer.rowsFromArgs = args.numbersGiven;
    // A height the layout cannot hold would leave no room for the text.
    if (args.numbersGiven) setScreenRows(args.rows < kMinViewerRows ? kMinViewerRows : args.rows);
}

OpenResult openViewerFile(const char* path) {
    unmapFile(viewer.file);
    viewer.name = path;
    const OpenResult result = mapFile(path, viewer.file);
    lineIndexReset(viewer.lines, viewer.file.data, viewer.file.size);
    const uint64_t probe = viewer.file.size < kNulProbe ? viewer.file.size : kNulProbe;
    viewer.mode = viewer.file.data && std::memchr(viewer.file.data, 0, probe) ? ViewMode::Hex : ViewMode::Text;
    viewer.encoding = viewer.file.data ? detectEncoding(viewer.file.data, viewer.file.size) : TextEncoding::Cp437;
    goTop();
    viewer.leftColumn = 0;
    viewer.lastTopKnown = false;
    viewer.pageEndKnown = false;
    viewer.matchShown = false;
    return result;
}

void closeViewerFile() { unmapFile(viewer.file); }

void drawViewer() {
    setWindow(1, 1, kScreenCols, screenRows());
    drawKeyLine();
    if (viewer.mode == ViewMode::Hex)
        drawHexRows();
    else
        drawTextRows();
    drawScrollBar();
    drawStatusLine();
}

void viewerKey(uint8_t key) {
    for (const KeyAction& action : kKeyMap)
        if (action.key == key) {
            action.act();
            return;
        }
}

void scrollBy(int64_t lines) { stepLines(lines); }

int viewFile(const ViewerArgs& args) { return viewOpenedFile(args, openViewerFile(args.path)); }

int viewOpenedFile(const ViewerArgs& args, OpenResult result) {
    const uint8_t startAttr = textAttr();
    applyColours(args);
    hideCursor();
    int status = 0;
    if (result != OpenResult::Ok) {
        textAttr(viewer.listAttr);
        clearWindow();
        drawKeyLine();
        drawStatusLine();
        showMessage(viewer.name + ": " + openFailure(result));
        status = 1;
    } else {
        if (terminal.hasMouse()) terminal.setMouseReporting(true);
        ViewerWait wait;
        while (!viewer.quit) {
            drawViewer();
            const uint8_t key = nextKey(wait);
            viewerKey(commandKey(key, typedCharacter()));
        }
        if (terminal.hasMouse()) terminal.setMouseReporting(false);
    }
    closeViewerFile();
    setWindow(1, 1, kScreenCols, screenRows());
    textAttr(startAttr);
    clearWindow();
    showCursor();
    presentNow();
    return status;
}

// The real terminal: ncursesw presents the console; the key bytes are read
// from the terminal directly with poll() and read() and decoded by our own
// table (keydecoder.h), so ncurses never reads a key.
#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>

#include "platform/asciicase.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/cursescell.h"
#include "platform/cursesterm.h"
#include "platform/endingsignals.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/keydecoder.h"
#include "platform/shownname.h"
#include "platform/termcolours.h"
#include "platform/textcodec.h"
#include "platform/terminal.h"
#include "platform/terminalglyphs.h"

namespace {

constexpr int kEscDelayMs = 25;
// A paste's rest, where a long one comes in parts: a link's round trip or
// a busy machine's pause may come between them, and a part taken for typing
// would press its line ends as Enter.
constexpr int kPasteRestMs = 1000;

struct CursesTermState {
    SCREEN* screen = nullptr;
    bool started = false;
    bool suspended = false;
    int handOvers = 0;  // nesting depth of suspend()
    bool mouseOn = false;
    bool inputClosed = false;  // the terminal's input ended: every wait answers Esc
    bool endingHeld = false;   // the ending signals wait for their handlers
    bool terminfoKeysDue = false;  // terminfo's key sequences are still to be asked for
    sigset_t maskBeforeHold = {};
    int outFd = -1, inFd = -1;
    int colours = 0, pairs = 0;
    int cursorVisibility = -1;  // what curs_set last got; -1 unknown
    int cursorStyle = -1;       // the DECSCUSR number last sent; -1 unknown
    bool utf8 = true;  // the locale's character set is UTF-8: every character can be shown
    bool hasDim = false;  // the terminal has a dim attribute (terminfo's dim)
    bool lineDrawing[128] = {};  // the line-drawing letters terminfo's acsc says the terminal has
    int winchPipe[2] = {-1, -1};
    void (*onExit)() = nullptr;
    struct sigaction stopAction = {};  // SIGTSTP's handling before the hand-over
    bool hasStartModes = false;
    termios startModes = {};  // the terminal's modes as the program found them
    // What curses sends to leave the screen (attributes off, the cursor
    // shown, the normal screen back), worked out at start for the handlers
    // of ending signals, where curses cannot be called.
    char leaveBytes[256] = {};
    size_t leaveLength = 0;
    std::string clearBytes;  // the terminal's "clear"
    // cursesLook of each attribute for these colours and pairs, worked out
    // as an attribute is first drawn: two calls a cell before.
    CursesLook looks[256] = {};
    attr_t lookAttrs[256] = {};  // the curses attributes of each look
    bool lookKnown[256] = {};
};

CursesTermState term;

void catchHeldEndingSignals();
void addTerminfoKeys();

// What stdscr holds, cell by cell (the cell's character above its
// attribute's 8 bits), so that only changed cells are handed to curses.
// Each is kept as the complement of its value, so that zero is a cell not
// known. Rows lie side by side at the width presented (recordColumns), so
// that a screen of 80 columns touches a few pages of the record instead of
// one for every two rows, and a row is read only once it is recorded: it
// is cleared as it is first written, so that each of its pages is faulted
// in once, by that write, and a row not recorded is all unknown whatever
// it holds. Every fresh page costs a fault before the first screen.
uint64_t shownCells[kMaxRows * kMaxCols];
bool rowRecorded[kMaxRows];
int recordColumns = 0;

uint64_t* recordRow(int y) { return shownCells + static_cast<size_t>(y - 1) * static_cast<size_t>(recordColumns); }
bool isShown(int x, int y, uint64_t value) { return rowRecorded[y - 1] && recordRow(y)[x - 1] == ~value; }
// The record of row y, cleared to unknown as it is first taken.
uint64_t* recordedRow(int y) {
    uint64_t* row = recordRow(y);
    if (!rowRecorded[y - 1]) {
        std::fill_n(row, recordColumns, 0);
        rowRecorded[y - 1] = true;
    }
    return row;
}
void setShown(int x, int y, uint64_t value) { recordedRow(y)[x - 1] = ~value; }
void forgetRow(int y) { rowRecorded[y - 1] = false; }

// ---- raw output --------------------------------------------------------------

// write(2) only, so that the restore path can run from a signal handler.
void writeRaw(const char* text) {
    if (term.outFd < 0) return;
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(term.outFd, text, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

// How keys arrive while the program has the terminal: xterm sends
// Alt+letter as ESC and the letter (1036), not as an 8-bit character, and
// pasted text comes between marks (2004), so that a line end in it presses
// no Enter; terminals without these modes ignore them.
constexpr const char* kKeyModesOn = "\033[?1036h\033[?2004h";
constexpr const char* kKeyModesOff = "\033[?2004l\033[?1036l";
constexpr const char* kMouseOn = "\033[?1003h\033[?1006h";
constexpr const char* kMouseOff = "\033[?1006l\033[?1003l";
constexpr const char* kCursorStyleDefault = "\033[0 q";
// What the SIGCONT handler writes into the pipe that wakes the wait; the
// SIGWINCH handler writes another byte.
constexpr char kContinuedByte = 'c';

// A capability's bytes without its terminfo delays ("$<5>"): nothing
// follows them that could be sent too early.
std::string capabilityBytes(const char* capability) {
    std::string bytes;
    const char* value = tigetstr(capability);
    if (!value || value == reinterpret_cast<char*>(-1)) return bytes;
    for (const char* c = value; *c; ++c) {
        if (c[0] == '$' && c[1] == '<' && std::strchr(c, '>')) {
            c = std::strchr(c, '>');
            continue;
        }
        bytes += *c;
    }
    return bytes;
}

// In the order endwin sends them.
void prepareLeaveBytes() {
    std::string bytes;
    for (const char* capability : {"sgr0", "cnorm", "rmcup"}) bytes += capabilityBytes(capability);
    term.leaveLength = std::min(bytes.size(), sizeof term.leaveBytes - 1);
    std::memcpy(term.leaveBytes, bytes.data(), term.leaveLength);
    term.leaveBytes[term.leaveLength] = '\0';
    // The cursor home and the screen cleared, where the terminal has no
    // "clear" of its own.
    term.clearBytes = capabilityBytes("clear");
    if (term.clearBytes.empty()) term.clearBytes = "\033[H\033[2J";
}

void restoreStartModes() {
    if (term.hasStartModes) ::tcsetattr(term.inFd, TCSANOW, &term.startModes);
}

// ---- colours ---------------------------------------------------------------

void setUpColours() {
    std::fill(std::begin(term.lookKnown), std::end(term.lookKnown), false);
    term.colours = 0;
    term.pairs = 0;
    if (!has_colors() || start_color() == ERR) return;
    term.colours = COLORS;
    term.pairs = COLOR_PAIRS;
}

// ---- presenting ------------------------------------------------------------

[[gnu::noinline]] void learnLook(uint8_t attr) {
    const CursesLook look = cursesLook(attr, term.colours, term.pairs);
    // Each pair is made as an attribute of it is first drawn: the 128
    // made at start were a twentieth of the viewer's first screen, which
    // shows two or three.
    if (look.pair > 0) init_pair(static_cast<short>(look.pair), static_cast<short>(look.fg),
                                 static_cast<short>(look.bg));
    attr_t attrs = A_NORMAL;
    if (look.bold) attrs |= A_BOLD;
    if (look.blink) attrs |= A_BLINK;
    if (look.reverse) attrs |= A_REVERSE;
    if (look.underline) attrs |= A_UNDERLINE;
    if (look.dim && term.hasDim) attrs |= A_DIM;
    term.looks[attr] = look;
    term.lookAttrs[attr] = attrs;
    term.lookKnown[attr] = true;
}

// Asked twice a cell: the look once known is a load.
inline const CursesLook& lookOf(uint8_t attr) {
    if (!term.lookKnown[attr]) learnLook(attr);
    return term.looks[attr];
}

void forgetShown() { std::fill(std::begin(rowRecorded), std::end(rowRecorded), false); }

int shownRows() { return std::min(LINES, kMaxRows); }
int shownColumns() { return std::min(COLS, console.screenCols); }

// A monochrome shadow on a terminal without a dim attribute is a half-tone
// over the cells it covers.
inline Cell withShadow(Cell cell) {
    if (term.hasDim || !lookOf(cell.attr).dim) return cell;
    cell.ch = U'\u2592';
    return cell;
}

// A cell as the terminal is to show it: the pointer drawn over it through
// the PC driver's masks, which act on the CP437 byte of the character (a
// character CP437 lacks keeps itself where the masks keep the character).
Cell shownCell(int x, int y) {
    if (y > console.bufferRows) return {' ', 0x07};
    Cell cell = console.cellAt(x, y);
    if (!pointerOverlay.visible || pointerOverlay.column != x || pointerOverlay.row != y) return withShadow(cell);
    const uint8_t keep = static_cast<uint8_t>(pointerOverlay.screenMask), flip = static_cast<uint8_t>(pointerOverlay.pointerMask);
    cell.attr = static_cast<uint8_t>((cell.attr & (pointerOverlay.screenMask >> 8)) ^ (pointerOverlay.pointerMask >> 8));
    if (keep == 0xFF && flip == 0) return cell;
    const int byte = isRightHalf(cell) ? ' ' : unicodeToCp437(cell.ch);
    cell.ch = cp437ToUnicode(static_cast<uint8_t>(((byte < 0 ? '?' : byte) & keep) ^ flip));
    return withShadow(cell);
}

uint64_t shownValue(const Cell& cell) { return static_cast<uint64_t>(cell.ch) << 8 | cell.attr; }

// Can the terminal's character set show the character? Under UTF-8 all of
// them; else the locale says.
bool showable(char32_t c) {
    if (term.utf8 || c < 0x80) return true;
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    return std::wcrtomb(bytes, static_cast<wchar_t>(c), &state) != static_cast<size_t>(-1);
}

// The glyph that stands for an invisible character, in reverse video, so
// that it is seen and not taken for a character of the text.
constexpr char32_t kInvisibleGlyph = 0xFFFD;

// What the terminal gets for a character its character set cannot show: the
// line-drawing set's glyph where the terminal has that one, else an ASCII
// look-alike, else '?'.
wchar_t substitute(char32_t c, attr_t& attrs) {
    const TerminalGlyph glyph = terminalGlyph(c);
    if (glyph.acs && term.lineDrawing[static_cast<unsigned char>(glyph.acs) & 0x7F]) {
        attrs |= A_ALTCHARSET;
        return static_cast<unsigned char>(glyph.acs);
    }
    return glyph.ascii ? glyph.ascii : '?';
}

// The changed cells of a row go to curses in runs, one call a run of
// neighbours: a call a cell was most of presenting a screen.
struct CellRun {
    int x = 0, y = 0;  // where the run starts
    int length = 0;
    cchar_t cells[kMaxCols];
};
CellRun run;

void flushRun() {
    if (run.length > 0) mvwadd_wchnstr(stdscr, run.y - 1, run.x - 1, run.cells, run.length);
    run.length = 0;
}

void drawCell(int x, int y, char32_t c, uint8_t attr) {
    const CursesLook& look = lookOf(attr);
    attr_t attrs = term.lookAttrs[attr];
    wchar_t glyph = static_cast<wchar_t>(c);
    // ASCII is shown as itself in every character set; the checks are for
    // the rest.
    if (c >= 0x80) {
        if (isInvisibleCharacter(c)) {
            c = kInvisibleGlyph;
            attrs ^= A_REVERSE;
        }
        // CP437's last byte, a blank on the screen (the mark column's), is a
        // no-break space in Unicode: a plain blank keeps it out of copied text.
        if (c == U'\u00A0') c = U' ';
        glyph = showable(c) ? static_cast<wchar_t>(c) : substitute(c, attrs);
    }
    if (run.length > 0 && (run.y != y || run.x + run.length != x)) flushRun();
    if (run.length == 0) {
        run.x = x;
        run.y = y;
    }
    fillCursesCell(run.cells[run.length++], glyph, attrs, look.pair);
}

// A wide character goes out alone, as curses gives it two cells.
void drawWideCell(int x, int y, char32_t c, uint8_t attr) {
    flushRun();
    drawCell(x, y, c, attr);
    flushRun();
}

// A one-row scroll of a list moves the rows on the terminal itself instead
// of sending them again: the rows are scrolled in curses, which scrolls the
// terminal's region, and the record of what is shown moves with them.
void applyScrolls() {
    if (console.scrollOverflow) return;
    const int rows = shownRows();
    for (int i = 0; i < console.scrollCount; ++i) {
        const ScrollOp& op = console.scrolls[i];
        const int top = op.top;
        const int bottom = std::min<int>(op.bottom, rows);
        // The terminal scrolls whole rows: for a narrow window, sending the
        // columns beside it again would cost what the scroll saves.
        if (top >= bottom || op.right - op.left + 1 < console.screenCols / 2) continue;
        wsetscrreg(stdscr, top - 1, bottom - 1);
        scrollok(stdscr, TRUE);
        wscrl(stdscr, op.delta < 0 ? 1 : -1);
        scrollok(stdscr, FALSE);
        wsetscrreg(stdscr, 0, LINES - 1);
        const size_t rowBytes = sizeof shownCells[0] * static_cast<size_t>(recordColumns);
        const size_t moved = static_cast<size_t>(bottom - top);
        if (op.delta < 0) {
            std::memmove(recordRow(top), recordRow(top + 1), rowBytes * moved);
            std::memmove(rowRecorded + top - 1, rowRecorded + top, moved);
            forgetRow(bottom);
        } else {
            std::memmove(recordRow(top + 1), recordRow(top), rowBytes * moved);
            std::memmove(rowRecorded + top, rowRecorded + top - 1, moved);
            forgetRow(top);
        }
    }
}

// A wide character goes out whole when either half changed, in the look
// of the half under the pointer. One the terminal cannot show, or one that
// the pointer's character broke, is a '?' or a blank in each cell.
int drawFrom(int x, int y, int columns) {
    const Cell left = shownCell(x, y);
    // Only a right half in the console's cells can be one shown: the
    // pointer and the shadow put narrow characters.
    const bool rightHalfNext =
        x < console.screenCols && y <= console.bufferRows && isRightHalf(console.cellAt(x + 1, y));
    const Cell right = rightHalfNext ? shownCell(x + 1, y) : Cell{' ', 0};
    const bool pair = !isRightHalf(left) && right.ch == (kRightHalf | left.ch);
    if (!pair || x == columns) {
        if (isShown(x, y, shownValue(left))) return 1;
        // Half of a character (its other half off the terminal's side, or
        // covered by the pointer's character) shows as a blank.
        const bool half = isRightHalf(left) || (rightHalfNext && console.cellAt(x + 1, y).ch == (kRightHalf | left.ch));
        drawCell(x, y, half ? U' ' : left.ch, left.attr);
        setShown(x, y, shownValue(left));
        return 1;
    }
    if (isShown(x, y, shownValue(left)) && isShown(x + 1, y, shownValue(right))) return 2;
    const bool underPointer = pointerOverlay.visible && pointerOverlay.column == x + 1 && pointerOverlay.row == y;
    if (showable(left.ch)) {
        drawWideCell(x, y, left.ch, underPointer ? right.attr : left.attr);
    } else {
        drawCell(x, y, '?', left.attr);
        drawCell(x + 1, y, '?', right.attr);
    }
    setShown(x, y, shownValue(left));
    setShown(x + 1, y, shownValue(right));
    return 2;
}

// A row of narrow characters that the pointer is not on: each cell is
// shown as the console holds it, but for the shadow's half-tone. Most rows
// are such, and they go without the checks for halves and the pointer.
bool isPlainRow(int y, int columns) {
    if (y > console.bufferRows || (pointerOverlay.visible && pointerOverlay.row == y)) return false;
    const Cell* cells = console.row(y);
    // The cell past the last shown, too: a character cut by the terminal's
    // side shows as a blank.
    const int last = std::min(columns + 1, console.screenCols);
    for (int x = 0; x < last; ++x)
        if (isRightHalf(cells[x])) return false;
    return true;
}

// The row's record is taken once, for all its cells.
void drawPlainRow(int y, int columns) {
    const Cell* cells = console.row(y);
    uint64_t* shown = recordedRow(y);
    for (int x = 1; x <= columns; ++x) {
        const Cell cell = withShadow(cells[x - 1]);
        const uint64_t value = ~shownValue(cell);
        if (shown[x - 1] == value) continue;
        drawCell(x, y, cell.ch, cell.attr);
        shown[x - 1] = value;
    }
}

void drawChangedCells() {
    const int rows = shownRows();
    const int columns = shownColumns();
    if (columns != recordColumns) {
        forgetShown();
        recordColumns = columns;
    }
    for (int y = 1; y <= rows; ++y) {
        if (isPlainRow(y, columns)) {
            drawPlainRow(y, columns);
            continue;
        }
        for (int x = 1; x <= columns;) x += drawFrom(x, y, columns);
    }
    flushRun();
}

// DECSCUSR: 2 a steady block, 4 a steady underline (the PC's normal cursor).
void placeCursor() {
    const bool visible = console.cursorShape != CursorShape::Hidden;
    if ((visible ? 1 : 0) != term.cursorVisibility) {
        curs_set(visible ? 1 : 0);
        term.cursorVisibility = visible ? 1 : 0;
    }
    const int y = std::clamp(console.curY, 1, std::max(1, LINES));
    const int x = std::clamp(console.curX, 1, std::max(1, COLS));
    wmove(stdscr, y - 1, x - 1);
}

void sendCursorStyle() {
    if (console.cursorShape == CursorShape::Hidden) return;
    const int style = console.cursorShape == CursorShape::Block ? 2 : 4;
    if (style == term.cursorStyle) return;
    term.cursorStyle = style;
    writeRaw(style == 2 ? "\033[2 q" : "\033[4 q");
}

void present() {
    if (!term.started || term.suspended) {
        clearDirty();
        return;
    }
    applyScrolls();
    drawChangedCells();
    placeCursor();
    if (console.beeps > 0) beep();
    console.beeps = 0;
    wnoutrefresh(stdscr);
    doupdate();
    sendCursorStyle();
    clearDirty();
    catchHeldEndingSignals();
}

// ---- input -----------------------------------------------------------------

uint64_t nowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

void pushKey(uint8_t key) {
    InputEvent event{};
    event.kind = EventKind::Key;
    event.key = key;
    pushEvent(event);
}

// The terminal's input is gone (hang-up, end of file): rather than spin on
// it, every wait answers Esc from now on, which leads the program out.
void inputEnded() {
    term.inputClosed = true;
    decodeBytes(nullptr, 0, true);
    pushKey(27);
}

bool readableWithin(int fd, int timeoutMs) {
    pollfd p = {fd, POLLIN, 0};
    int r;
    do r = ::poll(&p, 1, timeoutMs);
    while (r < 0 && errno == EINTR);
    return r > 0;
}

// Reads what is there and decodes it; an unfinished sequence waits a short
// while for its rest, and after that a lone ESC is the Esc key; a paste's
// rest is waited for longer.
// Reads no more bytes than the queue has room for events (a byte makes one
// event at most), so a long paste waits in the terminal instead of pushing
// keys out of the queue.
void readKeyBytes() {
    // Asked for as the first key bytes come, as the decoder's own table is
    // built: a score of terminfo look-ups the first screen need not wait for.
    if (term.terminfoKeysDue) {
        term.terminfoKeysDue = false;
        addTerminfoKeys();
    }
    uint8_t buffer[kInputQueueSize];
    for (;;) {
        const size_t room = static_cast<size_t>(kInputQueueSize - input.count);
        if (room == 0) return;
        const ssize_t n = ::read(term.inFd, buffer, room);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (n <= 0) {
            inputEnded();
            return;
        }
        decodeBytes(buffer, static_cast<size_t>(n), false);
        if (!decoderPending()) return;
        if (!readableWithin(term.inFd, decoderPasting() ? kPasteRestMs : kEscDelayMs)) {
            decodeBytes(nullptr, 0, true);
            return;
        }
    }
}

bool windowSize(int& rows, int& columns) {
    winsize ws{};
    if (::ioctl(term.outFd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
    rows = ws.ws_row;
    columns = ws.ws_col;
    return true;
}

// A new size is taken into curses, everything is sent again on the next
// presentation, and the queue gets a Resize event for the screen's owner.
bool takeNewSize() {
    int rows, columns;
    if (!windowSize(rows, columns) || (rows == LINES && columns == COLS)) return false;
    resizeterm(rows, columns);
    forgetShown();
    clearok(curscr, TRUE);
    InputEvent event{};
    event.kind = EventKind::Resize;
    event.rows = static_cast<uint16_t>(std::min(rows, 0xFFFF));
    event.columns = static_cast<uint16_t>(std::min(columns, 0xFFFF));
    pushEvent(event);
    return true;
}

// True when a SIGCONT was among what the handlers wrote.
bool drainWinchPipe() {
    char sink[64];
    bool continued = false;
    ssize_t n;
    while ((n = ::read(term.winchPipe[0], sink, sizeof sink)) > 0)
        continued = continued || std::memchr(sink, kContinuedByte, static_cast<size_t>(n)) != nullptr;
    return continued;
}

// The program's terminal modes and key and mouse reporting, back.
void takeModesBack() {
    reset_prog_mode();
    writeRaw(kKeyModesOn);
    if (term.mouseOn) writeRaw(kMouseOn);
}

// Nothing of what the terminal shows is known: every cell, the cursor's
// look among them, is sent again.
void sendScreenWhole() {
    forgetShown();
    clearok(curscr, TRUE);
    term.cursorVisibility = -1;
    term.cursorStyle = -1;
    markAllDirty();
    present();
}

// Stopped where no handler runs (SIGSTOP: kill -STOP, a debugger) and then
// continued, the program finds the terminal as the shell left it, in its
// line mode, with the shell's words over the screen: the modes go back to
// the program's and the screen is sent again whole.
void takeTerminalBack() {
    takeModesBack();
    sendScreenWhole();
}

bool fetchInputNow(int timeoutMs) {
    if (!term.started) return false;
    if (term.inputClosed) {
        pushKey(27);
        return true;
    }
    const uint64_t deadline = nowMs() + static_cast<uint64_t>(std::max(timeoutMs, 0));
    for (;;) {
        int wait = -1;
        if (timeoutMs >= 0) {
            const uint64_t now = nowMs();
            wait = now >= deadline ? 0 : static_cast<int>(deadline - now);
        }
        pollfd fds[2] = {{term.inFd, POLLIN, 0}, {term.winchPipe[0], POLLIN, 0}};
        const int r = ::poll(fds, term.winchPipe[0] >= 0 ? 2 : 1, wait);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        const int before = input.count;
        bool resized = false;
        if (term.winchPipe[0] >= 0 && (fds[1].revents & POLLIN)) {
            // While a child has the terminal it is the child's to take back.
            if (drainWinchPipe() && !term.suspended) takeTerminalBack();
            resized = takeNewSize();
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) readKeyBytes();
        if (resized || input.count != before || input.count == kInputQueueSize) return true;
        if (timeoutMs == 0) return false;
    }
}

// While the terminal is handed over it is in its normal, line-buffered mode:
// a wait there (the pause after a child) takes single keys without echo.
// Ctrl-C and Ctrl-Z are keys there like any other, not signals that would
// end or stop the program at its "press any key".
bool fetchInput(int timeoutMs) {
    termios saved;
    const bool plain = term.suspended && ::tcgetattr(term.inFd, &saved) == 0;
    if (plain) {
        termios keys = saved;
        keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
        keys.c_cc[VMIN] = 1;
        keys.c_cc[VTIME] = 0;
        ::tcsetattr(term.inFd, TCSANOW, &keys);
    }
    const bool got = fetchInputNow(timeoutMs);
    if (plain) ::tcsetattr(term.inFd, TCSANOW, &saved);
    return got;
}

// ---- the child-program hand-over -------------------------------------------

void showPlain(const char* text) {
    if (term.started && term.suspended) writeRaw(text);
}

void clearPlain() { showPlain(term.clearBytes.c_str()); }

// Handed over, the terminal is in its normal state and Ctrl-Z stops the
// program with the child (processes.cpp stops the program's group when the
// child's stops). Curses' own handler would take the terminal
// back when the program goes on, in the middle of the child's output or the
// pause after it, so SIGTSTP has its default action until the terminal returns.
void stopsByDefault(bool byDefault) {
    if (byDefault) {
        struct sigaction action{};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTSTP, &action, &term.stopAction);
    } else {
        sigaction(SIGTSTP, &term.stopAction, nullptr);
    }
}

void suspend() {
    catchHeldEndingSignals();
    if (!term.started || term.handOvers++ > 0) return;
    if (term.mouseOn) writeRaw(kMouseOff);
    writeRaw(kCursorStyleDefault);
    writeRaw(kKeyModesOff);
    def_prog_mode();
    endwin();
    term.suspended = true;
    stopsByDefault(true);
}

void resume() {
    if (!term.started || term.handOvers == 0 || --term.handOvers > 0) return;
    stopsByDefault(false);
    term.suspended = false;
    term.handOvers = 0;
    takeModesBack();
    takeNewSize();  // the child may have left the terminal another size
    sendScreenWhole();
}

// The stop goes to the whole process group, as the terminal's own Ctrl-Z
// would send it. An orphaned group (no shell that could continue it) gets
// no stop from the kernel: the program then goes on at once.
void stopForShell() {
    if (!term.started || term.suspended) return;
    suspend();
    ::kill(0, SIGTSTP);
    resume();
}

void setMouseReporting(bool on) {
    term.mouseOn = on;
    if (term.started && !term.suspended) writeRaw(on ? kMouseOn : kMouseOff);
}

bool terminfoHas(const char* name) {
    char* value = tigetstr(name);
    return value != nullptr && value != reinterpret_cast<char*>(-1);
}

// terminfo's acsc: pairs of the VT100 letter and the terminal's own
// character for it. A letter not among them the terminal cannot draw (curses
// would send it plain).
void learnLineDrawing() {
    std::fill(std::begin(term.lineDrawing), std::end(term.lineDrawing), false);
    if (!terminfoHas("acsc") || !terminfoHas("smacs")) return;
    const char* pairs = tigetstr("acsc");
    for (size_t i = 0; pairs[i] && pairs[i + 1]; i += 2) term.lineDrawing[static_cast<unsigned char>(pairs[i]) & 0x7F] = true;
}

// Terminals of the xterm family report the mouse; the Linux console does not.
bool hasMouse() {
    const char* type = std::getenv("TERM");
    if (!type || !*type) return false;
    if (std::strncmp(type, "linux", 5) == 0 || std::strcmp(type, "dumb") == 0) return false;
    if (term.started && terminfoHas("kmous")) return true;
    static const char* const kFamilies[] = {"xterm", "tmux", "screen", "rxvt", "alacritty", "kitty", "foot", "st-"};
    for (const char* family : kFamilies)
        if (std::strstr(type, family)) return true;
    return false;
}

// ---- start -----------------------------------------------------------------

struct TerminfoKey {
    const char* capability;
    uint8_t keyCode;
};

constexpr TerminfoKey kTerminfoKeys[] = {
    {"kcuu1", 199}, {"kcud1", 207}, {"kcub1", 202}, {"kcuf1", 204}, {"khome", 198}, {"kend", 206},
    {"kich1", 209}, {"kdch1", 210}, {"kpp", 200},   {"knp", 208},   {"kf1", 186},   {"kf2", 187},
    {"kf3", 188},   {"kf4", 189},   {"kf5", 190},   {"kf6", 191},   {"kf7", 192},   {"kf8", 193},
    {"kf9", 194},   {"kf10", 195},  {"kLFT5", 242}, {"kRIT5", 243},
};

void addTerminfoKeys() {
    for (const TerminfoKey& key : kTerminfoKeys) {
        char* value = tigetstr(key.capability);
        if (value && value != reinterpret_cast<char*>(-1)) addKeySequence(value, key.keyCode);
    }
}

void tellWait(char byte) {
    const int saved = errno;
    if (term.winchPipe[1] >= 0) {
        [[maybe_unused]] ssize_t ignored = ::write(term.winchPipe[1], &byte, 1);
    }
    errno = saved;
}

void winchHandler(int) { tellWait('w'); }
void continueHandler(int) { tellWait(kContinuedByte); }

void makeWinchPipe() {
    if (term.winchPipe[0] >= 0) return;
    if (::pipe(term.winchPipe) != 0) {
        term.winchPipe[0] = term.winchPipe[1] = -1;
        return;
    }
    for (int fd : term.winchPipe) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
}

const TerminalOps kCursesOps = {present, fetchInput, suspend, resume, setMouseReporting, hasMouse, showPlain, clearPlain, stopForShell};

// ---- signals ---------------------------------------------------------------

volatile sig_atomic_t leaving = 0;

// stopTerminal's work without curses, from pre-computed bytes and the modes
// saved at start, whatever the program was doing: on its own screen, or with
// the terminal handed over (to a child, or to the pause after one, which has
// modes of its own).
void restoreFromHandler() {
    if (!term.started) return;
    term.started = false;
    writeRaw(kMouseOff);
    writeRaw(kCursorStyleDefault);
    writeRaw(kKeyModesOff);
    if (!term.suspended) writeRaw(term.leaveBytes);
    restoreStartModes();
}

// The child first, so that it is gone from the terminal when the terminal
// is restored; then the terminal, so that whatever becomes of the clean-up,
// the user's terminal is back.
void leaveOnSignal(int signal) {
    if (!leaving) {
        leaving = 1;
        endRunningChild(signal);
        restoreFromHandler();
        if (term.onExit) term.onExit();
    }
    // The handler was reset to the default action: the signal, blocked while
    // this runs, takes its course on return.
    ::raise(signal);
}

void restoreOnFatalSignal(int signal) {
    if (!leaving) {
        leaving = 1;
        endRunningChild(signal);
        restoreFromHandler();
    }
    ::raise(signal);
}

// While one handler restores the terminal, the other ending signals wait:
// the first one's default action ends the program when it returns. SIGTTOU
// waits too: the modes are restored even from a process group that is not
// the terminal's foreground at that moment.
struct sigaction handling(void (*handler)(int), int flags) {
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    addEndingSignals(action.sa_mask);
    for (int held : {SIGWINCH, SIGTTOU}) sigaddset(&action.sa_mask, held);
    action.sa_flags = flags;
    return action;
}

void handle(int signal, void (*handler)(int), int flags) {
    const struct sigaction action = handling(handler, flags);
    sigaction(signal, &action, nullptr);
}

// The held ending signals get their handlers, and one that came meanwhile
// its course.
void catchHeldEndingSignals() {
    if (!term.endingHeld) return;
    term.endingHeld = false;
    catchEndingSignals(handling(leaveOnSignal, SA_RESETHAND));
    sigprocmask(SIG_SETMASK, &term.maskBeforeHold, nullptr);
}

// curses takes LINES and COLUMNS from the environment over the terminal's
// own size, at start and whenever it comes back from a child, and a profile
// or resize(1) may have left them there, stale since the window changed.
// Where the terminal tells its size they go, for the children too.
void forgetStaleSize(int fd) {
    winsize ws{};
    if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return;
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
}

}  // namespace

bool openTerminal(const char* termType, FILE* out, FILE* in, std::string* why) {
    if (term.started) return true;
    if (term.screen) delscreen(term.screen);  // a terminal opened and stopped before
    term.hasStartModes = ::tcgetattr(fileno(in), &term.startModes) == 0;
    const char* named = termType ? termType : std::getenv("TERM");
    const std::string type = named ? named : "";
    forgetStaleSize(fileno(out));
    term.screen = newterm(termType, out, in);
    if (!term.screen) {
        if (why) *why = "unknown terminal type '" + shownName(type) + "'";
        return false;
    }
    set_term(term.screen);
    // A terminal that cannot place the cursor (TERM=dumb, an editor's shell
    // buffer) would show nothing of a screen made of fixed positions.
    if (!terminfoHas("cup")) {
        endwin();
        delscreen(term.screen);
        term.screen = nullptr;
        if (why) *why = "terminal type '" + shownName(type) + "' cannot place the cursor";
        return false;
    }
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE);
    intrflush(stdscr, FALSE);
    typeahead(-1);  // we read the keys: curses must not stop drawing for them
    idlok(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    setUpColours();
    prepareLeaveBytes();
    // Until curses has once been left and resumed it sends its output at
    // every move of the cursor: a first screen of 25 rows went out in 27
    // writes, each one the terminal's to wake for. Left here, before
    // anything is drawn, it resumes with the first update (which clears the
    // screen and draws it whole), and every update goes out in one write.
    def_prog_mode();
    endwin();
    reset_prog_mode();
    term.outFd = fileno(out);
    term.inFd = fileno(in);
    term.started = true;
    term.suspended = false;
    term.handOvers = 0;
    term.inputClosed = false;
    term.cursorVisibility = -1;
    term.cursorStyle = -1;
    forgetShown();
    term.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    term.hasDim = terminfoHas("dim");
    learnLineDrawing();
    makeWinchPipe();
    consoleReset(std::clamp(LINES, 1, kMaxRows), term.colours > 0 ? 3 : 7);
    setTerminalSize(LINES, COLS);
    keyDecoderReset();
    term.terminfoKeysDue = true;
    writeRaw(kKeyModesOn);
    terminal = kCursesOps;
    return true;
}

namespace {

// The locale the character type was asked for, as setlocale reads the
// variables: the first of them set; null when none is.
const char* namedCharacterLocale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return nullptr;
}

// "en_US.UTF-8", "de_DE.utf8": a name that asks for UTF-8.
bool namesUtf8(std::string_view locale) {
    const std::string upper = asciiUpper(locale);
    return upper.find("UTF-8") != std::string::npos || upper.find("UTF8") != std::string::npos;
}

}  // namespace

// A program started without any locale at all (no LANG, as under ssh, cron
// or a bare container) is in the C locale, though the terminal is most
// likely UTF-8: the character type falls back to UTF-8 then, so that names
// outside ASCII are shown. So it does when a UTF-8 locale was named that
// this machine has not installed (LANG=en_US.UTF-8 carried over ssh). A
// locale that was chosen and is there stays, LANG=C among them: the frames,
// arrows and the scroll bar then go out in the terminal's line-drawing set.
void takeUtf8Locale(LocaleParts parts) {
    const bool taken = std::setlocale(parts == LocaleParts::All ? LC_ALL : LC_CTYPE, "") != nullptr;
    const char* named = namedCharacterLocale();
    if (named && (taken || !namesUtf8(named))) return;
    const char* codeset = nl_langinfo(CODESET);
    if (std::strcmp(codeset, "ANSI_X3.4-1968") != 0 && std::strcmp(codeset, "US-ASCII") != 0) return;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "UTF-8"})
        if (std::setlocale(LC_CTYPE, name)) return;
}

bool startTerminal(std::string& why, LocaleParts parts) {
    takeUtf8Locale(parts);
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        why = "standard input and output must be a terminal";
        return false;
    }
    return openTerminal(nullptr, stdout, stdin, &why);
}

void stopTerminal() {
    catchHeldEndingSignals();
    if (!term.started) return;
    term.started = false;
    if (term.mouseOn) writeRaw(kMouseOff);
    writeRaw(kCursorStyleDefault);
    writeRaw(kKeyModesOff);
    if (term.suspended)
        stopsByDefault(false);
    else
        endwin();
    restoreStartModes();
    term.suspended = false;
    term.handOvers = 0;
}

void installSignalHandlers(void (*onExit)(), EndingHandlers when) {
    term.onExit = onExit;
    makeWinchPipe();
    if (when == EndingHandlers::AtOnce) {
        catchEndingSignals(handling(leaveOnSignal, SA_RESETHAND));
    } else if (!term.endingHeld) {
        sigset_t ending;
        sigemptyset(&ending);
        addEndingSignals(ending);
        sigprocmask(SIG_BLOCK, &ending, &term.maskBeforeHold);
        term.endingHeld = true;
    }
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP})
        handle(signal, restoreOnFatalSignal, SA_RESETHAND);
    handle(SIGWINCH, winchHandler, SA_RESTART);
    handle(SIGCONT, continueHandler, SA_RESTART);
}

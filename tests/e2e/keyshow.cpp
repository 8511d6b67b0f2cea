// A test-only program for the end-to-end tests: a framed box in colour, the
// KeyCode of every key pressed, and a list of items in a window of columns
// 1-79 beside a bar in column 80, which 'u' and 'd' scroll by one row the
// way the list screen does. 'm' turns mouse reporting on and off, 'c' runs
// a child program on the terminal (it writes a line it reads to the file
// KEYSHOW_CHILD_OUT names), '!' crashes, 'q' ends it. It shows its
// process id and the screen height last reported; on SIGINT, SIGTERM and
// SIGHUP it creates the file named by KEYSHOW_EXIT_MARK before it goes.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/input.h"
#include "platform/terminal.h"

namespace {

constexpr uint8_t kFrameAttr = 0x1E;  // yellow on blue
constexpr uint8_t kTextAttr = 0x1F;   // white on blue
constexpr uint8_t kLogAttr = 0x07;
constexpr int kLeft = 10, kTop = 3, kRight = 50, kBottom = 9;

void putAt(int x, int y, const std::string& text) {
    gotoXY(x, y);
    putText(text.c_str(), static_cast<int>(text.size()));
}

void drawFrame() {
    textAttr(kFrameAttr);
    std::string top(1, '\xC9'), middle(1, '\xBA'), bottom(1, '\xC8');
    top += std::string(kRight - kLeft - 1, '\xCD') + '\xBB';
    middle += std::string(kRight - kLeft - 1, ' ') + '\xBA';
    bottom += std::string(kRight - kLeft - 1, '\xCD') + '\xBC';
    putAt(kLeft, kTop, top);
    for (int y = kTop + 1; y < kBottom; ++y) putAt(kLeft, y, middle);
    putAt(kLeft, kBottom, bottom);
    textAttr(kTextAttr);
    putAt(kLeft + 2, kTop + 1, "key show \x10 \xB0\xB1\xB2 \x01");
}

constexpr int kListTop = 14, kListBottom = 23;
int firstItem = 1;

void setListWindow() { setWindow(1, kListTop, kScreenCols - 1, kListBottom); }
void setWholeWindow() { setWindow(1, 1, kScreenCols, screenRows()); }

void drawItem(int row, int item) {
    char text[32];
    std::snprintf(text, sizeof text, "item %02d", item);
    setListWindow();
    textAttr(item % 2 ? 0x70 : 0x07);
    gotoXY(1, row - kListTop + 1);
    putText(text);
    clearToLineEnd();
    setWholeWindow();
}

void drawList() {
    for (int row = kListTop; row <= kListBottom; ++row) {
        drawItem(row, firstItem + row - kListTop);
        textAttr(0x07);
        putAt(80, row, row == kListTop ? "\xB2" : "\xB0");
    }
}

// Scrolls the items inside their window and draws the one that comes in.
void scrollList(int delta) {
    firstItem += delta;
    setListWindow();
    gotoXY(1, 1);
    if (delta > 0)
        deleteLine();
    else
        insertLine();
    setWholeWindow();
    if (delta > 0)
        drawItem(kListBottom, firstItem + kListBottom - kListTop);
    else
        drawItem(kListTop, firstItem);
}

void showKey(uint8_t key, std::string& log) {
    char text[32];
    std::snprintf(text, sizeof text, "last: %3d", key);
    textAttr(kTextAttr);
    putAt(kLeft + 2, kTop + 3, text);
    log += std::to_string(key) + " ";
    textAttr(kLogAttr);
    putAt(1, kBottom + 2, "keys: " + log);
}

const char* exitMark = nullptr;

void markExit() {
    if (!exitMark) return;
    const int fd = ::open(exitMark, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) ::close(fd);
}

bool mouseOn = false;
int rowsSeen = 0;

void showState() {
    char text[80];
    std::snprintf(text, sizeof text, "pid: %d  mouse: %s  rows: %d  ", static_cast<int>(::getpid()),
                  mouseOn ? "on" : "off", rowsSeen);
    textAttr(kLogAttr);
    putAt(1, kBottom + 3, text);
}

void runChild() {
    // The child writes the line it read to the file KEYSHOW_CHILD_OUT names.
    runProgram("/bin/sh", {"sh", "-c", "echo child ran; read line; printf %s \"$line\" >\"$KEYSHOW_CHILD_OUT\""});
}

}  // namespace

int main() {
    exitMark = std::getenv("KEYSHOW_EXIT_MARK");
    std::string why;
    if (!startTerminal(why)) {
        std::fprintf(stderr, "keyshow: %s\n", why.c_str());
        return 1;
    }
    installSignalHandlers(markExit);
    rowsSeen = screenRows();
    textAttr(0x07);
    clearWindow();
    drawFrame();
    std::string log;
    textAttr(kLogAttr);
    putAt(1, kBottom + 2, "keys: ");
    drawList();
    showState();
    for (;;) {
        const uint8_t key = readKey();
        if (key == 'q') break;
        if (key == 'u') scrollList(+1);
        if (key == 'd') scrollList(-1);
        if (key == 'm') terminal.setMouseReporting(mouseOn = !mouseOn);
        if (key == 'c') runChild();
        if (key == '!') std::raise(SIGSEGV);
        takeResize(rowsSeen);
        showKey(key, log);
        showState();
    }
    textAttr(0x07);
    clearWindow();
    presentNow();
    stopTerminal();
    return 0;
}

#include "dialogs/boxes.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/settings.h"
#include "mouse/mouse.h"
#include "platform/frame.h"
#include "platform/input.h"
#include "platform/keyboard.h"

DialogState dialogs;

namespace {

constexpr char kPressAnyKey[] = "[ Press Any Key To Continue ]";

// Blocks until the terminal has something new, unless an event is already
// queued for the next read of the mouse.
void waitForEvent() {
    if (!eventWaiting()) waitForInput(-1);
}

bool anyButtonDown() {
    uint16_t buttons, x, y;
    mouseRead(buttons, x, y);
    return buttons != 0;
}

}  // namespace

int saveAreaSize(int left, int top, int right, int bottom, bool shadow) {
    const int width = right + (shadow ? 2 : 0) - left + 1;
    const int height = bottom + (shadow ? 1 : 0) - top + 1;
    return width > 0 && height > 0 ? width * height * 2 : 0;
}

void drawBox(int left, int top, int right, int bottom, bool shadow) {
    textAttr(settings.hotKeyAttr);
    drawFrame(left, top, right, bottom);
    // The 40-column modes and mode 2 show no shadow.
    if (shadow && videoMode() > 2) drawShadow(left, top, right, bottom);
    setWindow(left + 1, top + 1, right - 1, bottom - 1);
    textAttr(settings.barAttr);
    clearWindow();
}

void openBox(uint8_t* save, int left, int top, int right, int bottom, bool shadow) {
    mouseHide();
    const int margin = shadow ? 1 : 0;
    saveRect(left, top, right + 2 * margin, bottom + margin, save);
    drawBox(left, top, right, bottom, shadow);
}

void closeBox(const uint8_t* save, int left, int top, int right, int bottom, bool shadow) {
    mouseHide();
    setWindow(1, 1, kScreenCols, screenRows());
    const int margin = shadow ? 1 : 0;
    restoreRect(left, top, right + 2 * margin, bottom + margin, save);
    mouseShow();
}

void showError(const char* text, const char* detail) {
    const int textLength = static_cast<int>(std::strlen(text));
    const int detailLength = detail ? static_cast<int>(std::strlen(detail)) : 0;
    const int length = std::max(textLength, detailLength);
    const int left = (72 - length) / 2;
    const int right = (length + 88) / 2;
    constexpr int top = 5, bottom = 11;
    // Sized from the text, so a text longer than any in use cannot run the
    // save past its buffer.
    std::vector<uint8_t> save(saveAreaSize(left, top, right, bottom, true));
    openBox(save.data(), left, top, right, bottom, true);
    gotoXY(4, 2);
    // Messages may name members, whose bytes come from the archive.
    putGlyphs(text, textLength);
    if (detail) {
        gotoXY(4, 3);
        putGlyphs(detail, detailLength);
    }
    gotoXY((length - 20) / 2, 4);
    textAttr(alertAttr());
    putText(kPressAnyKey);
    mouseShow();
    waitKeyOrClick();
    closeBox(save.data(), left, top, right, bottom, true);
}

void showError(const char* text) { showError(text, nullptr); }

void waitKeyOrClick() {
    if (mouse.mousePresent) {
        // A button still held from an earlier click must not end the wait.
        // Held means down at the last read: a press still queued is a new
        // click, for the wait below. A key queued ahead of the release ends
        // this part: it would end the wait below anyway, and the release
        // cannot be seen before it.
        uint16_t buttons, x, y;
        mousePeek(buttons, x, y);
        if (buttons != 0)
            while (anyButtonDown() && !keyWaiting()) waitForEvent();
    }
    mouseShow();
    if (!mouse.mousePresent) {
        readKey();
        return;
    }
    for (;;) {
        // The held button is still down only when a key ended the wait for
        // its release: that key ends this wait too.
        if (keyWaiting() && mouse.lastButtons != 0) {
            readKey();
            return;
        }
        if (anyButtonDown()) {
            // This press is spent on the box: the next screen's poll must
            // not take it for a click of its own.
            clicksTaken();
            return;
        }
        if (keyWaiting()) {
            readKey();
            return;
        }
        waitForEvent();
    }
}

void drawOkCancel(int x, int y) {
    gotoXY(x, y);
    textAttr(alertAttr());
    putText("[    Enter for OK    ]");
    textAttr(settings.barAttr);
    putText("         ");
    textAttr(alertAttr());
    putText("[  Escape to CANCEL  ]");
}

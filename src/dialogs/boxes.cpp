#include "dialogs/boxes.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/settings.h"
#include "mouse/mouse.h"
#include "platform/input.h"
#include "platform/keyboard.h"

DialogState dialogs;

namespace {

constexpr uint8_t kShadowAttr = 0x08;
constexpr char kPressAnyKey[] = "[ Press Any Key To Continue ]";

// Darkens a screen rectangle, keeping its characters. Done a row at a time
// through the save and restore calls, so a strip of any size fits the
// scratch row.
void shadeRect(int left, int top, int right, int bottom) {
    left = std::max(left, 1);
    right = std::min(right, kScreenCols);
    top = std::max(top, 1);
    bottom = std::min(bottom, kMaxRows);
    uint8_t scratch[kScreenCols * 2];
    for (int row = top; row <= bottom; ++row) {
        if (left > right) return;
        saveRect(left, row, right, row, scratch);
        for (int i = 0; i <= right - left; ++i) scratch[i * 2 + 1] = kShadowAttr;
        restoreRect(left, row, right, row, scratch);
    }
}

void putCharAt(int x, int y, uint8_t c) {
    gotoXY(x, y);
    putChar(c);
}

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
    putCharAt(left, top, 0xDA);
    for (int x = left + 1; x < right; ++x) {
        putCharAt(x, top, 0xC4);
        putCharAt(x, bottom, 0xC4);
    }
    putCharAt(right, top, 0xBF);
    for (int y = top + 1; y < bottom; ++y) {
        putCharAt(left, y, 0xB3);
        putCharAt(right, y, 0xB3);
    }
    putCharAt(left, bottom, 0xC0);
    putCharAt(right, bottom, 0xD9);
    // The 40-column modes and mode 2 show no shadow.
    if (shadow && videoMode() > 2) {
        shadeRect(left + 2, bottom + 1, right + 2, bottom + 1);
        shadeRect(right + 1, top + 1, right + 2, bottom);
    }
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

void showError(const char* text) {
    const int length = static_cast<int>(std::strlen(text));
    const int left = (72 - length) / 2;
    const int right = (length + 88) / 2;
    constexpr int top = 5, bottom = 11;
    // Sized from the text, so a text longer than any in use cannot run the
    // save past its buffer.
    std::vector<uint8_t> save(saveAreaSize(left, top, right, bottom, true));
    openBox(save.data(), left, top, right, bottom, true);
    gotoXY(4, 2);
    putText(text);
    gotoXY((length - 20) / 2, 4);
    textAttr(alertAttr());
    putText(kPressAnyKey);
    mouseShow();
    waitKeyOrClick();
    closeBox(save.data(), left, top, right, bottom, true);
}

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
        if (anyButtonDown()) {
            // This press is spent on the box: the next screen's poll must
            // not take it for a click of its own.
            mouse.pressesSeen = mouse.presses;
            return;
        }
        if (keyWaiting()) {
            readKey();
            return;
        }
        waitForEvent();
    }
}

#include "platform/frame.h"

#include <algorithm>

#include "platform/console.h"

namespace {

// A place outside the window is left alone: gotoXY would ignore it and the
// glyph would land wherever the cursor stood.
void putCharAt(int x, int y, uint8_t c) {
    if (x < 1 || y < 1 || x > console.winRight - console.winLeft + 1 || y > console.winBottom - console.winTop + 1)
        return;
    gotoXY(x, y);
    putChar(c);
}

void shadeRect(int left, int top, int right, int bottom) {
    left = std::max(left, 1);
    right = std::min(right, kScreenCols);
    top = std::max(top, 1);
    bottom = std::min(bottom, kMaxRows);
    if (left > right) return;
    Cell scratch[kScreenCols];
    for (int row = top; row <= bottom; ++row) {
        saveRect(left, row, right, row, scratch);
        for (int i = 0; i <= right - left; ++i) scratch[i].attr = kShadowAttr;
        restoreRect(left, row, right, row, scratch);
    }
}

}  // namespace

void drawFrame(int left, int top, int right, int bottom) {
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
}

void drawShadow(int left, int top, int right, int bottom) {
    shadeRect(left + 2, bottom + 1, right + 2, bottom + 1);
    shadeRect(right + 1, top + 1, right + 2, bottom);
}

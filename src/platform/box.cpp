#include "platform/box.h"

#include <cstring>

#include "platform/console.h"
#include "platform/frame.h"
#include "platform/colours.h"

namespace {

bool within(int value, int low, int high) { return value >= low && value <= high; }

// The shadow takes two columns at the right and a row below.
int marginRight(bool shadow) { return shadow ? 2 : 0; }
int marginBelow(bool shadow) { return shadow ? 1 : 0; }

}  // namespace

Box::Box(int left, int top, int right, int bottom, bool shadow)
    : left(left), top(top), right(right), bottom(bottom), shadow(shadow) {}

void Box::addButton(int x, int y, const char* label, uint8_t key) {
    const int length = static_cast<int>(std::strlen(label));
    buttons.push_back({left + x, top + y, left + x + length - 1, top + y, key, label});
}

uint8_t Box::keyAt(int column, int row) const {
    for (const BoxButton& button : buttons)
        if (within(column, button.left, button.right) && within(row, button.top, button.bottom)) return button.key;
    return row >= elsewhereFrom ? elsewhereKey : 0;
}

void Box::draw(const BoxColours& colours) const {
    setWindow(1, 1, kScreenCols, screenRows());
    textAttr(colours.frame);
    drawFrame(left, top, right, bottom);
    if (shadow && videoMode() > 2) drawShadow(left, top, right, bottom);
    setWindow(left + 1, top + 1, right - 1, bottom - 1);
    textAttr(colours.interior);
    clearWindow();
    for (const BoxButton& button : buttons) {
        if (!button.label) continue;
        gotoXY(button.left - left, button.top - top);
        textAttr(colours.button);
        putText(button.label);
    }
    textAttr(colours.interior);
    gotoXY(1, 1);
}

void Box::open(const BoxColours& colours) {
    saved.assign(static_cast<size_t>(saveAreaSize(left, top, right, bottom, shadow)), Cell{});
    saveRect(left, top, right + marginRight(shadow), bottom + marginBelow(shadow), saved.data());
    draw(colours);
}

void Box::close() {
    setWindow(1, 1, kScreenCols, screenRows());
    if (saved.empty()) return;  // never opened: nothing of the screen to give back
    restoreRect(left, top, right + marginRight(shadow), bottom + marginBelow(shadow), saved.data());
}

int saveAreaSize(int left, int top, int right, int bottom, bool shadow) {
    const int width = right + marginRight(shadow) - left + 1;
    const int height = bottom + marginBelow(shadow) - top + 1;
    return width > 0 && height > 0 ? width * height : 0;
}

#include "platform/box.h"

#include <algorithm>
#include <cstring>

#include "platform/console.h"
#include "platform/frame.h"
#include "platform/colours.h"

namespace {

bool within(int value, int low, int high) { return value >= low && value <= high; }

// The boxes open now, in the order they were opened. Never destroyed: a
// box of static storage (a dialog's) forgets itself at the program's end,
// after the other statics may have gone.
std::vector<Box*>& openBoxes() {
    static auto* const boxes = new std::vector<Box*>;
    return *boxes;
}

void forget(const Box* box) {
    std::vector<Box*>& boxes = openBoxes();
    boxes.erase(std::remove(boxes.begin(), boxes.end(), box), boxes.end());
}

// The shadow takes two columns at the right and a row below.
int marginRight(bool shadow) { return shadow ? 2 : 0; }
int marginBelow(bool shadow) { return shadow ? 1 : 0; }

}  // namespace

Box::Box(int left, int top, int right, int bottom, bool shadow)
    : left(left), top(top), right(right), bottom(bottom), shadow(shadow) {}

Box::~Box() { forget(this); }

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

void Box::open(const BoxColours& drawn) {
    saved.assign(static_cast<size_t>(saveAreaSize(left, top, right, bottom, shadow)), Cell{});
    saveRect(left, top, right + marginRight(shadow), bottom + marginBelow(shadow), saved.data());
    colours = drawn;
    draw(drawn);
    forget(this);
    openBoxes().push_back(this);
}

void Box::close() {
    forget(this);
    setWindow(1, 1, kScreenCols, screenRows());
    if (saved.empty()) return;  // never opened: nothing of the screen to give back
    restoreRect(left, top, right + marginRight(shadow), bottom + marginBelow(shadow), saved.data());
}

int openBoxCount() { return static_cast<int>(openBoxes().size()); }

namespace {

// The console as a dialog uses it: its window (the interior of the box on
// top, when it was that, which may have moved), the cursor in it, the
// attribute and the cursor's shape.
struct ConsoleView {
    bool inTopBox;
    int winLeft, winTop, winRight, winBottom, x, y;
    uint8_t attr;
    int cursorStart, cursorEnd;
    CursorShape cursorShape;
};

// The window in the columns boxes are given in: those of the PC screen,
// centred on a wider one (which may have changed width meanwhile).
bool isInteriorOf(const Box& box) {
    return console.winLeft - console.originX == box.left + 1 && console.winTop == box.top + 1 &&
           console.winRight - console.originX == box.right - 1 && console.winBottom == box.bottom - 1;
}

ConsoleView consoleView(const std::vector<Box*>& boxes) {
    return {!boxes.empty() && isInteriorOf(*boxes.back()),
            console.winLeft - console.originX, console.winTop, console.winRight - console.originX,
            console.winBottom, cursorX(), cursorY(),
            console.textAttr, console.cursorStart, console.cursorEnd, console.cursorShape};
}

void restoreView(const ConsoleView& view, const std::vector<Box*>& boxes) {
    if (view.inTopBox) {
        const Box& top = *boxes.back();
        setWindow(top.left + 1, top.top + 1, top.right - 1, top.bottom - 1);
    } else {
        setWindow(view.winLeft, view.winTop, view.winRight, view.winBottom);
    }
    gotoXY(view.x, view.y);
    console.textAttr = view.attr;
    console.cursorStart = view.cursorStart;
    console.cursorEnd = view.cursorEnd;
    console.cursorShape = view.cursorShape;
}

}  // namespace

void layOutUnderBoxes(const std::function<void()>& layOut) {
    const std::vector<Box*> boxes = openBoxes();
    const ConsoleView view = consoleView(boxes);
    std::vector<std::vector<Cell>> faces(boxes.size());
    for (size_t i = boxes.size(); i-- > 0;) {
        Box& box = *boxes[i];
        faces[i].assign(static_cast<size_t>(saveAreaSize(box.left, box.top, box.right, box.bottom, false)), Cell{});
        saveRect(box.left, box.top, box.right, box.bottom, faces[i].data());
        box.close();
    }
    setWindow(1, 1, kScreenCols, screenRows());
    layOut();
    for (size_t i = 0; i < boxes.size(); ++i) {
        Box& box = *boxes[i];
        if (box.fit) box.fit(box);
        box.open(box.colours);
        if (box.drawContents) {
            box.drawContents();
            continue;
        }
        // draw() put the frame and the shadow; the face goes over the frame
        // and the interior as the box showed them.
        restoreRect(box.left, box.top, box.right, box.bottom, faces[i].data());
    }
    restoreView(view, boxes);
}

int saveAreaSize(int left, int top, int right, int bottom, bool shadow) {
    const int width = right + marginRight(shadow) - left + 1;
    const int height = bottom + marginBelow(shadow) - top + 1;
    return width > 0 && height > 0 ? width * height : 0;
}

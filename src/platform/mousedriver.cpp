// The mouse "driver": the functions of the PC mouse-driver interface, kept on
// the terminal's press, release and motion reports. mouseCall is the one
// place that talks to it; everything else fills the register block.
#include "platform/mousedriver.h"

#include "platform/console.h"
#include "platform/input.h"
#include "platform/terminal.h"

MouseState mouse;

namespace {

constexpr uint16_t kInstalled = 0xFFFF;
constexpr uint16_t kButtonCount = 3;

uint16_t cellOf(int x) { return static_cast<uint16_t>(x / 8 + 1); }

// The presenter draws the pointer from this; it follows every read and move.
void syncOverlay() {
    pointerOverlay.visible = mouse.visibility == 0 && mouse.pointerKnown;
    pointerOverlay.column = cellOf(pointer.x);
    pointerOverlay.row = cellOf(pointer.y);
    pointerOverlay.screenMask = mouse.screenMask;
    pointerOverlay.pointerMask = mouse.pointerMask;
}

void noteState() {
    mouse.lastButtons = pointer.buttons;
    mouse.lastX = static_cast<uint16_t>(pointer.x);
    mouse.lastY = static_cast<uint16_t>(pointer.y);
}

void resetDriver(MouseRegs& regs) {
    // Mouse reporting is what the driver stands on; turning it on is part of
    // finding the driver, also after a child program has had the terminal.
    terminal.setMouseReporting(true);
    mouse.visibility = -1;  // a reset leaves the pointer hidden
    syncOverlay();
    regs.ax = kInstalled;
    regs.bx = kButtonCount;
}

void showPointer() {
    if (mouse.visibility < 0) ++mouse.visibility;
    syncOverlay();
}

void hidePointer() {
    --mouse.visibility;
    syncOverlay();
}

// At most one report is taken, and only one queued before the next key, so
// that clicks keep their place among the keys.
void readPointer(MouseRegs& regs) {
    const uint8_t before = pointer.buttons;
    pointer.wheel = 0;  // notches a key read applied on its way are not ours
    if (!eventWaiting()) waitForInput(0);
    if (applyMouseEvent()) {
        ++mouse.reports;
        mouse.pointerKnown = true;
        if (pointer.buttons & ~before) ++mouse.presses;
        mouse.wheelNotches += pointer.wheel;
    }
    pointer.wheel = 0;
    noteState();
    syncOverlay();
    regs.bx = mouse.lastButtons;
    regs.cx = mouse.lastX;
    regs.dx = mouse.lastY;
}

void movePointer(const MouseRegs& regs) {
    pointer.x = regs.cx;
    pointer.y = regs.dx;
    noteState();
    syncOverlay();
}

}  // namespace

void mouseReset() {
    mouse = MouseState{};
    pointerOverlay = PointerOverlay{};
}

// A terminal without mouse reports is a PC without a driver: nothing answers
// and the block stays as it was.
void mouseCall(MouseRegs& regs) {
    if (!terminal.hasMouse()) return;
    switch (regs.ax) {
    case 0:
        resetDriver(regs);
        break;
    case 1:
        showPointer();
        break;
    case 2:
        hidePointer();
        break;
    case 3:
        readPointer(regs);
        break;
    case 4:
        movePointer(regs);
        break;
    case 7:
        mouse.minX = regs.cx;
        mouse.maxX = regs.dx;
        break;
    case 8:
        mouse.minY = regs.cx;
        mouse.maxY = regs.dx;
        break;
    case 10:
        mouse.screenMask = regs.cx;
        mouse.pointerMask = regs.dx;
        syncOverlay();
        break;
    case 15:
        mouse.mickeysX = regs.cx;
        mouse.mickeysY = regs.dx;
        break;
    default:
        break;
    }
}

// The DOS version is 3 or later on this host, so there is no interrupt
// vector to test first: a reset that nobody answers leaves 0.
uint16_t detectMouse() {
    mouse.regs = MouseRegs{0, 0, 0, 0};
    mouseCall(mouse.regs);
    return mouse.regs.ax;
}

static void callWith(uint16_t function, uint16_t bx, uint16_t cx, uint16_t dx) {
    mouse.regs = MouseRegs{function, bx, cx, dx};
    mouseCall(mouse.regs);
}

int initMouse() {
    if (detectMouse() == 0) return 0;
    mouse.mousePresent = true;
    callWith(7, 0, 0, 632);
    // The whole height in use, so that 43- and 50-row screens are covered.
    callWith(8, 0, 0, static_cast<uint16_t>(screenRows() * 8));
    const int mode = videoMode();
    callWith(10, 0, 0x77FF, mode >= 4 && mode <= 7 ? 0x7700 : 0x3800);
    callWith(15, 0, 4, 15);
    mouseShow();
    return 1;
}

void mouseShow() {
    if (mouse.mousePresent) callWith(1, 0, 0, 0);
}

void mouseHide() {
    if (mouse.mousePresent) callWith(2, 0, 0, 0);
}

void mouseRead(uint16_t& buttons, uint16_t& x, uint16_t& y) {
    callWith(3, 0, 0, 0);
    buttons = mouse.regs.bx;
    x = mouse.regs.cx;
    y = mouse.regs.dx;
}

void mouseMoveTo(uint16_t x, uint16_t y) {
    if (mouse.mousePresent) callWith(4, 0, x, y);
}

void mousePeek(uint16_t& buttons, uint16_t& x, uint16_t& y) {
    buttons = mouse.lastButtons;
    x = mouse.lastX;
    y = mouse.lastY;
}

void mouseDriverAfterChild() {
    pointer.buttons = 0;
    noteState();
}

#pragma once
// The PC mouse-driver interface, emulated on the terminal's mouse reports.
#include <cstdint>

struct MouseRegs {
    uint16_t ax, bx, cx, dx;
};

namespace MouseScreen {
constexpr uint8_t None = 0, ExtractMenu = 10, MarkMenu = 16, DeleteConfirm = 102, List = 104, ExtractDialog = 105,
                  QuickSearch = 126;
}

struct MouseState {
    MouseRegs regs;
    bool mousePresent;
    int visibility;  // 0 shown, below 0 hidden; a show never raises it above 0
    uint16_t mouseButtons;
    bool mouseHeld;
    // What initMouse set up, kept though a terminal has no use for it.
    uint16_t minX, maxX, minY, maxY, screenMask, pointerMask, mickeysX, mickeysY;
};

extern MouseState mouse;

void mouseReset();
void mouseCall(MouseRegs& regs);
uint16_t detectMouse();
int initMouse();
void mouseShow();
void mouseHide();
void mouseRead(uint16_t& buttons, uint16_t& x, uint16_t& y);
void mouseMoveTo(uint16_t x, uint16_t y);

uint8_t pollMouse(uint8_t screen);
void checkHold(bool& held);
void dragThumb();

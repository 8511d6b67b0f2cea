#pragma once
// The PC mouse-driver interface, emulated on the terminal's mouse reports.
#include <cstdint>

#include "dialogs/screens.h"  // the screen ids
#include "platform/keywait.h"

struct MouseRegs {
    uint16_t ax, bx, cx, dx;
};


struct MouseState {
    MouseRegs regs;
    bool mousePresent;
    int visibility;  // 0 shown, below 0 hidden; a show never raises it above 0
    uint16_t mouseButtons;
    bool mouseHeld;
    // What initMouse set up, kept though a terminal has no use for it.
    uint16_t minX, maxX, minY, maxY, screenMask, pointerMask, mickeysX, mickeysY;

    // The driver's side of the emulation. A terminal sends reports instead
    // of keeping a live state, so the driver counts what its reads took.
    uint16_t lastButtons, lastX, lastY;  // the state as the driver last reported or set it
    bool pointerKnown;                   // a report has told where the pointer is
    uint32_t reports;                    // reports taken by reads
    uint32_t presses;                    // presses among them
    int wheelNotches;                    // wheel notches taken by reads, not yet acted on: below 0 up

    // The hit-test's side.
    uint16_t mouseX, mouseY;  // position of the last poll, 8 units a cell
    uint32_t pressesSeen;     // presses the hit-test has looked at
};

extern MouseState mouse;

void mouseReset();
void mouseCall(MouseRegs& regs);
uint16_t detectMouse();
int initMouse();
void mouseShow();
void mouseHide();
// Takes at most one report of the terminal's (a press and its release that
// arrive together are seen down by one read and up by the next), then
// reports the buttons and the position.
void mouseRead(uint16_t& buttons, uint16_t& x, uint16_t& y);
void mouseMoveTo(uint16_t x, uint16_t y);
// The state as the last read or move left it, without taking a report: for
// a caller that only wants the position, so that no click is taken away
// from the screen that will look at it.
void mousePeek(uint16_t& buttons, uint16_t& x, uint16_t& y);

// A child program has had the terminal, with mouse reporting off: a button
// let go meanwhile was never reported, so none is taken to be down.
void mouseAfterChild();

uint8_t pollMouse(uint8_t screen);

// A browser screen waiting for a key: its clicks through pollMouse when the
// mouse is set up; without, mouse reports are passed over.
class ScreenWait : public KeyWait {
public:
    explicit ScreenWait(uint8_t screen) : screen(screen) {}
    uint8_t pointerKey() override;

protected:
    uint8_t screen;
};

// The next key on `screen`, or what a click there stands for.
uint8_t nextKey(uint8_t screen);
// Every press read so far has been acted on: the next poll does not take
// one of them for a new click (a dialog that a click closed says so).
void clicksTaken();
void checkHold(bool& held);
void dragThumb();

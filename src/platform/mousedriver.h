#pragma once
// The PC mouse-driver interface, emulated on the terminal's mouse reports:
// what the screens below the hit-test need of the mouse (showing and hiding
// the pointer around their writes) and what the hit-test reads.
#include <cstdint>

struct MouseRegs {
    uint16_t ax, bx, cx, dx;
};

struct MouseState {
    MouseRegs regs;
    bool mousePresent;
    int visibility;  // 0 shown, below 0 hidden; a show never raises it above 0
    // What initMouse set up, kept though a terminal has no use for it.
    uint16_t minX, maxX, minY, maxY, screenMask, pointerMask, mickeysX, mickeysY;

    // A terminal sends reports instead of keeping a live state, so the
    // driver counts what its reads took.
    uint16_t lastButtons, lastX, lastY;  // the state as the driver last reported or set it
    bool pointerKnown;                   // a report has told where the pointer is
    uint32_t reports;                    // reports taken by reads
    uint32_t presses;                    // presses among them
    int wheelNotches;                    // wheel notches taken by reads, not yet acted on: below 0 up
};

// The one mouse driver the program has, as a PC has one: every screen's
// wait reads it, and the tests' pointer scripts drive it.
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
void mouseDriverAfterChild();

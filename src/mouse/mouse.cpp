// Interim: no mouse. The driver emulation on the terminal's reports replaces
// this file; until then every screen works from the keyboard alone.
#include "mouse/mouse.h"

#include <cstring>

MouseState mouse;

void mouseReset() { std::memset(&mouse, 0, sizeof mouse); }
void mouseCall(MouseRegs& regs) { regs.ax = 0; }
uint16_t detectMouse() { return 0; }
int initMouse() { return 0; }
void mouseShow() {}
void mouseHide() {}
void mouseRead(uint16_t& buttons, uint16_t& x, uint16_t& y) { buttons = x = y = 0; }
void mouseMoveTo(uint16_t, uint16_t) {}
uint8_t pollMouse(uint8_t) { return 0; }
void checkHold(bool& held) { held = false; }
void dragThumb() {}

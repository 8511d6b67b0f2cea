#pragma once
// The single-line frame and the drop shadow that every box on the PC screen
// wears: the browser's dialogs and the viewer's draw them alike.
#include <cstdint>

constexpr uint8_t kShadowAttr = 0x08;  // dark grey on black

// The frame of (left, top)-(right, bottom), window-relative as gotoXY takes
// it (callers draw in the full-screen window), in the current textAttr.
void drawFrame(int left, int top, int right, int bottom);
// The shadow of that frame: two columns at its right and a row below it.
// Only attributes change, so what lies under the shadow stays readable.
void drawShadow(int left, int top, int right, int bottom);

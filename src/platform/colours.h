#pragma once
// The colour scheme of the PC screens, as the browser and its viewer both
// take it: four attributes that the command line may give, and the alert
// attribute, which it never gives.
#include <cstdint>

struct ColourScheme {
    uint8_t listAttr, cursorAttr, hotKeyAttr, barAttr;
};

// The scheme for the current video mode: the colour one in modes 0 to 3 and
// 64, the monochrome one in every other.
ColourScheme defaultColourScheme();
// 0x07 on a monochrome screen (video modes 4 to 7), else 0x4F; worked out
// each time, never stored.
uint8_t alertAttr();

// The scheme of this run: start-up takes it from the command line or the
// defaults, and every screen draws in it.
extern ColourScheme colours;
// colours = the defaults for the current video mode.
void defaultColours();

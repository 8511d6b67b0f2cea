#include "platform/colours.h"

#include "platform/console.h"

ColourScheme colours;

void defaultColours() { colours = defaultColourScheme(); }

ColourScheme defaultColourScheme() {
    const int mode = videoMode();
    if ((mode >= 0 && mode <= 3) || mode == 64) return {0x1F, 0x4F, 0x71, 0x70};
    return {0x0F, 0x70, 0x70, 0x70};
}

uint8_t alertAttr() {
    const int mode = videoMode();
    return mode >= 4 && mode <= 7 ? 0x07 : 0x4F;
}

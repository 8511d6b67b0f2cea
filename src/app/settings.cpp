#include "app/settings.h"

#include "platform/console.h"

Settings settings;

uint8_t alertAttr() {
    const int mode = videoMode();
    return mode >= 4 && mode <= 7 ? 0x07 : 0x4F;
}

void defaultColours() {
    const int mode = videoMode();
    const bool colour = (mode >= 0 && mode <= 3) || mode == 64;
    settings.listAttr = colour ? 0x1F : 0x0F;
    settings.cursorAttr = colour ? 0x4F : 0x70;
    settings.hotKeyAttr = colour ? 0x71 : 0x70;
    settings.barAttr = 0x70;
}

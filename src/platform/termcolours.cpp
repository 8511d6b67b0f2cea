#include "platform/termcolours.h"

namespace {

constexpr int kPcToCurses[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The monochrome adapter's meanings: grey on black normal, black on grey
// reverse, foreground 1 underlined, bit 3 bright. Dark grey on black, the
// boxes' shadow, is dim rather than bright: bright is what the list rows
// are, and a shadow over them would not show.
CursesLook monochromeLook(uint8_t attr) {
    const int fg = attr & 7;
    const int bg = (attr >> 4) & 7;
    CursesLook look{};
    look.dim = (attr & 0x7F) == 0x08;
    look.bold = (attr & 8) != 0 && !look.dim;
    look.blink = (attr & 0x80) != 0;
    look.reverse = bg != 0;
    look.underline = bg == 0 && fg == 1;
    return look;
}

}  // namespace

int cursesColour(int pcColour) { return kPcToCurses[pcColour & 7] | (pcColour & 8); }

CursesLook cursesLook(uint8_t attr, int colours, int pairs) {
    if (colours < 8 || pairs < 64) return monochromeLook(attr);
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 7;
    CursesLook look{};
    look.blink = (attr & 0x80) != 0;
    look.bg = cursesColour(bg);
    if (colours >= 16 && pairs > 128) {
        look.fg = cursesColour(fg);
        look.pair = 1 + fg * 8 + bg;
        return look;
    }
    look.fg = cursesColour(fg & 7);
    look.bold = (fg & 8) != 0;
    const int index = (fg & 7) * 8 + bg;
    if (pairs > 64) {
        look.pair = 1 + index;
        return look;
    }
    // Only 64 pairs, 0 among them: pair 0 is grey on black already, and
    // black on black takes the number grey on black would have had.
    constexpr int kGreyOnBlack = 7 * 8;
    look.pair = index == kGreyOnBlack ? 0 : index == 0 ? kGreyOnBlack : index;
    return look;
}

#include "dialogs/keyhelp.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "dialogs/boxes.h"
#include "mouse/mouse.h"
#include "platform/console.h"

namespace {

// CP437 text: \x18 \x19 the arrows up and down, \x1A \x1B right and left.
const char* const kKeyLines[] = {
    "\x18 \x19 PgUp PgDn Home End  move the highlight",
    "letters, digits         find the next member starting so",
    "Tab                     find the next match of what was typed",
    "Space                   mark or unmark, and move on",
    "+  \x1A                    mark, and move on",
    "-  \x1B                    unmark, and move on",
    "Ctrl-\x1A  Ctrl-\x1B           mark all, unmark all",
    "F6  Alt-K               the Mark menu",
    "Enter                   view the highlighted member",
    "F7  Alt-R               run it (.EXE .COM .BAT, in DOSBox)",
    "F10 Alt-X               extract marked, highlighted or all",
    "F2  Alt-D  Del          delete the marked or highlighted",
    "Ins                     add files to the archive (LHA a)",
    "F8  Alt-P               print the list",
    "F9  Alt-C  Alt-H        last column: directory or CRC",
    "Esc                     leave",
    "Mouse: click a row to highlight it, again to mark it;",
    "right button: view; the key line and the scroll bar;",
    "the wheel moves the highlight.",
};

constexpr int kLeft = 9, kRight = 72;
constexpr int kLineCount = static_cast<int>(std::size(kKeyLines));

}  // namespace

void showKeys() {
    // Below the key line, as high as the screen allows.
    const int top = 2;
    const int bottom = std::min(top + kLineCount + 3, screenRows() - 1);
    Box box(kLeft, top, kRight, bottom, true);
    openBox(box);
    for (int i = 0; i < kLineCount && i + 2 <= bottom - top - 1; ++i) {
        gotoXY(3, i + 2);
        putGlyphs(kKeyLines[i], static_cast<int>(std::strlen(kKeyLines[i])));
    }
    mouseShow();
    waitKeyOrClick();
    closeBox(box);
}

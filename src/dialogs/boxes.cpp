#include "dialogs/boxes.h"

#include <algorithm>
#include <cstring>

#include "mouse/screens.h"
#include "mouse/mouse.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/textcodec.h"
#include "platform/utf8.h"

DialogState dialogs;

namespace {

// Blocks until the terminal has something new, unless an event is already
// queued for the next read of the mouse.
void waitForEvent() {
    if (!eventWaiting()) waitForInput(-1);
}

bool anyButtonDown() {
    uint16_t buttons, x, y;
    mouseRead(buttons, x, y);
    return buttons != 0;
}

}  // namespace

BoxColours boxColours() { return {colours.hotKeyAttr, colours.barAttr, alertAttr()}; }

void drawBox(int left, int top, int right, int bottom, bool shadow) {
    Box(left, top, right, bottom, shadow).draw(boxColours());
}

void openBox(Box& box) {
    mouseHide();
    box.open(boxColours());
}

void closeBox(Box& box) {
    mouseHide();
    box.close();
    mouseShow();
}

// The texts are UTF-8: a member's name in them is decoded already.
void showError(const char* text, const char* detail) {
    const std::u32string shown = utf8Text(text);
    const std::u32string why = detail ? utf8Text(detail) : std::u32string();
    // Sized from the text, so a text longer than any in use still has its
    // cells saved whole.
    Box box = messageBox(std::max(displayWidth(shown), displayWidth(why)));
    openBox(box);
    gotoXY(4, 2);
    putCodePoints(shown);
    if (detail) {
        gotoXY(4, 3);
        putCodePoints(why);
    }
    mouseShow();
    waitKeyOrClick();
    closeBox(box);
}

void showError(const char* text) { showError(text, nullptr); }

void waitKeyOrClick() {
    if (mouse.mousePresent) {
        // A button still held from an earlier click must not end the wait.
        // Held means down at the last read: a press still queued is a new
        // click, for the wait below. A key queued ahead of the release ends
        // this part: it would end the wait below anyway, and the release
        // cannot be seen before it.
        uint16_t buttons, x, y;
        mousePeek(buttons, x, y);
        if (buttons != 0)
            while (anyButtonDown() && !keyWaiting()) waitForEvent();
    }
    mouseShow();
    if (!mouse.mousePresent) {
        nextKey(MouseScreen::None);
        return;
    }
    for (;;) {
        // A resize that the reads take aside is laid out before the key
        // after it is taken: on a terminal too small, that key is the
        // notice's, not this box's.
        if (layOutDialogsForResize()) continue;
        // The held button is still down only when a key ended the wait for
        // its release: that key ends this wait too.
        if (keyWaiting() && mouse.lastButtons != 0) {
            if (layOutDialogsForResize()) continue;
            readKey();
            return;
        }
        if (anyButtonDown()) {
            // This press is spent on the box: the next screen's poll must
            // not take it for a click of its own.
            clicksTaken();
            return;
        }
        if (keyWaiting()) {
            if (layOutDialogsForResize()) continue;
            readKey();
            return;
        }
        if (!layOutDialogsForResize()) waitForEvent();
    }
}

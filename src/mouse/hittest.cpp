// Clicks turned into KeyCodes, screen by screen. A caller asks with the id of
// the screen it shows and gets 0 (read the waiting key) or what the click
// stands for.
#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "mouse/reports.h"
#include "platform/console.h"
#include "platform/input.h"
#include "platform/keyboard.h"

HitTestState hits;

void hitTestReset() {
    mouseReset();
    hits = HitTestState{};
}

void mouseAfterChild() {
    mouseDriverAfterChild();
    hits.mouseHeld = false;
}

namespace {

uint8_t scrollBarHit(ListView& view, ScrollBar::Part part) {
    if (part == ScrollBar::Part::Thumb) dragThumb(view);
    return keyForPart(part);
}

uint8_t barOrKeyLineHit(ListView& view, int column, int row) {
    const ScrollBar::Part part = view.scrollBar().partAt(column, row);
    if (part != ScrollBar::Part::None) return scrollBarHit(view, part);
    if (row == 1) return keyLineKeyAt(column);
    return 0;
}

bool onListRow(int column, int row) {
    return row >= 2 && row <= screenRows() - 1 && column >= 1 && column < screenCols();
}

// A press on another row moves the highlight there at once; the button then
// acts where it comes up, so a press dragged onto the scroll bar or the key
// line is a click there.
uint8_t listRowHit(ListView& view, int row) {
    const int32_t listRow = view.rowAtScreenRow(row);
    if (listRow == view.currentRow())
        return hits.mouseButtons == 1 ? Key::LeftClickOnCursor : Key::Enter;
    if (listRow <= view.lastRow()) view.highlightOnPage(listRow);
    while (hits.mouseButtons != 0)
        if (!awaitReport()) return 0;
    return barOrKeyLineHit(view, pollColumn(), pollRow());
}

uint8_t listScreenHit(ListView& view) {
    const int column = pollColumn(), row = pollRow();
    if (onListRow(column, row)) return listRowHit(view, row);
    return barOrKeyLineHit(view, column, row);
}

uint8_t hitTest(uint8_t screen, ListView* list) {
    if (screen == MouseScreen::List) return list ? listScreenHit(*list) : 0;
    // The boxes stand on the PC screen, centred on a wider one.
    return screenBox(screen).keyAt(pollColumn() - screenOrigin(), pollRow());
}

// The wheel moves the highlight on the list screen, a notch a row; elsewhere
// it is dropped.
uint8_t wheelKey(uint8_t screen) {
    if (mouse.wheelNotches == 0) return 0;
    if (screen != MouseScreen::List) {
        mouse.wheelNotches = 0;
        return 0;
    }
    if (mouse.wheelNotches < 0) {
        ++mouse.wheelNotches;
        return Key::Up;
    }
    --mouse.wheelNotches;
    return Key::Down;
}

// Gets the state to look at next: a press or notches another reader took
// come first, as they came before anything still queued. False when a key
// is waiting; `fresh` tells whether anything new was taken.
bool nextState(bool& fresh) {
    fresh = true;
    if (unseenPress() || mouse.wheelNotches != 0) {
        adoptLastState();
        return true;
    }
    if (keyWaiting()) return false;
    fresh = takeReport();
    return true;
}

}  // namespace

// A resize lays the list screen out again, so the list screen's wait ends
// for it, and so does a dialog's where the program lays the screen out
// under its boxes; elsewhere it waits until the dialog closes.
static bool resizeEndsWait(uint8_t screen) {
    return input.resizePending && (screen == MouseScreen::List || dialogsFollowResizes());
}

void clicksTaken() { hits.pressesSeen = mouse.presses; }

uint8_t pollMouse(uint8_t screen, ListView* list) {
    if (!mouse.mousePresent) return 0;
    // The bar stands in the screen's last column, under a dialog too.
    checkHold(hits.mouseHeld, list ? list->scrollBar().column() : screenCols());
    for (;;) {
        bool fresh;
        if (resizeEndsWait(screen) || !nextState(fresh)) return 0;
        uint8_t result = wheelKey(screen);
        if (result == 0 && hits.mouseButtons != 0) result = hitTest(screen, list);
        clicksTaken();
        if (result != 0) return result;
        hits.mouseHeld = false;
        if (!fresh && !eventWaiting() && !resizeEndsWait(screen)) waitForInput(-1);
    }
}

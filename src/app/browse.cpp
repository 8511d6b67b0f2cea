// The list screen's event loop.
#include "app/browse.h"

#include "app/settings.h"
#include "catalogue/entries.h"
#include "dialogs/quicksearch.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "operations/operations.h"
#include "platform/console.h"
#include "platform/input.h"
#include "platform/keyboard.h"

namespace {

// A resize seen while the list screen waits for a key: the page is laid out
// for the new height around the highlight (a height from the command line
// stays as given).
void layOutAgain(int rows) {
    if (settings.rowsFromArgs || rows == screenRows()) return;
    setScreenRows(rows);
    listScreen.pageRows = screenRows() - 3;
    int32_t top = listScreen.topIndex;
    if (catalogue.currentIndex - top > listScreen.pageRows) top = catalogue.currentIndex - listScreen.pageRows;
    const int32_t lastTop = catalogue.lastIndex - listScreen.pageRows;
    if (top > lastTop) top = lastTop;
    if (top > catalogue.currentIndex) top = catalogue.currentIndex;
    listScreen.topIndex = top < 0 ? 0 : top;
    listScreen.thumbRow = 3;
    drawScreen();
}

void handleResize() {
    int rows;
    if (takeResize(rows)) layOutAgain(rows);
}

// Waits for a key, laying the screen out again for every resize on the way.
uint8_t nextKey() {
    for (;;) {
        handleResize();
        if (keyWaiting()) return readKey();
        if (eventWaiting() && peekEvent().kind == EventKind::Mouse) {
            applyMouseEvent();  // no mouse set up: reports are not ours to act on
            continue;
        }
        if (!input.resizePending) waitForInput(-1);
    }
}

}  // namespace

void browseLoop() {
    mouse.mousePresent = initMouse() != 0;
    for (;;) {
        uint8_t key = 0;
        handleResize();
        if (mouse.mousePresent) {
            key = pollMouse(MouseScreen::List);
            // Nothing for a key and no key waiting: the wait ended for a resize.
            if (key == 0 && !keyWaiting()) continue;
        }
        if (key == 0) key = nextKey();
        if (inSearchStartSet(key)) quickSearch(key);
        if (!dispatchKey(key) || archiveGone) return;
    }
}

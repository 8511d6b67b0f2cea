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

// The list screen's wait lays the screen out again for every resize on the
// way, one left pending by a dialog first of all.
class ListWait final : public ScreenWait {
public:
    ListWait() : ScreenWait(MouseScreen::List) {}
    uint8_t pointerKey() override {
        handleResize();
        return ScreenWait::pointerKey();
    }
    bool followsResizes() const override { return true; }
    bool layOutForResize() override {
        int rows;
        if (!takeResize(rows)) return false;
        layOutAgain(rows);
        return true;
    }
};

}  // namespace

void browseLoop() {
    mouse.mousePresent = initMouse() != 0;
    ListWait wait;
    for (;;) {
        const uint8_t key = nextKey(wait);
        if (inSearchStartSet(key)) quickSearch(key);
        if (!dispatchKey(key) || archiveGone) return;
    }
}

// The list screen's event loop.
#include "app/browse.h"

#include <algorithm>
#include <cstdio>

#include "app/session.h"
#include "catalogue/entries.h"
#include "dialogs/quicksearch.h"
#include "mouse/screens.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "operations/operations.h"
#include "platform/box.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/input.h"
#include "platform/keyboard.h"

namespace {

// The session the loop browses: the dialogs' resize hook is a plain function
// and reaches its settings and list view through this, set while browseLoop
// runs.
Session* browsed = nullptr;

bool rowsFromArgs() { return browsed && browsed->settings.rowsFromArgs; }

// A resize seen while the list screen waits for a key: the page is laid out
// for the new height around the highlight (a height from the command line
// stays as given).
// A change of width lays the rows out for it, whatever the height does.
void layOutAgain(ListView& view, int rows) {
    const int columns = std::clamp(input.terminalColumns, kScreenCols, kMaxCols);
    const bool widthChanged = columns != screenCols();
    if (widthChanged) {
        setScreenCols(columns);
        view.fitWidth();
    }
    if (rowsFromArgs() || rows == screenRows()) {
        if (widthChanged) view.drawScreen();
        return;
    }
    setScreenRows(rows);
    view.layOut();
    if (view.shown().lastIndex() < 0) {
        // The archive went with its last member (a message box says so over
        // the screen): the key line and the path over no rows.
        WholeWidth whole;
        setWindow(1, 1, screenCols(), screenRows());
        textAttr(colours.listAttr);
        clearWindow();
        view.drawStatusBar();
        return;
    }
    view.drawScreen();
}

// The list screen and its dialogs need 80 columns and kDialogRows rows of
// the terminal (or the height the command line asked for, which is no less).
int rowsNeeded() { return std::max(kDialogRows, rowsFromArgs() ? screenRows() : 0); }

bool terminalFits() { return input.terminalColumns >= kScreenCols && input.terminalRows >= rowsNeeded(); }

void drawTooSmall() {
    char text[96];
    std::snprintf(text, sizeof text, "Terminal too small: needs at least %d x %d; it is %d x %d.", kScreenCols,
                  rowsNeeded(), input.terminalColumns, input.terminalRows);
    mouseHide();
    WholeWidth whole;
    setWindow(1, 1, screenCols(), screenRows());
    textAttr(0x07);
    clearWindow();
    gotoXY(1, 1);
    putText(text);
}

// A resize to a terminal too small shows the notice at once, not only when
// the next key is read.
void resizeTo(ListView& view, int rows) {
    layOutAgain(view, rows);
    if (!terminalFits()) drawTooSmall();
}

// Lays the screen out for a resize taken aside; false when none was pending.
bool handleResize(ListView& view) {
    int rows;
    if (!takeResize(rows)) return false;
    resizeTo(view, rows);
    return true;
}

// The notice's wait: the mouse only moves the pointer, keys other than Esc
// are passed over, and a resize that makes the terminal fit ends it.
class TooSmallWait final : public KeyWait {
public:
    explicit TooSmallWait(ListView& view) : view_(view) {}
    uint8_t pointerKey() override {
        while (eventWaiting() && peekEvent().kind == EventKind::Mouse) applyMouseEvent();
        return kNoKey;
    }
    bool followsResizes() const override { return true; }
    bool layOutForResize() override { return handleResize(view_); }
    bool resizeEndsWait() const override { return terminalFits(); }

private:
    ListView& view_;
};

// On a terminal too small for what it would draw, the list screen shows only
// the notice and takes no command but Esc until the terminal is resized:
// dialogs off the screen would still wait for keys the user cannot see the
// meaning of. False when Esc asked to leave.
bool waitUntilItFits(ListView& view) {
    if (terminalFits()) return true;
    drawTooSmall();
    TooSmallWait wait(view);
    while (!terminalFits())
        if (nextKey(wait) == Key::Esc) return false;
    view.drawScreen();
    mouseShow();
    return true;
}

// A resize while a dialog waits: the list screen under the dialog's boxes
// is laid out for the new size and the boxes come back over it. On a
// terminal too small for them only the notice shows, until it fits again;
// the keys typed meanwhile are passed over, as on the list screen.
bool layOutUnderDialogs() {
    int rows;
    if (!browsed || !takeResize(rows)) return false;
    ListView& view = browsed->view();
    layOutUnderBoxes([rows, &view] {
        layOutAgain(view, rows);
        if (terminalFits()) return;
        drawTooSmall();
        TooSmallWait wait(view);
        while (!terminalFits()) nextKey(wait);
        view.drawScreen();
    });
    return true;
}

// The list screen's wait lays the screen out again for every resize on the
// way, one left pending by a dialog first of all.
class ListWait final : public ScreenWait {
public:
    explicit ListWait(Session& session) : ScreenWait(MouseScreen::List), session_(session) {}
    uint8_t pointerKey() override {
        handleResize(session_.view());
        return ScreenWait::pointerKey();
    }
    bool followsResizes() const override { return true; }
    bool layOutForResize() override { return handleResize(session_.view()); }

protected:
    ListView* listShown() override { return &session_.view(); }

private:
    Session& session_;
};

// Sets `browsed` for as long as it lives.
class Browsing {
public:
    explicit Browsing(Session& session) : outer_(browsed) { browsed = &session; }
    ~Browsing() { browsed = outer_; }
    Browsing(const Browsing&) = delete;
    Browsing& operator=(const Browsing&) = delete;

private:
    Session* outer_;
};

}  // namespace

void browseLoop(Session& session) {
    Browsing browsing(session);
    mouse.mousePresent = initMouse() != 0;
    followResizesInDialogs(layOutUnderDialogs);
    ListWait wait(session);
    for (;;) {
        handleResize(session.view());
        if (!waitUntilItFits(session.view())) return;
        const uint8_t key = nextKey(wait);
        // The terminal shrank while the key was awaited: the key is not taken.
        if (!terminalFits()) {
            if (key == Key::Esc) return;
            continue;
        }
        const char32_t typed = typedCharacter();
        if (startsSearch(key, typed)) quickSearch(session.view(), key, typed);
        if (!dispatchKey(session, commandKey(key, typed))) {
            if (session.leaveNested()) continue;
            return;
        }
        if (session.archive().gone) return;
    }
}

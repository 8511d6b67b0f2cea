// A browser screen's side of the shared wait for a key: its clicks are what
// pollMouse makes of them on that screen.
#include "mouse/mouse.h"
#include "platform/input.h"

namespace {
bool (*dialogLayout)() = nullptr;
}  // namespace

void followResizesInDialogs(bool (*layOut)()) { dialogLayout = layOut; }

bool layOutDialogsForResize() { return dialogLayout && dialogLayout(); }

bool dialogsFollowResizes() { return dialogLayout != nullptr; }

bool ScreenWait::followsResizes() const { return dialogsFollowResizes(); }

bool ScreenWait::layOutForResize() { return layOutDialogsForResize(); }

uint8_t ScreenWait::pointerKey() {
    if (mouse.mousePresent) return pollMouse(screen, listShown());
    // No mouse set up: a report is not ours to act on.
    if (eventWaiting() && peekEvent().kind == EventKind::Mouse) applyMouseEvent();
    return 0;
}

uint8_t nextKey(uint8_t screen) {
    ScreenWait wait(screen);
    return nextKey(wait);
}

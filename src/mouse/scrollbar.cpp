// The scroll bar under a held button: auto-repeat on the arrows and the
// track, and the thumb dragged to a new place in the list.

#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "mouse/reports.h"
#include "platform/console.h"
#include "platform/scrollbar.h"
#include "platform/colours.h"

namespace {

constexpr int kHoldStepMs = 40;
constexpr int kStepsBeforeRepeat = 9;

// Held long enough, the button starts repeating; once it repeats, every
// poll costs one step.
void repeatOnBar(bool& held) {
    for (int step = 0; step < kStepsBeforeRepeat; ++step) {
        holdStep(kHoldStepMs);
        takeReport();
        if (hits.mouseButtons == 0) {
            held = false;
            return;
        }
        if (held) return;
    }
    takeReport();
    held = hits.mouseButtons != 0;
}

}  // namespace

// A press already looked at is still down: on the scroll bar it may repeat,
// anywhere else it is waited out, so that one press gives one action. A
// press nobody has looked at yet is a new click, left to the poll.
void checkHold(bool& held, int barColumn) {
    if (mouse.lastButtons == 0 || unseenPress()) {
        held = false;
        return;
    }
    for (;;) {
        const bool fresh = takeReport();
        if (hits.mouseButtons == 0) return;
        if (pollColumn() == barColumn) {
            repeatOnBar(held);
            return;
        }
        if (!fresh && !awaitInput()) return;
    }
}

void dragThumb(ListView& view) {
    if (!view.thumbDrags()) return;
    for (;;) {
        const bool fresh = takeReport();
        const int row = pollRow();
        if (row != view.scrollBar().thumbRow() && view.scrollBar().onTrack(row)) view.dragThumbTo(row);
        if (hits.mouseButtons == 0 || pollColumn() != view.scrollBar().column()) break;
        if (!fresh && !awaitInput()) break;
    }
    view.scrollToThumb();
}

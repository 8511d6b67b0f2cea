/*
 * Moves driver reports into `hits` and sleeps on terminal input between them; a report is tried
 * for before a waiting key can end the wait.
 */
#include "mouse/reports.h"

#include "platform/host.h"
#include "platform/input.h"
#include "platform/keyboard.h"

bool takeReport() {
    // The counter tells a new report even when buttons and position are unchanged.
    const uint32_t before = mouse.reports;
    mouseRead(hits.mouseButtons, hits.mouseX, hits.mouseY);
    return mouse.reports != before;
}

bool awaitInput() {
    if (keyWaiting()) return false;
    if (!eventWaiting()) waitForInput(-1);
    return true;
}

bool awaitReport() {
    for (;;) {
        if (takeReport()) return true;
        if (!awaitInput()) return false;
    }
}

void adoptLastState() { mousePeek(hits.mouseButtons, hits.mouseX, hits.mouseY); }

// A press already released by the last state does not count.
bool unseenPress() { return mouse.presses != hits.pressesSeen && mouse.lastButtons != 0; }

void holdStep(int ms) {
    // The deadline is fixed once, so input that cuts a wait short does not lengthen the total.
    const uint64_t end = host.monotonicMs() + static_cast<uint64_t>(ms);
    for (;;) {
        const uint64_t now = host.monotonicMs();
        if (now >= end) return;
        const int left = static_cast<int>(end - now);
        // With input already queued there is nothing to wait for but time.
        if (eventWaiting())
            pauseMs(left);
        else
            waitForInput(left);
    }
}

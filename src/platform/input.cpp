#include "platform/input.h"

#include <cstring>

#include "platform/terminal.h"

InputState input;
PointerDriver pointer;

void inputReset() {
    std::memset(&input, 0, sizeof input);
    std::memset(&pointer, 0, sizeof pointer);
}

static InputEvent& slot(int offset) { return input.queue[(input.head + offset) % kInputQueueSize]; }

static void dropAt(int offset) {
    for (int i = offset; i > 0; --i) slot(i) = slot(i - 1);
    input.head = (input.head + 1) % kInputQueueSize;
    --input.count;
}

void pushEvent(const InputEvent& event) {
    if (input.count == kInputQueueSize) {
        // A flood of motion reports must not push out a key or a click.
        int victim = 0;
        while (victim < input.count && !(slot(victim).kind == EventKind::Mouse &&
                                         slot(victim).action == MouseAction::Motion))
            ++victim;
        if (victim == input.count) {
            if (event.kind == EventKind::Mouse && event.action == MouseAction::Motion) return;
            victim = 0;
        }
        dropAt(victim);
    }
    slot(input.count++) = event;
}

bool eventWaiting() { return input.count > 0; }

const InputEvent& peekEvent() { return slot(0); }

void popEvent() {
    if (input.count == 0) return;
    input.head = (input.head + 1) % kInputQueueSize;
    --input.count;
}

bool waitForInput(int timeoutMs) {
    terminal.present();
    return terminal.fetchInput(timeoutMs);
}

void setTerminalSize(int rows, int columns) {
    input.terminalRows = rows;
    input.terminalColumns = columns;
}

bool takeResize(int& rows) {
    if (!input.resizePending) return false;
    input.resizePending = false;
    rows = input.resizeRows;
    return true;
}

static void applyPointerEvent(const InputEvent& event) {
    pointer.x = (event.column - 1) * 8;
    pointer.y = (event.row - 1) * 8;
    switch (event.action) {
    case MouseAction::Press:
        pointer.buttons |= event.button;
        break;
    case MouseAction::Release:
        pointer.buttons &= static_cast<uint8_t>(~event.button);
        break;
    case MouseAction::Motion:
        // Motion reports carry the buttons held, which mends a lost release.
        pointer.buttons = event.heldButtons;
        break;
    case MouseAction::WheelUp:
        --pointer.wheel;
        break;
    case MouseAction::WheelDown:
        ++pointer.wheel;
        break;
    }
}

// Resizes are no keys: they are set aside for the list screen as they pass.
void takeResizes() {
    while (input.count > 0 && slot(0).kind == EventKind::Resize) {
        input.resizePending = true;
        input.resizeRows = slot(0).rows;
        setTerminalSize(slot(0).rows, slot(0).columns);
        popEvent();
    }
}

bool applyMouseEvent() {
    takeResizes();
    if (input.count == 0 || slot(0).kind != EventKind::Mouse) return false;
    applyPointerEvent(slot(0));
    popEvent();
    return true;
}

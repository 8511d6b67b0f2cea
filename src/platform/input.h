#pragma once
// One ordered queue of input events: keys, mouse reports and resizes arrive
// on one byte stream and are decoded in order, so a key and a click are never
// reordered or lost. The terminal side (terminal.h) fills the queue.
#include <cstdint>

enum class EventKind : uint8_t { Key, Mouse, Resize };

// A mouse report as the terminal sends it (SGR encoding): which button
// changed, whether it went down or up, or motion with the buttons held.
enum class MouseAction : uint8_t { Press, Release, Motion, WheelUp, WheelDown };

struct InputEvent {
    EventKind kind;
    uint8_t key;           // Key: the KeyCode
    char32_t character;    // Key: the character typed (a code point), 0 for a key that is none
    MouseAction action;    // Mouse
    uint8_t button;        // Mouse: mask bit of the button (1 left, 2 right, 4 middle); 0 for motion
    uint8_t heldButtons;   // Mouse, Motion: the buttons the report says are down
    uint16_t column, row;  // Mouse: 1-based cell
    uint16_t rows;         // Resize: the terminal's new height
    uint16_t columns;      // Resize: and its new width
};

constexpr int kInputQueueSize = 256;

struct InputState {
    InputEvent queue[kInputQueueSize];  // ring buffer
    int head;
    int count;
    bool resizePending;  // a resize was taken off the queue and not yet handled
    int resizeRows;
    // The terminal's size as last reported, which the console may not fill
    // (a height from the command line) or may not fit in (a narrow window).
    int terminalRows, terminalColumns;
};

// The one input queue the terminal fills, read by every wait for a key.
extern InputState input;

void inputReset();
// Appends an event; when the queue is full the oldest mouse motion is the one
// dropped (the terminal reader takes no more bytes than there is room for, so
// keys are not pushed out).
void pushEvent(const InputEvent& event);
bool eventWaiting();
const InputEvent& peekEvent();  // only when eventWaiting()
void popEvent();
// Waits up to timeoutMs (negative: forever) for at least one more event from
// the terminal. Presents the console first. False on time-out.
bool waitForInput(int timeoutMs);

// Resize events are taken out of the queue by the key readers (they are not
// keys) and remembered here for the list screen to lay itself out again.
bool takeResize(int& rows);
// The terminal's size: set by the presenter at start, then by each resize.
void setTerminalSize(int rows, int columns);
// Takes the resize events at the front of the queue aside.
void takeResizes();

// The mouse "driver" the terminal's reports stand in for: the buttons held
// and the position in units of 8 per cell, as a PC mouse driver keeps them.
struct PointerDriver {
    uint8_t buttons;  // bit 0 left, bit 1 right, bit 2 middle
    int x, y;         // (column - 1) * 8, (row - 1) * 8
    int wheel;        // notches not yet taken: negative up, positive down
};
// The one driver state the terminal's reports update, for every reader.
extern PointerDriver pointer;
// Applies the next queued mouse event to `pointer` when it comes before the
// next key in the queue. False when there is none to apply.
bool applyMouseEvent();

#include "platform/keyboard.h"

#include "platform/input.h"
#include "platform/textcodec.h"

// Mouse events ahead of the next key are applied on the way, so the driver
// state stays in step with the keys.
static void skipToKey() {
    while (applyMouseEvent()) {
    }
}

// True only when the very next event is a key: a click queued before it must
// still be seen by the mouse reader first.
bool keyWaiting() {
    takeResizes();
    if (!eventWaiting() && !waitForInput(0)) return false;
    takeResizes();
    return eventWaiting() && peekEvent().kind == EventKind::Key;
}

static char32_t lastCharacter = 0;

char32_t typedCharacter() { return lastCharacter; }
void forgetTypedCharacter() { lastCharacter = 0; }

uint8_t readKey() {
    for (;;) {
        skipToKey();
        if (eventWaiting() && peekEvent().kind == EventKind::Key) {
            const uint8_t key = peekEvent().key;
            lastCharacter = peekEvent().character;
            popEvent();
            return key;
        }
        waitForInput(-1);
    }
}

char32_t printableCharacter(uint8_t key, char32_t typed) {
    const char32_t c = typed ? typed : key < 0x80 ? key : 0;
    return isControlCharacter(c) ? 0 : c;
}

uint8_t commandKey(uint8_t key, char32_t typed) { return typed >= 0x80 ? Key::OtherCharacter : key; }

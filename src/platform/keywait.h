#pragma once
// The wait for the next key that every screen shares, the browser's and the
// viewer's: the mouse first where the screen takes it, else a key, blocking
// on the terminal (never spinning) until something comes. A screen says what
// the mouse and a resize mean to it.
#include <cstdint>

class KeyWait {
public:
    // The key a click or a wheel notch stands for, taken from the input
    // queued ahead of the next key; 0 when none came before it.
    virtual uint8_t pointerKey() = 0;
    // A screen that follows resizes lays itself out again for one while it
    // waits; one that does not leaves it pending and waits for the key alone.
    virtual bool followsResizes() const { return false; }
    // Lays the screen out for the resize taken aside, if one is; false when
    // none was pending.
    virtual bool layOutForResize() { return false; }
    // A screen whose wait is for a resize (the terminal-too-small notice)
    // ends it after the layout that gives what it waited for: nextKey then
    // gives kNoKey.
    virtual bool resizeEndsWait() const { return false; }

protected:
    ~KeyWait() = default;
};

constexpr uint8_t kNoKey = 0;

// The next key on `screen`, or what its mouse made of a click. A screen that
// follows resizes is laid out for one before the key behind it is read.
uint8_t nextKey(KeyWait& screen);

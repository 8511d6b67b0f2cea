#include "platform/keywait.h"

#include "platform/input.h"
#include "platform/keyboard.h"

uint8_t nextKey(KeyWait& screen) {
    for (;;) {
        if (const uint8_t key = screen.pointerKey()) {
            forgetTypedCharacter();
            return key;
        }
        if (!screen.followsResizes()) return readKey();
        if (keyWaiting()) {
            screen.layOutForResize();
            return readKey();
        }
        if (screen.layOutForResize()) {
            if (screen.resizeEndsWait()) return kNoKey;
        } else if (!eventWaiting()) {
            waitForInput(-1);
        }
    }
}

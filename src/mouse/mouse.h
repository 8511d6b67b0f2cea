#pragma once
// The mouse hit-testing of the browser's screens: clicks become the keys of
// the screen they land on, buttons held repeat, the thumb follows a drag.
#include <cstdint>

#include "mouse/screens.h"  // the screen ids
#include "platform/keywait.h"
#include "platform/mousedriver.h"

class ListView;

// The hit-test's own state.
struct HitTestState {
    uint16_t mouseButtons;
    bool mouseHeld;
    uint16_t mouseX, mouseY;  // position of the last poll, 8 units a cell
    uint32_t pressesSeen;     // presses the hit-test has looked at
};

// Kept between polls by the hit-test, like the driver it stands on; reached
// only from this folder.
extern HitTestState hits;

// The driver and the hit-test as a new run of the program finds them.
void hitTestReset();
// After a child program: no button is down, none held.
void mouseAfterChild();

// `list` is the list view a click on the list screen lands on; the other
// screens need none.
uint8_t pollMouse(uint8_t screen, ListView* list = nullptr);

// A browser screen waiting for a key: its clicks through pollMouse when the
// mouse is set up; without, mouse reports are passed over.
class ScreenWait : public KeyWait {
public:
    explicit ScreenWait(uint8_t screen) : screen(screen) {}
    uint8_t pointerKey() override;
    // A dialog follows resizes through the layout the program set.
    bool followsResizes() const override;
    bool layOutForResize() override;

protected:
    // The list view under the pointer on the list screen; none elsewhere.
    virtual ListView* listShown() { return nullptr; }
    uint8_t screen;
};

// What a resize does while a dialog waits: the program lays the screen
// under the open boxes out for the new size (false when no resize was
// pending). Until it is set, a resize waits for the dialogs to close.
void followResizesInDialogs(bool (*layOut)());
// The dialogs' layout for a resize taken aside; false when none was pending.
bool layOutDialogsForResize();
bool dialogsFollowResizes();

// The next key on `screen`, or what a click there stands for.
uint8_t nextKey(uint8_t screen);
// Every press read so far has been acted on: the next poll does not take
// one of them for a new click (a dialog that a click closed says so).
void clicksTaken();
// `barColumn`: where a held press repeats on the scroll bar.
void checkHold(bool& held, int barColumn);
void dragThumb(ListView& view);

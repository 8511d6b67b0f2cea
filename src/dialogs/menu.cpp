#include "dialogs/menu.h"

#include <cstring>

#include "dialogs/boxes.h"
#include "mouse/screens.h"
#include "mouse/mouse.h"
#include "platform/asciicase.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/colours.h"

const char* const menuItems[7] = {
    " Mark       +, \xC4\xC4\x10  ",
    " Unmark     -, \x11\xC4\xC4  ",
    " mark All   Ctrl\xC4\xC4\x10 ",
    " unmark aLl Ctrl\x11\xC4\xC4 ",
    " Marked files     ",
    " Highlighted file ",
    " All files        ",
};

namespace {

constexpr uint8_t kCancelled = 'z';

// Position of the key in the hot-key string, or -1.
int hotKeyPosition(const char* hotKeys, uint8_t key) {
    const uint8_t wanted = asciiUpper(key);
    for (int p = 0; hotKeys[p]; ++p)
        if (static_cast<uint8_t>(hotKeys[p]) == wanted) return p;
    return -1;
}

struct Menu {
    const char* const* items;
    int count;
    int selection;
};

void unselect(const Menu& menu) {
    textAttr(colours.barAttr);
    drawMenuItem(menu.selection, menu.items);
}

// The selection after a navigation key; other keys leave it.
void navigate(Menu& menu, uint8_t key) {
    const int last = menu.count - 1;
    switch (key) {
    case Key::Home:
    case Key::PgUp:
        if (menu.selection != 0) {
            unselect(menu);
            menu.selection = 0;
        }
        break;
    case Key::Up:
        unselect(menu);
        menu.selection = menu.selection == 0 ? last : menu.selection - 1;
        break;
    case Key::Down:
        unselect(menu);
        menu.selection = menu.selection == last ? 0 : menu.selection + 1;
        break;
    case Key::End:
    case Key::PgDn:
        if (menu.selection != last) {
            unselect(menu);
            menu.selection = last;
        }
        break;
    default:
        break;
    }
}

// A click on an item is that item's hot key. The hit-test answers with the
// item's screen row; a row that names no position of the hot-key string is
// no choice, and the wait goes on.
class MenuWait final : public ScreenWait {
public:
    MenuWait(uint8_t screen, int top, int count, const char* hotKeys)
        : ScreenWait(screen), top(top), count(count), hotKeys(hotKeys),
          hotKeyCount(static_cast<int>(std::strlen(hotKeys))) {}

    uint8_t pointerKey() override {
        for (;;) {
            const uint8_t clicked = ScreenWait::pointerKey();
            if (clicked == 0 || clicked == Key::Esc) return clicked;
            const int item = clicked - top;
            if (item >= 0 && item < count && item < hotKeyCount) return static_cast<uint8_t>(hotKeys[item]);
        }
    }

private:
    int top, count;
    const char* hotKeys;
    int hotKeyCount;
};

}  // namespace

void drawMenuItem(int index, const char* const* items) {
    gotoXY(1, index + 1);
    putText(items[index]);
}

uint8_t pickMenu(int left, int top, int right, int bottom, const char* hotKeys, int count, uint8_t mouseScreen,
                 const char* const* items) {
    Box box = menuBox({left, top, right, bottom, count});
    openBox(box);
    textAttr(colours.barAttr);
    for (int i = 0; i < count; ++i) drawMenuItem(i, items);
    mouseShow();
    Menu menu{items, count, 0};
    textAttr(colours.listAttr);
    drawMenuItem(0, items);
    MenuWait wait(mouseScreen, top, count, hotKeys);
    bool cancelled = false;
    for (;;) {
        uint8_t key = nextKey(wait);
        const int position = hotKeyPosition(hotKeys, key);
        if (position >= 0) {
            menu.selection = position;
            key = Key::Enter;
        }
        navigate(menu, key);
        if (menu.selection < count) {
            textAttr(colours.listAttr);
            drawMenuItem(menu.selection, items);
        }
        if (key == Key::Enter) break;
        if (key == Key::Esc) {
            cancelled = true;
            break;
        }
    }
    closeBox(box);
    return cancelled ? kCancelled : static_cast<uint8_t>(hotKeys[menu.selection]);
}

uint8_t extractScopeMenu() {
    const MenuPlace& place = kExtractMenuPlace;
    return pickMenu(place.left, place.top, place.right, place.bottom, "MHA", place.count, MouseScreen::ExtractMenu,
                    &menuItems[4]);
}

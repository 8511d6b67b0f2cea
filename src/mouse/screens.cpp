#include "mouse/screens.h"

#include <algorithm>

#include "platform/keyboard.h"

namespace {

// The OK and Cancel buttons of the extract and delete boxes, with nine
// blanks between them, from (x, y) of the interior.
void addOkCancel(Box& box, int x, int y) {
    box.addButton(x, y, "[    Enter for OK    ]", Key::Enter);
    box.addButton(x + 31, y, "[  Escape to CANCEL  ]", Key::Esc);
}

}  // namespace

Box menuBox(const MenuPlace& place) {
    Box box(place.left, place.top, place.right, place.bottom, true);
    for (int i = 0; i < place.count; ++i) {
        const int row = place.top + 1 + i;
        box.buttons.push_back({place.left + 1, row, place.right - 1, row, static_cast<uint8_t>(row - 1), nullptr});
    }
    box.elsewhereKey = Key::Esc;
    box.elsewhereFrom = place.top + 1;
    return box;
}

Box deleteConfirmBox() {
    Box box(13, 7, 77, 13, true);
    addOkCancel(box, 6, 4);
    return box;
}

Box extractDialogBox() {
    Box box(13, 5, 77, 13, true);
    addOkCancel(box, 6, 5);
    box.addButton(15, 7, "[Tab To Add Command Line Arguments]", Key::Tab);
    return box;
}

Box argumentsBox() { return Box(22, 13, 58, 17, true); }

Box patternBox() { return Box(13, 7, 77, 11, true); }

Box keyHelpBox() {
    Box box;
    box.elsewhereKey = Key::Esc;
    return box;
}

Box quickSearchBox() {
    Box box(44, 1, 80, 9, false);
    box.addButton(2, 5, "[ Press Non Alpha Key To Cancel ]", Key::Esc);
    box.addButton(2, 7, "[ Press TAB Key For Next Match  ]", Key::Tab);
    box.elsewhereKey = Key::Esc;
    return box;
}

// Any key or click closes it; the button's key is what a click means. A
// text shorter than 22 columns gets the box of one that long, the narrowest
// that holds the button.
Box messageBox(int textLength) {
    textLength = std::max(textLength, 22);
    Box box((72 - textLength) / 2, 5, (textLength + 88) / 2, 11, true);
    box.addButton((textLength - 20) / 2, 4, "[ Press Any Key To Continue ]", Key::Enter);
    return box;
}

namespace {

struct ScreenBox {
    uint8_t screen;
    Box (*make)();
};

constexpr ScreenBox kScreenBoxes[] = {
    {MouseScreen::ExtractMenu, [] { return menuBox(kExtractMenuPlace); }},
    {MouseScreen::MarkMenu, [] { return menuBox(kMarkMenuPlace); }},
    {MouseScreen::SortMenu, [] { return menuBox(kSortMenuPlace); }},
    {MouseScreen::DeleteConfirm, deleteConfirmBox},
    {MouseScreen::ExtractDialog, extractDialogBox},
    {MouseScreen::QuickSearch, quickSearchBox},
    {MouseScreen::KeyHelp, keyHelpBox},
    {MouseScreen::Details, keyHelpBox},
};

}  // namespace

Box screenBox(uint8_t screen) {
    for (const ScreenBox& entry : kScreenBoxes)
        if (entry.screen == screen) return entry.make();
    return Box();
}

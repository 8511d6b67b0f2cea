#pragma once
// The browser's screens by id, and the box each dialog screen shows: one
// value draws the box and answers its clicks, so the mouse finds a button
// exactly where the dialog drew it.
#include <cstdint>

#include "platform/box.h"

namespace MouseScreen {
constexpr uint8_t None = 0, KeyHelp = 1, Details = 2, ExtractMenu = 10, MarkMenu = 16, SortMenu = 17, DeleteConfirm = 102, List = 104,
                  ExtractDialog = 105, QuickSearch = 126;
}

// A pick menu's frame and the number of its items, one a row inside it.
struct MenuPlace {
    int left, top, right, bottom, count;
};
constexpr MenuPlace kExtractMenuPlace{58, 2, 77, 6, 3};
constexpr MenuPlace kMarkMenuPlace{23, 2, 46, 7, 4};
constexpr MenuPlace kSortMenuPlace{31, 2, 50, 10, 7};

// A menu's items are buttons its owner draws; a click on one gives the
// item's 0-based screen row. Below the top frame, a click on no item
// cancels.
Box menuBox(const MenuPlace& place);
Box deleteConfirmBox();
Box extractDialogBox();
Box argumentsBox();
// "Mark files matching:" and the pattern's field.
Box patternBox();
// The rows the dialogs need: the arguments box reaches row 17, its shadow
// row 18. The list screen is not shown on fewer.
constexpr int kDialogRows = 18;
// Any click closes the key help, and a member's details.
Box keyHelpBox();
// Any click but Tab's cancels the search.
Box quickSearchBox();
// The message box, sized from the length of its text.
Box messageBox(int textLength);

// The box that answers the clicks on `screen`; a box with no buttons, which
// answers none, for a screen without one.
Box screenBox(uint8_t screen);

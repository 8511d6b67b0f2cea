#pragma once
#include <cstdint>

// The seven item texts: the Mark menu's four, then the extract scope's three.
extern const char* const menuItems[7];

// Returns the hot-key character of the chosen item (or the extra hot key
// pressed), or 'z' when cancelled. `hotKeys` is NUL-terminated; its codes are
// compared as unsigned bytes.
uint8_t pickMenu(int left, int top, int right, int bottom, const char* hotKeys, int count, uint8_t mouseScreen,
                 const char* const* items);
void drawMenuItem(int index, const char* const* items);
// The extract-scope menu of the browse loop: 'M', 'H', 'A' or 'z'.
uint8_t extractScopeMenu();

#pragma once
#include <cstdint>

// The list screen's event loop; returns after Esc.
void browseLoop();
// One key through the key map (the loop's step 4); false for Esc.
bool dispatchKey(uint8_t key);

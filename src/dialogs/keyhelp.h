#pragma once
// The keys of the list screen and the mouse, in a box that any key or
// click closes (F1).

void showKeys();

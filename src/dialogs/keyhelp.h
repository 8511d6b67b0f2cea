#pragma once
// The keys of the list screen and the mouse, in a box that scrolls where the
// screen is short and that any other key or a click closes (F1).
#include "platform/helpbox.h"

extern const HelpText kBrowserHelp;

void showKeys();

#pragma once
// The browser's boxes on the platform's box value, the save areas of the
// archive operations, and the message box.
#include <cstdint>
#include <string>

#include "platform/box.h"
#include "platform/console.h"

struct DialogState {
    std::string pathBuf;  // scratch path of the archive operations
};

// The archive operations' scratch path, kept as the DOS design kept it: the
// Add box's field edits it in place and Extract leaves its directory there.
extern DialogState dialogs;

// The frame in hotKeyAttr, the interior in barAttr, buttons in alertAttr.
BoxColours boxColours();
void drawBox(int left, int top, int right, int bottom, bool shadow);
// The pointer hidden, the cells under the box saved, the box drawn; the
// caller shows the pointer once it has filled the box in.
void openBox(Box& box);
// The closing step every dialog shares: pointer hidden, full-screen window,
// the cells under the box written back, pointer shown.
void closeBox(Box& box);
void showError(const char* text);
// The message box with a second line saying why.
void showError(const char* text, const char* detail);
void waitKeyOrClick();

#pragma once
// Framed boxes with shadows, the save areas under them, and the message box.
#include <cstdint>

#include "platform/console.h"

constexpr int kPathBufSize = 4096;

struct DialogState {
    char pathBuf[kPathBufSize];                    // scratch path of the archive operations
    uint8_t screenSave[kScreenCols * kMaxRows * 2];  // the whole screen, or the big dialogs
    uint8_t innerSave[600];                        // the arguments box over the extract dialog
};

extern DialogState dialogs;

// Bytes needed to save a box with its shadow margin (drawn or not).
int saveAreaSize(int left, int top, int right, int bottom, bool shadow);
void drawBox(int left, int top, int right, int bottom, bool shadow);
void openBox(uint8_t* save, int left, int top, int right, int bottom, bool shadow);
// The closing step every dialog shares: pointer hidden, full-screen window,
// the save rectangle of the box written back, pointer shown.
void closeBox(const uint8_t* save, int left, int top, int right, int bottom, bool shadow);
void showError(const char* text);
// The message box with a second line saying why.
void showError(const char* text, const char* detail);
// The OK and Cancel buttons of the extract and delete dialogs, with the gap
// between them, from (x, y) of the box interior.
void drawOkCancel(int x, int y);
void waitKeyOrClick();

#pragma once
#include <cstdint>

struct EditorState {
    int fieldColumn, fieldRow, cursorColumn;  // window-relative
    bool insertMode;                          // survives from one edit to the next
};

extern EditorState editor;

// Edits `buffer` in place; returns the terminator KeyCode that ended the edit.
uint8_t editLine(char* buffer, int width, uint8_t mouseScreen, const char* terminators);
void drawField(const char* buffer, int width);
void redrawField(const char* buffer);
void deleteCharAt(int position, char* buffer);

#pragma once
// Framed boxes over the viewer's screen: the frame in hotKeyAttr, the
// interior in barAttr, a shadow of attribute 0x08; the cells under a box and
// its shadow are saved when it opens and written back when it closes.
#include <string>

#include "platform/box.h"

// The frame in hotKeyAttr, the interior in barAttr, buttons in alertAttr.
BoxColours viewerBoxColours();

// The platform's box, always with its shadow.
struct OpenBox : Box {};

// Saves what the box will cover, draws it, and makes its interior the
// console window, cleared in barAttr.
void openBox(OpenBox& box, int left, int top, int right, int bottom);
// Back to the full-screen window, the saved cells written back.
void closeBox(OpenBox& box);

// A one-line message in a box with the "press any key" button; returns
// after a key (which is read and dropped).
void showMessage(const std::string& text);

// Asks for a text (UTF-8) in a one-line field, preset with `text`; the
// first character typed replaces the preset. True on Enter (with `text` as
// edited), false on Esc (with `text` unchanged).
bool askText(const char* prompt, std::string& text);

constexpr int kFieldWidth = 44;  // columns the search field holds, a wide character two

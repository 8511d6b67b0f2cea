#pragma once
// A framed box on the PC screen as one value: its rectangle, the buttons in
// it with the key a click on each gives, and, while it is open, the cells it
// covers. The box that is drawn is the box that answers a click, so what the
// screen shows and what the mouse finds there cannot drift apart. The
// browser's dialogs and menus and the viewer's boxes are all of this kind.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/console.h"

// A rectangle of screen cells and the key a click on it stands for. A
// button with a label is drawn by the box, the label at its top left cell in
// the button attribute; one without (a menu item) is drawn by its owner.
struct BoxButton {
    int left, top, right, bottom;
    uint8_t key;
    const char* label;
};

struct BoxColours {
    uint8_t frame, interior, button;
};

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool shadow = false;
    std::vector<BoxButton> buttons;
    // A click on no button gives `elsewhereKey` on row `elsewhereFrom` and
    // below, nothing above it.
    uint8_t elsewhereKey = 0;
    int elsewhereFrom = 1;
    std::vector<Cell> saved;  // while open: the cells under the box and its shadow margin
    BoxColours colours{};     // while open: what it was drawn in
    // A box whose place or contents depend on the screen's size says how to
    // draw it after a resize: `fit` moves it for the screen (it is off the
    // screen then), `drawContents` fills the interior drawn anew. Without
    // them the box comes back where it was, as it was.
    std::function<void(Box&)> fit;
    std::function<void()> drawContents;

    Box() = default;
    Box(int left, int top, int right, int bottom, bool shadow);
    Box(const Box&) = default;
    Box& operator=(const Box&) = default;
    // A box that goes out of scope open is no longer one of the open boxes.
    ~Box();

    // A labelled button on one row at (x, y) of the interior, window-relative
    // as gotoXY takes it once the box is drawn.
    void addButton(int x, int y, const char* label, uint8_t key);
    // The key a click on screen cell (column, row) stands for, or 0.
    uint8_t keyAt(int column, int row) const;

    // The frame, the shadow (none in the 40-column modes and mode 2), the
    // interior cleared as the console window with the cursor on its first
    // cell, and the labelled buttons. The box stands where its rectangle
    // says whatever window was in use before.
    void draw(const BoxColours& colours) const;
    // Saves the cells the box and its shadow margin cover, then draws it.
    void open(const BoxColours& colours);
    // Back to the full-screen window, the saved cells written back.
    void close();
};

// A resize under open boxes: each box is taken off the screen, the last
// opened first, its cells given back and its face kept; `layOut` lays the
// screen out for the new size; then the boxes go back on in the order they
// were opened, each over the cells now under it, its shadow cast on them
// anew. The console window, the cursor and the attribute are kept, so a
// dialog goes on where it was.
void layOutUnderBoxes(const std::function<void()>& layOut);
// Boxes open now.
int openBoxCount();

// Cells needed to save a box with its shadow margin (drawn or not).
int saveAreaSize(int left, int top, int right, int bottom, bool shadow);

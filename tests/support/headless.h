#pragma once
// The headless terminal: nothing is presented, input comes from a script of
// events. Tests drive the real code with it and compare console cells.
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/console.h"

#include "platform/input.h"

struct HeadlessState {
    std::deque<InputEvent> script;
    int presents;        // how often the console was presented
    int suspends, resumes;  // outermost hand-overs of the terminal
    int handOvers;          // their nesting depth now
    int stops;              // Ctrl-Z stops asked for
    std::string plainText;  // what was written on the plain terminal, kPlainClear where it was cleared
    bool mouseReporting;
    bool hasMouse;       // what the terminal claims
    int readsPastEnd;    // waits after the script ran out (each answered with Esc)
    // What each presentation carried: the scrolls recorded and the number of
    // rows with changed cells, for tests of what reaches the terminal.
    std::vector<ScrollOp> scrolls;
    std::vector<int> changedRows;
    // When set, the screen's text each time the code takes a scripted event:
    // what a dialog showed while it waited, after it has closed.
    bool recordScreens;
    std::vector<std::string> screensAtWaits;
};

extern HeadlessState headless;

// What the plain terminal's text records for a clear of its screen.
constexpr const char* kPlainClear = "<clear>";

// Resets console (rows, video mode), input, the key decoder and the
// headless state, and installs the headless terminal.
void useHeadlessTerminal(int rows = 25, int mode = 3);

void scriptKey(uint8_t key);
void scriptKeys(std::initializer_list<uint8_t> keys);
void scriptText(const std::string& text);  // one key per byte
// Bytes as the terminal sends them, through the key decoder: UTF-8
// characters come with their code points.
void scriptTyped(const std::string& utf8);
InputEvent mouseEvent(MouseAction action, uint8_t button, int column, int row, uint8_t held = 0);
void scriptMouse(MouseAction action, uint8_t button, int column, int row, uint8_t held = 0);
void scriptClick(int column, int row, uint8_t button = 1);  // press and release
void scriptResize(int rows, int columns = 80);

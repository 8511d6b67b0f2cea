#include "support/headless.h"

#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "platform/keydecoder.h"
#include "platform/terminal.h"
#include "support/screendump.h"

HeadlessState headless;

namespace {

void present() {
    ++headless.presents;
    headless.scrolls.insert(headless.scrolls.end(), console.scrolls, console.scrolls + console.scrollCount);
    int changed = 0;
    for (int y = 0; y < console.bufferRows; ++y) changed += console.dirty[y].lo <= console.dirty[y].hi;
    headless.changedRows.push_back(changed);
    clearDirty();
}

// One scripted event per wait, as a user types them. When the script has run
// out, a blocking wait gets Esc, so that every loop under test ends; a test
// that keeps asking after that is stuck, and is stopped.
bool fetch(int timeoutMs) {
    if (!headless.script.empty()) {
        if (headless.recordScreens) headless.screensAtWaits.push_back(screenText(1, screenRows()));
        pushEvent(headless.script.front());
        headless.script.pop_front();
        return true;
    }
    if (timeoutMs == 0) return false;
    if (++headless.readsPastEnd > 200) {
        std::fprintf(stderr, "headless terminal: the code under test keeps waiting after the script ended\n");
        std::abort();
    }
    InputEvent esc{};
    esc.kind = EventKind::Key;
    esc.key = 27;
    pushEvent(esc);
    return true;
}

// Hand-overs nest as on the real terminal: only the outermost pair counts.
void suspend() {
    if (headless.handOvers++ == 0) ++headless.suspends;
}
void resume() {
    if (headless.handOvers == 0 || --headless.handOvers > 0) return;
    ++headless.resumes;
    markAllDirty();
}
void setMouseReporting(bool on) { headless.mouseReporting = on; }
bool hasMouse() { return headless.hasMouse; }
void showPlain(const char* text) { headless.plainText += text; }
// The program is not stopped, only the stop counted; the terminal's return
// repaints the whole screen as on the real one.
void stopForShell() {
    ++headless.stops;
    suspend();
    resume();
}
void clearPlain() {
    if (headless.handOvers > 0) headless.plainText += kPlainClear;
}

}  // namespace

void useHeadlessTerminal(int rows, int mode) {
    consoleReset(rows, mode);
    inputReset();
    setTerminalSize(rows, 80);
    keyDecoderReset();
    headless = HeadlessState{};
    terminal = {present, fetch, suspend, resume, setMouseReporting, hasMouse, showPlain, clearPlain, stopForShell};
}

// A printable ASCII key is that character, as the key decoder gives it.
void scriptKey(uint8_t key) {
    InputEvent event{};
    event.kind = EventKind::Key;
    event.key = key;
    event.character = key >= 0x20 && key < 0x7F ? key : 0;
    headless.script.push_back(event);
}

void scriptTyped(const std::string& utf8) {
    decodeBytes(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), true);
    while (eventWaiting()) {
        headless.script.push_back(peekEvent());
        popEvent();
    }
}

void scriptKeys(std::initializer_list<uint8_t> keys) {
    for (uint8_t key : keys) scriptKey(key);
}

void scriptText(const std::string& text) {
    for (unsigned char c : text) scriptKey(c);
}

InputEvent mouseEvent(MouseAction action, uint8_t button, int column, int row, uint8_t held) {
    InputEvent event{};
    event.kind = EventKind::Mouse;
    event.action = action;
    event.button = button;
    event.heldButtons = held;
    event.column = static_cast<uint16_t>(column);
    event.row = static_cast<uint16_t>(row);
    return event;
}

void scriptMouse(MouseAction action, uint8_t button, int column, int row, uint8_t held) {
    headless.script.push_back(mouseEvent(action, button, column, row, held));
}

void scriptClick(int column, int row, uint8_t button) {
    scriptMouse(MouseAction::Press, button, column, row, button);
    scriptMouse(MouseAction::Release, button, column, row, 0);
}

void scriptResize(int rows, int columns) {
    InputEvent event{};
    event.kind = EventKind::Resize;
    event.rows = static_cast<uint16_t>(rows);
    event.columns = static_cast<uint16_t>(columns);
    headless.script.push_back(event);
}

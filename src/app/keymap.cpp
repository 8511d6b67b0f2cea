// The key map of the list screen: one table from KeyCode to action.
#include <cstdint>

#include "app/browse.h"
#include "catalogue/entries.h"
#include "dialogs/keyhelp.h"
#include "dialogs/menu.h"
#include "listscreen/listscreen.h"
#include "operations/marking.h"
#include "operations/operations.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace {

void repaint() { drawScreen(); }

void pageChanged() {
    drawPage();
    placeThumb();
}

void firstEntry() {
    if (listScreen.currentIndex == 0) return;
    listScreen.currentIndex = listScreen.topIndex = 0;
    pageChanged();
}

void lastEntry() {
    if (listScreen.currentIndex == catalogue.lastIndex()) return;
    listScreen.currentIndex = catalogue.lastIndex();
    const int32_t top = catalogue.lastIndex() - listScreen.pageRows;
    listScreen.topIndex = top < 0 ? 0 : top;
    pageChanged();
}

// The page step is pageRows, one less than the rows shown, so the last row
// of the old page is the first row of the new one; the highlight keeps its
// screen row.
void pageUp() {
    if (listScreen.topIndex <= 0) return;
    int32_t top = listScreen.topIndex - listScreen.pageRows;
    if (top < 0) top = 0;
    listScreen.currentIndex -= listScreen.topIndex - top;
    listScreen.topIndex = top;
    pageChanged();
}

void pageDown() {
    if (listScreen.topIndex + listScreen.pageRows >= catalogue.lastIndex()) return;
    int32_t top = listScreen.topIndex + listScreen.pageRows;
    if (listScreen.topIndex + 2 * listScreen.pageRows > catalogue.lastIndex())
        top = catalogue.lastIndex() - listScreen.pageRows;
    listScreen.currentIndex += top - listScreen.topIndex;
    listScreen.topIndex = top;
    pageChanged();
}

void lineUp() {
    if (listScreen.currentIndex > 0) moveCursorTo(listScreen.currentIndex - 1);
}

void lineDown() {
    if (listScreen.currentIndex < catalogue.lastIndex()) moveCursorTo(listScreen.currentIndex + 1);
}

void toggleMark(bool advance) {
    seekEntry(listScreen.currentIndex);
    if (isMarked(catalogue.currentEntry()))
        unmarkCurrent(advance);
    else
        markCurrent(advance);
}

void showDirectories() {
    if (!listScreen.showCrc) return;
    listScreen.showCrc = false;
    repaint();
}

void showCrcs() {
    if (listScreen.showCrc) return;
    listScreen.showCrc = true;
    repaint();
}

void flipLastColumn() {
    listScreen.showCrc = !listScreen.showCrc;
    repaint();
}

void extractMenu() {
    const uint8_t scope = extractScopeMenu();
    if (scope != 'z') extractFiles(scope);
}

struct KeyAction {
    uint8_t key;
    void (*action)();
};

constexpr KeyAction kKeyMap[] = {
    {Key::Enter, [] { viewOrRun(ViewRunMode::View); }},
    {Key::Space, [] { toggleMark(true); }},
    {'+', [] { markCurrent(true); }},
    {'-', [] { unmarkCurrent(true); }},
    {Key::LeftClickOnCursor, [] { toggleMark(false); }},
    {Key::AltR, [] { viewOrRun(ViewRunMode::Run); }},
    {Key::AltP, printList},
    {Key::AltD, deleteFiles},
    {Key::AltH, showDirectories},
    {Key::AltK, markMenu},
    {Key::AltX, extractMenu},
    {Key::AltC, showCrcs},
    {Key::F1, showKeys},
    {Key::F2, deleteFiles},
    {Key::Ins, addFiles},
    {Key::Del, deleteFiles},
    {Key::F6, markMenu},
    {Key::F7, [] { viewOrRun(ViewRunMode::Run); }},
    {Key::F8, printList},
    {Key::F9, flipLastColumn},
    {Key::F10, extractMenu},
    {Key::Home, firstEntry},
    {Key::Up, lineUp},
    {Key::PgUp, pageUp},
    {Key::Left, [] { unmarkCurrent(true); }},
    {Key::Right, [] { markCurrent(true); }},
    {Key::End, lastEntry},
    {Key::Down, lineDown},
    {Key::PgDn, pageDown},
    {Key::CtrlLeft, unmarkAll},
    {Key::CtrlRight, markAll},
    {Key::CtrlZ, [] { terminal.stopForShell(); }},
};

}  // namespace

bool dispatchKey(uint8_t key) {
    if (key == Key::Esc) return false;
    for (const KeyAction& entry : kKeyMap)
        if (entry.key == key) {
            entry.action();
            break;
        }
    return true;
}

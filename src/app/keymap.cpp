// The key map of the list screen: one table from KeyCode to action.
#include <cstdint>

#include "app/browse.h"
#include "catalogue/entries.h"
#include "dialogs/keyhelp.h"
#include "dialogs/memberdetails.h"
#include "dialogs/menu.h"
#include "listscreen/listscreen.h"
#include "operations/marking.h"
#include "operations/operations.h"
#include "operations/runpaths.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace {

void repaint() { drawScreen(); }

void toggleMark(bool advance) {
    if (listView.rowMarked(listView.currentRow()))
        unmarkCurrent(advance);
    else
        markCurrent(advance);
}

void showDirectories() {
    if (listView.showLastColumn(LastColumn::Directory)) repaint();
}

void showCrcs() {
    if (listView.showLastColumn(LastColumn::Crc)) repaint();
}

void flipLastColumn() {
    listView.showLastColumn(listView.showsCrc() ? LastColumn::Directory : LastColumn::Crc);
    repaint();
}

void memberDetailsBox() {
    if (listView.current() >= 0) showMemberDetails(runPaths.archivePath.c_str(), catalogue[listView.current()]);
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
    {'*', markMatching},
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
    {Key::F3, memberDetailsBox},
    {Key::F6, markMenu},
    {Key::F7, [] { viewOrRun(ViewRunMode::Run); }},
    {Key::F8, printList},
    {Key::F9, flipLastColumn},
    {Key::F10, extractMenu},
    {Key::Home, [] { listView.page(PageMove::First); }},
    {Key::Up, [] { listView.page(PageMove::LineUp); }},
    {Key::PgUp, [] { listView.page(PageMove::PageUp); }},
    {Key::Left, [] { unmarkCurrent(true); }},
    {Key::Right, [] { markCurrent(true); }},
    {Key::End, [] { listView.page(PageMove::Last); }},
    {Key::Down, [] { listView.page(PageMove::LineDown); }},
    {Key::PgDn, [] { listView.page(PageMove::PageDown); }},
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

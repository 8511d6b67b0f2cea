// The key map of the list screen: one table from KeyCode to action.
#include <cstdint>

#include "app/browse.h"
#include "app/session.h"
#include "catalogue/entries.h"
#include "dialogs/keyhelp.h"
#include "dialogs/memberdetails.h"
#include "dialogs/menu.h"
#include "listscreen/listscreen.h"
#include "operations/listorder.h"
#include "operations/marking.h"
#include "operations/openarchive.h"
#include "operations/operations.h"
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

void memberDetailsBox(OpenArchive& archive) {
    if (const ArchiveEntry* entry = currentEntry(archive))
        showMemberDetails(archive.path.c_str(), *entry, archive.catalogue.nameEncoding());
}

void extractMenu(OpenArchive& archive) {
    const uint8_t scope = extractScopeMenu();
    if (scope != 'z') extractFiles(archive, scope);
}

struct KeyAction {
    uint8_t key;
    void (*action)(Session&);
};

// The archive on show, and its catalogue, for the actions on them.
OpenArchive& shown(Session& session) { return session.archive(); }
Catalogue& entries(Session& session) { return session.archive().catalogue; }

constexpr KeyAction kKeyMap[] = {
    // Enter goes into a directory's row, and views a member (or opens one
    // that is itself an archive).
    {Key::Enter, [](Session& s) {
         if (!enterFolderRow()) s.enterMember();
     }},
    {Key::Backspace, [](Session&) { folderUp(); }},
    {Key::Space, [](Session&) { toggleMark(true); }},
    {'+', [](Session&) { markCurrent(true); }},
    {'-', [](Session&) { unmarkCurrent(true); }},
    {'*', [](Session& s) { markMatching(entries(s)); }},
    {'/', [](Session&) { filterList(); }},
    {Key::AltS, [](Session&) { sortMenu(); }},
    {Key::AltT, [](Session&) { toggleFolders(); }},
    {Key::LeftClickOnCursor, [](Session&) { toggleMark(false); }},
    {Key::AltR, [](Session& s) { viewOrRun(shown(s), ViewRunMode::Run); }},
    {Key::AltP, [](Session& s) { printList(shown(s)); }},
    {Key::AltD, [](Session& s) { deleteFiles(shown(s)); }},
    {Key::AltH, [](Session&) { showDirectories(); }},
    {Key::AltK, [](Session& s) { markMenu(entries(s)); }},
    {Key::AltX, [](Session& s) { extractMenu(shown(s)); }},
    {Key::AltC, [](Session&) { showCrcs(); }},
    {Key::F1, [](Session&) { showKeys(); }},
    {Key::F2, [](Session& s) { deleteFiles(shown(s)); }},
    {Key::Ins, [](Session& s) { addFiles(shown(s)); }},
    {Key::Del, [](Session& s) { deleteFiles(shown(s)); }},
    {Key::F3, [](Session& s) { memberDetailsBox(shown(s)); }},
    {Key::F6, [](Session& s) { markMenu(entries(s)); }},
    {Key::F7, [](Session& s) { viewOrRun(shown(s), ViewRunMode::Run); }},
    {Key::F8, [](Session& s) { printList(shown(s)); }},
    {Key::F9, [](Session&) { flipLastColumn(); }},
    {Key::F10, [](Session& s) { extractMenu(shown(s)); }},
    {Key::Home, [](Session&) { listView.page(PageMove::First); }},
    {Key::Up, [](Session&) { listView.page(PageMove::LineUp); }},
    {Key::PgUp, [](Session&) { listView.page(PageMove::PageUp); }},
    {Key::Left, [](Session&) { unmarkCurrent(true); }},
    {Key::Right, [](Session&) { markCurrent(true); }},
    {Key::End, [](Session&) { listView.page(PageMove::Last); }},
    {Key::Down, [](Session&) { listView.page(PageMove::LineDown); }},
    {Key::PgDn, [](Session&) { listView.page(PageMove::PageDown); }},
    {Key::CtrlLeft, [](Session& s) { unmarkAll(entries(s)); }},
    {Key::CtrlRight, [](Session& s) { markAll(entries(s)); }},
    {Key::CtrlZ, [](Session&) { terminal.stopForShell(); }},
};

}  // namespace

bool dispatchKey(Session& session, uint8_t key) {
    if (key == Key::Esc) return false;
    for (const KeyAction& entry : kKeyMap)
        if (entry.key == key) {
            entry.action(session);
            break;
        }
    return true;
}

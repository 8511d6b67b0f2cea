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

void toggleMark(ListView& view, bool advance) {
    if (view.rowMarked(view.currentRow()))
        unmarkCurrent(view, advance);
    else
        markCurrent(view, advance);
}

void showDirectories(ListView& view) {
    if (view.showLastColumn(LastColumn::Directory)) view.drawScreen();
}

void showCrcs(ListView& view) {
    if (view.showLastColumn(LastColumn::Crc)) view.drawScreen();
}

void flipLastColumn(ListView& view) {
    view.showLastColumn(view.showsCrc() ? LastColumn::Directory : LastColumn::Crc);
    view.drawScreen();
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

// The archive on show, and its list view, for the actions on them.
OpenArchive& shown(Session& session) { return session.archive(); }
ListView& view(Session& session) { return session.view(); }

constexpr KeyAction kKeyMap[] = {
    // Enter goes into a directory's row, and views a member (or opens one
    // that is itself an archive).
    {Key::Enter, [](Session& s) {
         if (!enterFolderRow(view(s))) s.enterMember();
     }},
    {Key::Backspace, [](Session& s) { folderUp(view(s)); }},
    {Key::Space, [](Session& s) { toggleMark(view(s), true); }},
    {'+', [](Session& s) { markCurrent(view(s), true); }},
    {'-', [](Session& s) { unmarkCurrent(view(s), true); }},
    {'*', [](Session& s) { markMatching(view(s)); }},
    {'/', [](Session& s) { filterList(view(s)); }},
    {Key::AltS, [](Session& s) { sortMenu(view(s)); }},
    {Key::AltT, [](Session& s) { toggleFolders(view(s)); }},
    {Key::LeftClickOnCursor, [](Session& s) { toggleMark(view(s), false); }},
    {Key::AltR, [](Session& s) { viewOrRun(shown(s), ViewRunMode::Run); }},
    {Key::AltP, [](Session& s) { printList(shown(s)); }},
    {Key::AltD, [](Session& s) { deleteFiles(shown(s)); }},
    {Key::AltH, [](Session& s) { showDirectories(view(s)); }},
    {Key::AltK, [](Session& s) { markMenu(view(s)); }},
    {Key::AltX, [](Session& s) { extractMenu(shown(s)); }},
    {Key::AltC, [](Session& s) { showCrcs(view(s)); }},
    {Key::F1, [](Session&) { showKeys(); }},
    {Key::F2, [](Session& s) { deleteFiles(shown(s)); }},
    {Key::Ins, [](Session& s) { addFiles(shown(s)); }},
    {Key::Del, [](Session& s) { deleteFiles(shown(s)); }},
    {Key::F3, [](Session& s) { memberDetailsBox(shown(s)); }},
    {Key::F6, [](Session& s) { markMenu(view(s)); }},
    {Key::F7, [](Session& s) { viewOrRun(shown(s), ViewRunMode::Run); }},
    {Key::F8, [](Session& s) { printList(shown(s)); }},
    {Key::F9, [](Session& s) { flipLastColumn(view(s)); }},
    {Key::F10, [](Session& s) { extractMenu(shown(s)); }},
    {Key::Home, [](Session& s) { view(s).page(PageMove::First); }},
    {Key::Up, [](Session& s) { view(s).page(PageMove::LineUp); }},
    {Key::PgUp, [](Session& s) { view(s).page(PageMove::PageUp); }},
    {Key::Left, [](Session& s) { unmarkCurrent(view(s), true); }},
    {Key::Right, [](Session& s) { markCurrent(view(s), true); }},
    {Key::End, [](Session& s) { view(s).page(PageMove::Last); }},
    {Key::Down, [](Session& s) { view(s).page(PageMove::LineDown); }},
    {Key::PgDn, [](Session& s) { view(s).page(PageMove::PageDown); }},
    {Key::CtrlLeft, [](Session& s) { unmarkAll(view(s)); }},
    {Key::CtrlRight, [](Session& s) { markAll(view(s)); }},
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

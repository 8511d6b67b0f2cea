#include "dialogs/keyhelp.h"

#include <iterator>

#include "dialogs/boxes.h"
#include "mouse/mouse.h"
#include "platform/helpbox.h"

namespace {

constexpr HelpLine kKeyLines[] = {
    {"\u2191 \u2193 PgUp PgDn Home End", "move the highlight"},
    {"letters, digits  Tab", "find a name starting so, the next match"},
    {"Space", "mark or unmark, and move on"},
    {"+  \u2192", "mark, and move on"},
    {"-  \u2190", "unmark, and move on"},
    {"Ctrl-\u2192  Ctrl-\u2190  *", "mark all, unmark all, those matching"},
    {"F6  Alt-K", "the Mark menu"},
    {"Enter", "view it; open an archive member inside"},
    {"F7  Alt-R", "run it (.EXE .COM .BAT, in DOSBox)"},
    {"F10 Alt-X", "extract the marked, the highlighted or all"},
    {"F2  Alt-D  Del", "delete the marked or the highlighted"},
    {"Ins", "add files to the archive (LHA a)"},
    {"F8  Alt-P", "print the list"},
    {"F9  Alt-C  Alt-H", "last column: directory or CRC"},
    {"Alt-S  /  Alt-T  Bksp", "sort, only matching, directories, go up"},
    {"F1  F3", "these keys, the member's details"},
    {"Esc", "leave, or back out of an archive inside"},
    {"Mouse: click", "a row to highlight it, again to mark it"},
    {"right button", "view the member clicked"},
    {"key line, scroll bar", "click a command, an arrow or the track"},
    {"wheel", "move the highlight"},
};

}  // namespace

const HelpText kBrowserHelp{"Keys", kKeyLines};

void showKeys() {
    ScreenWait wait(MouseScreen::KeyHelp);
    showHelp(kBrowserHelp, boxColours(), wait);
}

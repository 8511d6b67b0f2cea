#include "operations/marking.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "catalogue/entries.h"
#include "catalogue/entrypattern.h"
#include "catalogue/memberpattern.h"
#include "dialogs/boxes.h"
#include "dialogs/lineeditor.h"
#include "dialogs/menu.h"
#include "mouse/screens.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/colours.h"

namespace {

void setCurrentMark(ListView& view, uint8_t mark, bool advance) {
    view.markRow(view.currentRow(), mark == kMarkedChar);
    if (advance && view.currentRow() < view.lastRow())
        view.moveTo(view.currentRow() + 1);  // redraws the old row, new mark and all
    else
        redrawMarks(view);
}

// Marking all marks what is shown (a filter's matches, a level of the
// directory view); unmarking all clears every mark, so that no member out
// of sight stays marked for an operation on the marked.
void setAllMarks(ListView& view, uint8_t mark) {
    if (mark == kMarkedChar && !view.arrangement().isArchiveOrder()) {
        for (int32_t row = 0; row <= view.lastRow(); ++row) view.markRow(row, true);
    } else {
        for (ArchiveEntry& entry : view.shown()) entry.markChar = mark;
    }
    redrawMarks(view);
}

// The pattern typed last, offered again: marking by pattern is often done
// twice, with a second pattern or after unmarking.
PatternField markPattern;

void markAndAdvance(ListView& view) { markCurrent(view, true); }
void unmarkAndAdvance(ListView& view) { unmarkCurrent(view, true); }

struct MarkAction {
    uint8_t code;
    void (*act)(ListView&);
};

// Every way of choosing a Mark menu action: the item letters and the keys
// that stand for them.
constexpr MarkAction kMarkActions[] = {
    {'M', markAndAdvance}, {'+', markAndAdvance},   {Key::Right, markAndAdvance},
    {'U', unmarkAndAdvance}, {'-', unmarkAndAdvance}, {Key::Left, unmarkAndAdvance},
    {'A', markAll},        {Key::CtrlRight, markAll}, {'L', unmarkAll},
    {Key::CtrlLeft, unmarkAll},
};

}  // namespace

void markCurrent(ListView& view, bool advance) { setCurrentMark(view, kMarkedChar, advance); }
void unmarkCurrent(ListView& view, bool advance) { setCurrentMark(view, kUnmarkedChar, advance); }
void markAll(ListView& view) { setAllMarks(view, kMarkedChar); }
void unmarkAll(ListView& view) { setAllMarks(view, kUnmarkedChar); }

void redrawMarks(ListView& view) { view.drawMarks(); }

int32_t markMembersMatching(Catalogue& catalogue, std::string_view pattern) {
    std::vector<int32_t> all(static_cast<size_t>(catalogue.count()));
    for (int32_t i = 0; i < catalogue.count(); ++i) all[static_cast<size_t>(i)] = i;
    return markMembersMatching(catalogue, all, pattern);
}

int32_t markMembersMatching(Catalogue& catalogue, const std::vector<int32_t>& members, std::string_view pattern) {
    int32_t count = 0;
    for (int32_t index : members) {
        ArchiveEntry& entry = catalogue[index];
        if (entryMatches(entry, pattern, catalogue.nameEncoding())) {
            entry.markChar = kMarkedChar;
            ++count;
        }
    }
    return count;
}

std::optional<std::string> askPattern(const char* prompt, PatternField& field) {
    Box box = patternBox();
    openBox(box);
    gotoXY(3, 1);
    putText(prompt);
    gotoXY(3, 3);
    mouseShow();
    const uint8_t key = editLine(field.text, kPatternFieldWidth, MouseScreen::None, "\r\x1b");
    closeBox(box);
    hideCursor();
    if (key == Key::Esc) return std::nullopt;
    return normalizePattern(field.text);
}

void markMatching(ListView& view) {
    const std::string pattern = askPattern("Mark files matching:", markPattern).value_or(std::string());
    if (pattern.empty()) return;
    // Like Mark all, among what is shown: a filter's matches, a level of
    // the directory view with the members under its directories.
    const bool everyMember = view.arrangement().filter.empty() && !view.arrangement().folders;
    const int32_t count = markMembersMatching(view.shown(), view.membersShown(), pattern);
    redrawMarks(view);
    const std::string shown = fitToColumns(pattern, 40, "...");
    std::string text;
    if (count == 0) text = (everyMember ? "No member matches " : "No member shown matches ") + shown + ".";
    else text = "Marked " + std::to_string(count) + (count == 1 ? " member" : " members") + " matching " + shown + ".";
    showError(text.c_str());
}

void markMenu(ListView& view) {
    const char hotKeys[] = {'M', 'U', 'A', 'L',
                            static_cast<char>(Key::Right), static_cast<char>(Key::Left),
                            static_cast<char>(Key::CtrlRight), static_cast<char>(Key::CtrlLeft),
                            '+', '-', '\0'};
    const MenuPlace& place = kMarkMenuPlace;
    const uint8_t chosen = pickMenu(place.left, place.top, place.right, place.bottom, hotKeys, place.count,
                                    MouseScreen::MarkMenu, &menuItems[0]);
    for (const MarkAction& action : kMarkActions)
        if (action.code == chosen) {
            action.act(view);
            return;
        }
}

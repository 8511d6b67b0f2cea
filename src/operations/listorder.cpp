#include "operations/listorder.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "catalogue/entries.h"
#include "dialogs/menu.h"
#include "listscreen/listscreen.h"
#include "mouse/screens.h"
#include "operations/marking.h"

namespace {

// The menu's letters, in the order of SortKey.
constexpr char kSortLetters[] = "ANESDMR";
constexpr const char* kSortItems[] = {" Archive order", " Name", " Extension", " Size",
                                      " Date", " Method", " diRectory"};
static_assert(std::size(kSortItems) == std::size(kSortLetters) - 1);
constexpr size_t kSortItemColumns = 18;

// The items, the present order's with an arrow for its direction.
std::string sortItem(size_t key, const Arrangement& present) {
    std::string item = kSortItems[key];
    item.resize(kSortItemColumns - 2, ' ');
    const bool chosen = static_cast<size_t>(present.sortKey) == key;
    item += chosen ? (present.reversed ? '\x19' : '\x18') : ' ';
    item += ' ';
    return item;
}

// The rows in a new arrangement, the screen drawn anew: a shorter list
// leaves no rows of the old one below it.
void showArranged(ListView& view, const Arrangement& arrangement) {
    view.arrange(arrangement);
    view.drawScreen();
}

// The filter typed last, offered again.
PatternField filterPattern;

}  // namespace

void sortMenu(ListView& view) {
    const Arrangement& present = view.arrangement();
    std::string texts[std::size(kSortItems)];
    const char* items[std::size(kSortItems)];
    for (size_t key = 0; key < std::size(kSortItems); ++key) {
        texts[key] = sortItem(key, present);
        items[key] = texts[key].c_str();
    }
    const MenuPlace& place = kSortMenuPlace;
    const uint8_t chosen = pickMenu(place.left, place.top, place.right, place.bottom, kSortLetters, place.count,
                                    MouseScreen::SortMenu, items);
    const std::string letters = kSortLetters;
    const size_t at = letters.find(static_cast<char>(chosen));
    if (chosen == 'z' || at == std::string::npos) return;
    Arrangement next = present;
    const auto key = static_cast<SortKey>(at);
    next.reversed = key == present.sortKey ? !present.reversed : false;
    next.sortKey = key;
    showArranged(view, next);
}

void filterList(ListView& view) {
    const std::optional<std::string> pattern = askPattern("Show only:", filterPattern);
    if (!pattern || *pattern == view.arrangement().filter) return;
    Arrangement next = view.arrangement();
    next.filter = *pattern;
    showArranged(view, next);
}

void toggleFolders(ListView& view) {
    Arrangement next = view.arrangement();
    next.folders = !next.folders;
    int32_t member = view.current();
    if (const FolderRow* folder = view.folderAt(view.currentRow()); folder && !folder->members.empty())
        member = folder->members.front();
    // A directory's own entry is no file of its level: it stands as its
    // directory's row on the level above.
    std::string ownFolder;
    if (next.folders && member >= 0) {
        const ArchiveEntry& entry = view.shown()[member];
        next.folder = entry.dirPath;
        if (!entry.name[0] && entry.dirPath[0]) {
            ownFolder = entry.dirPath;
            next.folder = parentFolder(ownFolder, view.shown().nameEncoding());
        }
    } else if (next.folders) {
        next.folder.clear();
    }
    view.arrange(next);
    if (!ownFolder.empty() && view.rowOfFolder(ownFolder) >= 0)
        view.select(view.rowOfFolder(ownFolder));
    else if (member >= 0 && view.rowOf(member) >= 0)
        view.select(view.rowOf(member));
    view.drawScreen();
}

namespace {

// By value: a directory's row that names the level goes with the old rows.
void showLevel(ListView& view, std::string folder, const std::string& highlighted) {
    Arrangement next = view.arrangement();
    next.folder = std::move(folder);
    view.arrange(next);
    view.select(std::max(view.rowOfFolder(highlighted), int32_t{0}));
    view.drawScreen();
}

}  // namespace

bool enterFolderRow(ListView& view) {
    const FolderRow* folder = view.folderAt(view.currentRow());
    if (!folder) return false;
    if (folder->parent)
        folderUp(view);
    else
        showLevel(view, folder->path, std::string());
    return true;
}

void folderUp(ListView& view) {
    const Arrangement& present = view.arrangement();
    if (!present.folders || present.folder.empty()) return;
    const std::string left = present.folder;
    showLevel(view, parentFolder(left, view.shown().nameEncoding()), left);
}

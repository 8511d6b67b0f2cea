#include "listscreen/roworder.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <string_view>
#include <utility>

#include "catalogue/entries.h"
#include "catalogue/entrypattern.h"
#include "platform/asciicase.h"

RowOrder::RowOrder(std::vector<int32_t> rows, std::vector<FolderRow> folders)
    : archiveOrder_(false), rows_(std::move(rows)), folders_(std::move(folders)) {}

int32_t RowOrder::count() const {
    if (archiveOrder_) return all_ ? all_->count() : 0;
    return static_cast<int32_t>(rows_.size());
}

int32_t RowOrder::memberAt(int32_t row) const {
    if (row < 0 || row >= count()) return -1;
    return archiveOrder_ ? row : std::max(rows_[static_cast<size_t>(row)], int32_t{-1});
}

int32_t RowOrder::rowOf(int32_t index) const {
    if (index < 0) return -1;
    if (archiveOrder_) return index < count() ? index : -1;
    const auto at = std::find(rows_.begin(), rows_.end(), index);
    return at == rows_.end() ? -1 : static_cast<int32_t>(at - rows_.begin());
}

const FolderRow* RowOrder::folderAt(int32_t row) const {
    if (archiveOrder_ || row < 0 || row >= count() || rows_[static_cast<size_t>(row)] >= 0) return nullptr;
    return &folders_[static_cast<size_t>(-1 - rows_[static_cast<size_t>(row)])];
}

int32_t RowOrder::rowOfFolder(const std::string& path) const {
    for (size_t row = 0; row < rows_.size(); ++row)
        if (rows_[row] < 0 && !folders_[static_cast<size_t>(-1 - rows_[row])].parent &&
            folders_[static_cast<size_t>(-1 - rows_[row])].path == path)
            return static_cast<int32_t>(row);
    return -1;
}

namespace {

// The separators of a stored path ('\'-joined), where names in `encoding`
// have them: in Shift-JIS a 0x5C that ends a character is none. npos for none.
size_t firstSeparator(std::string_view path, TextEncoding encoding) {
    if (encoding != TextEncoding::ShiftJis) return path.find('\\');
    for (size_t at = 0; at < path.size(); at += shiftJisCharLength(path, at))
        if (path[at] == '\\') return at;
    return std::string_view::npos;
}

size_t lastSeparator(std::string_view path, TextEncoding encoding) {
    if (encoding != TextEncoding::ShiftJis) return path.rfind('\\');
    size_t last = std::string_view::npos;
    for (size_t at = 0; at < path.size(); at += shiftJisCharLength(path, at))
        if (path[at] == '\\') last = at;
    return last;
}

}  // namespace

std::string parentFolder(const std::string& folder, TextEncoding encoding) {
    const size_t sep = lastSeparator(folder, encoding);
    return sep == std::string::npos ? std::string() : folder.substr(0, sep);
}

const char* sortKeyName(SortKey key) {
    static constexpr const char* kNames[] = {"archive order", "name", "extension", "size", "date", "method", "directory"};
    return kNames[static_cast<size_t>(key)];
}

namespace {

unsigned char foldedByte(char c, bool trail) { return static_cast<unsigned char>(trail ? c : asciiUpper(c)); }

// Bytes compared as DOS compares names: ASCII letters without regard to
// case. In Shift-JIS the byte after a lead byte is part of its character,
// no letter, and is compared as it is; the texts are alike up to where they
// differ, so one walk tells where the characters of both start.
int compareFolded(const char* a, const char* b, bool shiftJis) {
    for (bool trail = false;; ++a, ++b) {
        const unsigned char x = foldedByte(*a, trail), y = foldedByte(*b, trail);
        if (x != y || x == 0) return int(x) - int(y);
        trail = !trail && shiftJis && isShiftJisLead(x);
    }
}

// The first eight bytes, folded as compareFolded folds them, as one
// number: most comparisons end there.
uint64_t foldedPrefix(const char* text, bool shiftJis) {
    uint64_t key = 0;
    bool ended = false, trail = false;
    for (int i = 0; i < 8; ++i) {
        ended = ended || !text[i];
        const unsigned char byte = ended ? 0 : foldedByte(text[i], trail);
        key = key << 8 | byte;
        trail = !trail && shiftJis && isShiftJisLead(byte);
    }
    return key;
}

const char* extensionOf(const char* name) {
    const char* dot = std::strrchr(name, '.');
    return dot ? dot + 1 : name + std::strlen(name);
}

// A member's sort key, made once: a number that decides most comparisons,
// then up to two texts compared whole where the numbers are equal.
struct SortEntry {
    uint64_t prefix;
    const char* text;
    const char* then;
    int32_t index;
};

// A directory's own entry has no name: it goes by its directory's, as a
// pattern matches it.
const char* sortName(const ArchiveEntry& entry, TextEncoding encoding) {
    if (entry.name[0]) return entry.name;
    const size_t sep = lastSeparator(entry.dirPath, encoding);
    return sep == std::string_view::npos ? entry.dirPath : entry.dirPath + sep + 1;
}

SortEntry sortEntry(const ArchiveEntry& entry, SortKey key, int32_t index, TextEncoding encoding) {
    const char* name = sortName(entry, encoding);
    const bool shiftJis = encoding == TextEncoding::ShiftJis;
    switch (key) {
        case SortKey::Archive: break;
        case SortKey::Name: return {foldedPrefix(name, shiftJis), name, nullptr, index};
        case SortKey::Extension: {
            const char* extension = extensionOf(name);
            return {foldedPrefix(extension, shiftJis), extension, name, index};
        }
        case SortKey::Size: return {entry.originalSize, nullptr, nullptr, index};
        case SortKey::Date: return {uint64_t{entry.date} << 16 | entry.time, nullptr, nullptr, index};
        case SortKey::Method: return {foldedPrefix(entry.method, false), entry.method, nullptr, index};
        case SortKey::Directory: return {foldedPrefix(entry.dirPath, shiftJis), entry.dirPath, entry.name, index};
    }
    return {static_cast<uint64_t>(index), nullptr, nullptr, index};
}

bool sortsBefore(const SortEntry& a, const SortEntry& b, bool shiftJis) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (a.text) {
        if (const int order = compareFolded(a.text, b.text, shiftJis)) return order < 0;
    }
    if (a.then) return compareFolded(a.then, b.then, shiftJis) < 0;
    return false;
}

// `members` (catalogue indices in archive order) in the arrangement's order.
void sortMembers(const Catalogue& catalogue, const Arrangement& arrangement, std::vector<int32_t>& members) {
    if (arrangement.sortKey == SortKey::Archive) {
        if (arrangement.reversed) std::reverse(members.begin(), members.end());
        return;
    }
    std::vector<SortEntry> keyed;
    keyed.reserve(members.size());
    const TextEncoding encoding = catalogue.nameEncoding();
    for (int32_t index : members) keyed.push_back(sortEntry(catalogue[index], arrangement.sortKey, index, encoding));
    const bool shiftJis = encoding == TextEncoding::ShiftJis;
    if (arrangement.reversed)
        std::stable_sort(keyed.begin(), keyed.end(),
                         [shiftJis](const SortEntry& a, const SortEntry& b) { return sortsBefore(b, a, shiftJis); });
    else
        std::stable_sort(keyed.begin(), keyed.end(),
                         [shiftJis](const SortEntry& a, const SortEntry& b) { return sortsBefore(a, b, shiftJis); });
    for (size_t i = 0; i < keyed.size(); ++i) members[i] = keyed[i].index;
}

std::vector<int32_t> shownMembers(const Catalogue& catalogue, const Arrangement& arrangement) {
    std::vector<int32_t> members;
    if (arrangement.filter.empty()) {
        members.resize(static_cast<size_t>(catalogue.count()));
        for (int32_t i = 0; i < catalogue.count(); ++i) members[static_cast<size_t>(i)] = i;
        return members;
    }
    for (int32_t i = 0; i < catalogue.count(); ++i)
        if (entryMatches(catalogue[i], arrangement.filter, catalogue.nameEncoding())) members.push_back(i);
    return members;
}

struct FoldedLess {
    bool shiftJis;
    bool operator()(const std::string& a, const std::string& b) const {
        if (const int order = compareFolded(a.c_str(), b.c_str(), shiftJis)) return order < 0;
        return a < b;
    }
};

// One level of the tree: ".." below the top, the directories under the
// level (each with every member under it), then the members in it. A
// directory's own entry belongs to its directory's row, not to the files.
RowOrder folderLevel(const Catalogue& catalogue, const Arrangement& arrangement, std::vector<int32_t> members) {
    const std::string& level = arrangement.folder;
    const TextEncoding encoding = catalogue.nameEncoding();
    std::map<std::string, FolderRow, FoldedLess> below(FoldedLess{encoding == TextEncoding::ShiftJis});
    std::vector<int32_t> files;
    FolderRow up{"..", parentFolder(level, encoding), true, {}};
    for (int32_t index : members) {
        const ArchiveEntry& entry = catalogue[index];
        const std::string_view dir = entry.dirPath;
        if (dir == level) {
            if (entry.name[0]) files.push_back(index);
            continue;
        }
        std::string_view rest = dir;
        if (!level.empty()) {
            if (dir.size() <= level.size() || dir.substr(0, level.size()) != level || dir[level.size()] != '\\') continue;
            rest = dir.substr(level.size() + 1);
        }
        // An absolute path's first directory keeps its '\': a row of no
        // name would be the top again.
        const size_t lead = rest.starts_with('\\') ? 1 : 0;
        const size_t cut = firstSeparator(rest.substr(lead), encoding);
        const std::string name(rest.substr(0, cut == std::string_view::npos ? cut : cut + lead));
        FolderRow& folder = below[name];
        if (folder.members.empty()) {
            folder.name = name;
            folder.path = level.empty() ? name : level + '\\' + name;
        }
        folder.members.push_back(index);
    }
    sortMembers(catalogue, arrangement, files);
    std::vector<FolderRow> folders;
    std::vector<int32_t> rows;
    if (!level.empty()) {
        folders.push_back(std::move(up));
        rows.push_back(-1);
    }
    for (auto& [name, folder] : below) {
        folders.push_back(std::move(folder));
        rows.push_back(-static_cast<int32_t>(folders.size()));
    }
    rows.insert(rows.end(), files.begin(), files.end());
    return RowOrder(std::move(rows), std::move(folders));
}

}  // namespace

RowOrder arrangeRows(const Catalogue& catalogue, const Arrangement& arrangement) {
    if (arrangement.isArchiveOrder()) return RowOrder(catalogue);
    std::vector<int32_t> members = shownMembers(catalogue, arrangement);
    if (arrangement.folders) return folderLevel(catalogue, arrangement, std::move(members));
    sortMembers(catalogue, arrangement, members);
    return RowOrder(std::move(members), {});
}

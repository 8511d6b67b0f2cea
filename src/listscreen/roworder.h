#pragma once
// The order of the list's rows: archive order, or the members sorted, a
// filter's matches, one level of the directory tree. A row holds a member
// by its catalogue index, so marks and operations stay on members whatever
// the order.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/textcodec.h"

class Catalogue;

// The keys of the sort menu, in its order.
enum class SortKey { Archive, Name, Extension, Size, Date, Method, Directory };

// What the list shows and in which order.
struct Arrangement {
    SortKey sortKey = SortKey::Archive;
    bool reversed = false;
    std::string filter;    // a normalized DOS pattern; empty: every member
    bool folders = false;  // the directory view, one level at a time
    std::string folder;    // its level: a directory's stored path, '\'-joined; "" the top

    bool isArchiveOrder() const { return sortKey == SortKey::Archive && !reversed && filter.empty() && !folders; }
};

// A row of the directory view that is no member: a directory below the
// level shown, or ".." for the one above.
struct FolderRow {
    std::string name;  // stored bytes of its last component; ".." for the parent
    std::string path;  // its stored path, '\'-joined
    bool parent = false;
    std::vector<int32_t> members;  // every member under it, deeper ones too
};

class RowOrder {
public:
    // Archive order: every member, in the catalogue's order, with no table,
    // so that a million members cost nothing to show; of no catalogue, no
    // rows.
    RowOrder() = default;
    explicit RowOrder(const Catalogue& all) : all_(&all) {}
    RowOrder(std::vector<int32_t> rows, std::vector<FolderRow> folders);

    bool isArchiveOrder() const { return archiveOrder_; }
    int32_t count() const;
    // The catalogue index on `row`; negative for a directory's row and for
    // a row past the list.
    int32_t memberAt(int32_t row) const;
    // The row of member `index`; -1 when it is not shown.
    int32_t rowOf(int32_t index) const;
    const FolderRow* folderAt(int32_t row) const;
    // The row of the directory `path`; -1 when none shows it.
    int32_t rowOfFolder(const std::string& path) const;

private:
    bool archiveOrder_ = true;
    const Catalogue* all_ = nullptr;  // the catalogue archive order shows
    std::vector<int32_t> rows_;  // a member's index, or -1 - its place in folders_
    std::vector<FolderRow> folders_;
};

// The rows `arrangement` gives of `catalogue`. The sorts are stable (equal
// keys keep archive order) and compare keys made once per member.
RowOrder arrangeRows(const Catalogue& catalogue, const Arrangement& arrangement);

// The level above a directory's stored path; "" above a directory of the top.
std::string parentFolder(const std::string& folder, TextEncoding encoding);

// The name of a sort key as the menu and the path line give it.
const char* sortKeyName(SortKey key);

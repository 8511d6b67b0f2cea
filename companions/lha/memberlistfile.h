#pragma once
// The browser's member lists (catalogue/memberlist.h) as LHA reads them:
// each entry is one member, found by its header's offset and checked by its
// path, never a pattern and never looked up by name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/memberlist.h"

enum class MemberListRead {
    NotMemberList,  // no regular file, or it does not start with the magic line
    Read,
    Malformed,      // starts as a member list, but some line is not one
    Unreadable,
};

// The entries of a member list, in the list's order, kept small: the
// browser names a million members in one list, and each costs its path's
// bytes and 16 more.
class MemberRefs {
public:
    size_t size() const { return entries_.size(); }
    uint64_t position(size_t k) const { return entries_[k].position; }
    std::string_view path(size_t k) const {
        const size_t start = k == 0 ? 0 : entries_[k - 1].pathEnd;
        return std::string_view(paths_).substr(start, entries_[k].pathEnd - start);
    }
    void reserve(size_t entries, size_t pathBytes) {
        entries_.reserve(entries);
        paths_.reserve(pathBytes);
    }
    void add(uint64_t position, std::string_view path) {
        paths_ += path;
        entries_.push_back(Entry{position, paths_.size()});
    }
    // Gives the memory back.
    void release() {
        std::vector<Entry>().swap(entries_);
        std::string().swap(paths_);
    }

private:
    struct Entry {
        uint64_t position;
        size_t pathEnd;  // in paths_
    };
    std::vector<Entry> entries_;
    std::string paths_;
};

// Reads `path` when it is a regular file that starts with the magic line.
// Anything else (a FIFO, a device, a plain list) is left unread, so that
// the caller can take the word another way without waiting on it.
MemberListRead readMemberList(const std::string& path, MemberRefs& refs);

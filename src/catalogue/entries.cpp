/*
 * Builds and empties the in-memory list of archive members and turns their stored bytes into
 * readable text. Catalogue::add copies both strings into its TextStore, points the record at the
 * copies and then appends it, so those pointers hold until clear. The text functions decode into
 * new strings and leave the stored bytes alone.
 */
#include "catalogue/entries.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "catalogue/memberpath.h"

namespace {
// Shared by every catalogue, so that no two states of any catalogues have
// the same generation.
uint64_t lastGeneration = 0;
}  // namespace

const char* TextStore::add(std::string_view text) {
    const size_t need = text.size() + 1;
    try {
        // A string never spans blocks: with 65530 bytes used, a need of 10 opens a new block, and
        // a need of 100000 gets a block of exactly that size.
        if (blocks_.empty() || used_ + need > blockSizes_.back()) {
            const size_t size = std::max(kBlockBytes, need);
            blocks_.push_back(std::make_unique<char[]>(size));
            blockSizes_.push_back(size);
            used_ = 0;
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    char* copy = blocks_.back().get() + used_;
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    used_ += need;
    last_ = std::string_view(copy, text.size());
    return copy;
}

const char* TextStore::addShared(std::string_view text) {
    // Before anything is stored, last_ equals an empty text but has null data, which the caller
    // would take for lack of memory.
    if (last_.data() && last_ == text) return last_.data();
    return add(text);
}

void TextStore::clear() {
    blocks_.clear();
    blockSizes_.clear();
    used_ = 0;
    last_ = {};
}

size_t TextStore::bytes() const {
    size_t total = 0;
    for (size_t size : blockSizes_) total += size;
    return total;
}

bool Catalogue::add(const ArchiveEntry& entry, std::string_view name, std::string_view dirPath) {
    generation_ = ++lastGeneration;
    ArchiveEntry copy = entry;
    // The directory first: the name after it would end the sharing.
    copy.dirPath = text_.addShared(dirPath);
    copy.name = text_.add(name);
    if (!copy.name || !copy.dirPath) return false;
    try {
        entries_.push_back(copy);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void Catalogue::clear() {
    // Swapping with a temporary frees the capacity, which the vector's own clear would keep.
    std::vector<ArchiveEntry>().swap(entries_);
    text_.clear();
    generation_ = ++lastGeneration;
}

ArchiveEntry* Catalogue::entryNear(int32_t index) {
    if (empty()) return nullptr;
    // With three entries, -5 gives index 0 and 9 gives 2. An empty list must return earlier, since
    // clamp needs its upper bound, then -1, not below 0.
    return &entries_[static_cast<size_t>(std::clamp(index, 0, lastIndex()))];
}

size_t Catalogue::bytesPerEntry() const {
    if (empty()) return 0;
    return (entries_.capacity() * sizeof(ArchiveEntry) + text_.bytes()) / entries_.size();
}

// A directory entry keeps the separator after its directory, which tells it
// from a file of the directory's name.
std::string memberPath(const ArchiveEntry* entry) {
    std::string path = joinMemberPath(entry->dirPath, entry->name);
    if (!entry->name[0] && entry->dirPath[0]) path += '\\';
    return path;
}

std::u32string nameText(const ArchiveEntry& entry, TextEncoding encoding) {
    return decodeShownText(entry.name, encoding);
}

std::string catalogueText(const Catalogue& catalogue, std::string_view bytes) {
    return decodeToUtf8(bytes, catalogue.nameEncoding());
}

std::string memberPathText(const Catalogue& catalogue, const ArchiveEntry* entry) {
    return catalogueText(catalogue, memberPath(entry));
}

#pragma once
// The catalogue of an open archive: one entry per member, in archive order,
// held as one value. Who shows it keeps the index of the highlighted entry;
// the catalogue has no cursor of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/textcodec.h"

constexpr uint8_t kMarkedChar = 0x10;    // "►"
constexpr uint8_t kUnmarkedChar = 0xFF;  // shown as a blank

struct ArchiveEntry {
    const char* name;     // whole member file name, NUL-terminated; empty for a directory entry
    const char* dirPath;  // directory components joined by '\', no trailing '\'; "" for none
    // Where the member's header starts in the archive: with the path, the
    // member's identity for our archiver, which tells apart members whose
    // paths are the same.
    uint64_t position;
    uint64_t originalSize;
    uint16_t crc;
    uint16_t date;  // DOS date
    uint16_t time;  // DOS time
    uint8_t markChar;
    char method[6];
};
// The strings live in the catalogue's own store: a record is 48 bytes.
static_assert(sizeof(ArchiveEntry) <= 48);

// Names and directories, NUL-terminated, in blocks that never move, so that
// the entries can point into them. A member's directory is the one before
// it more often than not: that one is shared, not stored again.
class TextStore {
public:
    // The stored copy of `text`; null when memory ran out.
    const char* add(std::string_view text);
    // The copy stored last, when it holds `text`: shared, not stored again.
    const char* addShared(std::string_view text);
    void clear();
    size_t bytes() const;  // in use by the blocks

private:
    static constexpr size_t kBlockBytes = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<size_t> blockSizes_;
    size_t used_ = 0;  // in the last block
    std::string_view last_;
};

class Catalogue {
public:
    int32_t count() const { return static_cast<int32_t>(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    // The index of the last entry: -1 for an empty catalogue.
    int32_t lastIndex() const { return count() - 1; }
    ArchiveEntry& operator[](int32_t index) { return entries_[static_cast<size_t>(index)]; }
    const ArchiveEntry& operator[](int32_t index) const { return entries_[static_cast<size_t>(index)]; }
    int32_t indexOf(const ArchiveEntry* entry) const { return static_cast<int32_t>(entry - entries_.data()); }
    ArchiveEntry* begin() { return entries_.data(); }
    ArchiveEntry* end() { return entries_.data() + entries_.size(); }
    const ArchiveEntry* begin() const { return entries_.data(); }
    const ArchiveEntry* end() const { return entries_.data() + entries_.size(); }

    // Appends a copy of `entry` with its strings; false when memory ran out
    // (the catalogue is then as it was).
    bool add(const ArchiveEntry& entry, std::string_view name, std::string_view dirPath);
    // Empties it and lets its memory go.
    void clear();

    ArchiveEntry* firstEntry() { return empty() ? nullptr : &entries_.front(); }
    // The entry at `index` clamped to the list; null for an empty one.
    ArchiveEntry* entryNear(int32_t index);

    size_t bytesPerEntry() const;  // memory held, divided by the entries
    // Changes with every entry added and every clear, and differs from every
    // other catalogue's: what is worked out from all the entries (the
    // longest name) is kept until it changes.
    uint64_t generation() const { return generation_; }

    // The encoding the archive's names are read in: the entries keep the
    // stored bytes, which name a member exactly; the screen shows text.
    TextEncoding nameEncoding() const { return nameEncoding_; }
    void setNameEncoding(TextEncoding encoding) { nameEncoding_ = encoding; }

private:
    std::vector<ArchiveEntry> entries_;
    TextStore text_;
    uint64_t generation_ = 0;
    TextEncoding nameEncoding_ = TextEncoding::Cp437;
};

// The member's path as the archiver and viewer get it: dirPath '\' name.
std::string memberPath(const ArchiveEntry* entry);
// An entry's name read in `encoding`.
std::u32string nameText(const ArchiveEntry& entry, TextEncoding encoding);
// Stored bytes (a name, a path) as UTF-8 text in the catalogue's encoding:
// for what the user reads (messages, the delete question), never for naming
// the member.
std::string catalogueText(const Catalogue& catalogue, std::string_view bytes);
// memberPath as such text.
std::string memberPathText(const Catalogue& catalogue, const ArchiveEntry* entry);
inline bool isMarked(const ArchiveEntry* entry) { return entry->markChar == kMarkedChar; }

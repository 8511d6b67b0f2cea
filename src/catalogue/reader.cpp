#include "catalogue/reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catalogue/entries.h"
#include "catalogue/headerreader.h"

namespace {

void messageToStderr(const char* text) { std::fprintf(stderr, "%s\n", text); }

const char kNoMemoryFirst[] = "There is not enough memory to read the LZH file";
const char kNoMemoryLater[] = "There is not enough memory to read the entire LZH file";
const char kCut[] = "Unable to read entire file.";
const char kNotLzh[] = "This file is not an LZH archive.";

// One block per entry: the record, then its name and directory.
ArchiveEntry* newEntry(const MemberHeader& h) {
    size_t nameBytes = h.name.size() + 1;
    size_t bytes = sizeof(ArchiveEntry) + nameBytes + h.dirPath.size() + 1;
    auto* entry = static_cast<ArchiveEntry*>(readerHooks.allocate(bytes));
    if (!entry) return nullptr;
    char* text = reinterpret_cast<char*>(entry + 1);
    std::memcpy(text, h.name.c_str(), nameBytes);
    std::memcpy(text + nameBytes, h.dirPath.c_str(), h.dirPath.size() + 1);
    entry->name = text;
    entry->dirPath = text + nameBytes;
    entry->position = h.position;
    entry->crc = h.crc;
    entry->date = h.dosDate;
    entry->time = h.dosTime;
    entry->originalSize = h.originalSize;
    entry->markChar = kUnmarkedChar;
    std::memcpy(entry->method, h.method, sizeof entry->method);
    entry->next = nullptr;
    entry->prev = nullptr;
    entry->index = 0;
    return entry;
}

// Links the entry made from `header` after `last`; false when memory ran out.
bool appendEntry(const MemberHeader& header, ArchiveEntry*& last) {
    ArchiveEntry* entry = newEntry(header);
    if (!entry) {
        readerHooks.showMessage(last ? kNoMemoryLater : kNoMemoryFirst);
        return false;
    }
    if (last) {
        entry->prev = last;
        entry->index = last->index + 1;
        last->next = entry;
    } else {
        catalogue.firstEntry = entry;
    }
    last = entry;
    catalogue.lastIndex = entry->index;
    return true;
}

// Where the members start: at once, or after a self-extractor's stub.
int64_t firstHeaderPosition(HeaderReader& headers) {
    std::span<const uint8_t> start = headers.bytesAt(0, 7);
    if (start.size() >= 7 && start[2] == '-' && start[6] == '-') return 0;
    return headers.firstHeader();
}

void walkMembers(HeaderReader& headers, uint64_t first) {
    const MemberHeader& header = headers.header();
    const uint64_t fileLength = headers.fileLength();
    ArchiveEntry* last = nullptr;
    for (HeaderStatus status = headers.at(first);; status = headers.next()) {
        if (status == HeaderStatus::End) {
            // An end mark before any member: nothing that could be listed.
            if (!last) readerHooks.showMessage(kNotLzh);
            return;
        }
        if (status == HeaderStatus::Invalid || (status == HeaderStatus::Truncated && !header.fieldsValid)) {
            // A header that starts well but is cut short is a cut archive,
            // even when it is the first.
            readerHooks.showMessage(last || status != HeaderStatus::Invalid ? kCut : kNotLzh);
            return;
        }
        if (!appendEntry(header, last)) return;
        if (status == HeaderStatus::Truncated || header.nextPosition > fileLength) {
            readerHooks.showMessage(kCut);
            // A header cut inside itself is only worth showing among others.
            if (status == HeaderStatus::Truncated && last == catalogue.firstEntry) freeEntries();
            return;
        }
        // A single byte left is the end mark, or nothing a header could be.
        if (header.nextPosition + 1 >= fileLength) return;
    }
}

}  // namespace

ReaderHooks readerHooks = {messageToStderr, std::malloc};

int readArchive(const char* path) {
    catalogue.firstEntry = nullptr;
    catalogue.lastIndex = 0;
    HeaderReader headers;
    if (!path || headers.open(path) != HeaderReader::Opened::Yes) {
        readerHooks.showMessage(kCut);
        return 0;
    }
    int64_t first = firstHeaderPosition(headers);
    if (first < 0) {
        readerHooks.showMessage(kNotLzh);
    } else {
        walkMembers(headers, static_cast<uint64_t>(first));
    }
    return catalogue.firstEntry ? 1 : 0;
}

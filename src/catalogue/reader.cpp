#include "catalogue/reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catalogue/entries.h"
#include "catalogue/lzhheader.h"

namespace {

void messageToStderr(const char* text) { std::fprintf(stderr, "%s\n", text); }

const char kNoMemoryFirst[] = "There is not enough memory to read the LZH file";
const char kNoMemoryLater[] = "There is not enough memory to read the entire LZH file";
const char kCut[] = "Unable to read entire file.";
const char kNotLzh[] = "This file is not an LZH archive.";

// Headers are read a window at a time: one read covers many small members,
// and a member's data is skipped by moving the window, never read for itself.
constexpr size_t kWindowSize = 64 * 1024;

struct ReaderState {
    int fd;
    uint64_t fileLength;
    std::vector<uint8_t> window;
    uint64_t windowStart;
    size_t windowLength;
    MemberHeader header;  // reused, so its strings stop allocating
};

ReaderState reader;

enum class Fetch { Ok, End, Invalid, Cut, ReadError };

bool fillWindow(uint64_t position, size_t wanted) {
    if (reader.window.size() < wanted) reader.window.resize(wanted);
    size_t toRead = static_cast<size_t>(std::min<uint64_t>(wanted, reader.fileLength - position));
    size_t done = 0;
    while (done < toRead) {
        ssize_t got = pread(reader.fd, reader.window.data() + done, toRead - done, static_cast<off_t>(position + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    reader.windowStart = position;
    reader.windowLength = done;
    return done == toRead;
}

bool inWindow(uint64_t position) {
    return position >= reader.windowStart && position - reader.windowStart < reader.windowLength;
}

Fetch fetchHeader(uint64_t position) {
    if (!inWindow(position) && !fillWindow(position, kWindowSize)) return Fetch::ReadError;
    for (;;) {
        size_t offset = static_cast<size_t>(position - reader.windowStart);
        HeaderStatus status = decodeHeader(reader.window.data() + offset, reader.windowLength - offset, position,
                                           reader.fileLength, reader.header);
        switch (status) {
            case HeaderStatus::Ok: return Fetch::Ok;
            case HeaderStatus::End: return Fetch::End;
            case HeaderStatus::Invalid: return Fetch::Invalid;
            case HeaderStatus::Truncated: return Fetch::Cut;
            case HeaderStatus::NeedMore: break;
        }
        size_t wanted = std::max<size_t>(kWindowSize, size_t{reader.header.headerLength} * 2);
        if (!fillWindow(position, wanted)) return Fetch::ReadError;
    }
}

ArchiveEntry entryOf(const MemberHeader& h) {
    ArchiveEntry entry{};
    entry.position = h.position;
    entry.crc = h.crc;
    entry.date = h.dosDate;
    entry.time = h.dosTime;
    entry.originalSize = h.originalSize;
    entry.markChar = kUnmarkedChar;
    std::memcpy(entry.method, h.method, sizeof entry.method);
    return entry;
}

// Adds the entry made from the current header; false when memory ran out.
bool appendEntry() {
    const bool first = catalogue.empty();
    if (!readerHooks.reserveEntry() ||
        !catalogue.add(entryOf(reader.header), reader.header.name, reader.header.dirPath)) {
        readerHooks.showMessage(first ? kNoMemoryFirst : kNoMemoryLater);
        return false;
    }
    return true;
}

// Where the members start: at once, or after a self-extractor's stub.
int64_t firstHeaderPosition() {
    if (!fillWindow(0, kWindowSize)) return -1;
    if (reader.windowLength >= 7 && reader.window[2] == '-' && reader.window[6] == '-') return 0;
    return findFirstHeader(reader.fd, reader.fileLength);
}

void walkMembers(uint64_t position) {
    for (;;) {
        Fetch fetched = fetchHeader(position);
        if (fetched == Fetch::End) {
            // An end mark before any member: nothing that could be listed.
            if (catalogue.empty()) readerHooks.showMessage(kNotLzh);
            return;
        }
        if (fetched == Fetch::Invalid || fetched == Fetch::ReadError ||
            (fetched == Fetch::Cut && !reader.header.fieldsValid)) {
            // A header that starts well but is cut short is a cut archive,
            // even when it is the first.
            readerHooks.showMessage(!catalogue.empty() || fetched != Fetch::Invalid ? kCut : kNotLzh);
            return;
        }
        if (!appendEntry()) return;
        if (fetched == Fetch::Cut || reader.header.nextPosition > reader.fileLength) {
            readerHooks.showMessage(kCut);
            // A header cut inside itself is only worth showing among others.
            if (fetched == Fetch::Cut && catalogue.count() == 1) freeEntries();
            return;
        }
        position = reader.header.nextPosition;
        // A single byte left is the end mark, or nothing a header could be.
        if (position + 1 >= reader.fileLength) return;
    }
}

}  // namespace

ReaderHooks readerHooks = {messageToStderr, [] { return true; }};

int readArchive(const char* path) {
    freeEntries();
    reader.windowStart = 0;
    reader.windowLength = 0;
    // Not blocking, so that a FIFO is refused below instead of hanging.
    reader.fd = path ? open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1;
    struct stat info;
    if (reader.fd < 0 || fstat(reader.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (reader.fd >= 0) close(reader.fd);
        readerHooks.showMessage(kCut);
        return 0;
    }
    reader.fileLength = static_cast<uint64_t>(info.st_size);
    int64_t first = firstHeaderPosition();
    if (first < 0) {
        readerHooks.showMessage(kNotLzh);
    } else {
        walkMembers(static_cast<uint64_t>(first));
    }
    close(reader.fd);
    reader.fd = -1;
    // Keep the window's memory for the next reading, but not a huge one.
    if (reader.window.size() > 4 * kWindowSize) std::vector<uint8_t>().swap(reader.window);
    return catalogue.empty() ? 0 : 1;
}

#include "catalogue/reader.h"

#include <cstdio>
#include <cstring>

#include "catalogue/entries.h"
#include "catalogue/headerreader.h"
#include "catalogue/nameencoding.h"

namespace {

void messageToStderr(const char* text) { std::fprintf(stderr, "%s\n", text); }

const char kNoMemoryFirst[] = "There is not enough memory to read the LZH file";
const char kNoMemoryLater[] = "There is not enough memory to read the entire LZH file";
const char kCut[] = "Unable to read entire file.";
const char kNotLzh[] = "This file is not an LZH archive.";

// Where the members start: at once, or after a self-extractor's stub.
int64_t firstHeaderPosition(HeaderReader& headers) {
    std::span<const uint8_t> start = headers.bytesAt(0, 7);
    if (start.size() >= 7 && start[2] == '-' && start[6] == '-' && !isPmarcStub(start)) return 0;
    return headers.firstHeader();
}

// Hands each member to `sink` and says why the walk stopped.
void walkMembers(HeaderReader& headers, uint64_t first, MemberSink& sink) {
    const MemberHeader& header = headers.header();
    const uint64_t fileLength = headers.fileLength();
    int32_t taken = 0;
    for (HeaderStatus status = headers.at(first);; status = headers.next()) {
        if (status == HeaderStatus::End) {
            // An end mark before any member: nothing that could be listed.
            if (taken == 0) readerHooks.showMessage(kNotLzh);
            return;
        }
        if (status == HeaderStatus::Invalid || (status == HeaderStatus::Truncated && !header.fieldsValid)) {
            // A header that starts well but is cut short is a cut archive,
            // even when it is the first.
            readerHooks.showMessage(taken > 0 || status != HeaderStatus::Invalid ? kCut : kNotLzh);
            return;
        }
        if (!readerHooks.reserveEntry() || !sink.take(header)) {
            readerHooks.showMessage(taken > 0 ? kNoMemoryLater : kNoMemoryFirst);
            return;
        }
        ++taken;
        if (status == HeaderStatus::Truncated || header.nextPosition > fileLength) {
            readerHooks.showMessage(kCut);
            // A header cut inside itself is only worth showing among others.
            if (status == HeaderStatus::Truncated && taken == 1) sink.dropAll();
            return;
        }
        // A single byte left is the end mark, or nothing a header could be.
        if (header.nextPosition + 1 >= fileLength) return;
    }
}

// The browser's sink: every member an entry of the catalogue.
class CatalogueSink final : public MemberSink {
public:
    bool take(const MemberHeader& header) override {
        names.take(header);
        return catalogue.add(entryOfHeader(header), header.name, header.dirPath);
    }
    void dropAll() override { freeEntries(); }
    NameEncodingChoice names;
};

}  // namespace

ReaderHooks readerHooks = {messageToStderr, [] { return true; }};
std::optional<TextEncoding> fixedNameEncoding;

HeldMessages* HeldMessages::active_ = nullptr;

HeldMessages::HeldMessages() : outer_(active_), saved_(readerHooks.showMessage) {
    active_ = this;
    readerHooks.showMessage = keep;
}

HeldMessages::~HeldMessages() {
    readerHooks.showMessage = saved_;
    active_ = outer_;
}

void HeldMessages::keep(const char* text) {
    if (active_) active_->texts_.emplace_back(text);
}

ArchiveEntry entryOfHeader(const MemberHeader& h) {
    ArchiveEntry entry{};
    entry.name = h.name.c_str();
    entry.dirPath = h.dirPath.c_str();
    entry.position = h.position;
    entry.crc = h.crc;
    entry.date = h.dosDate;
    entry.time = h.dosTime;
    entry.originalSize = h.originalSize;
    entry.markChar = kUnmarkedChar;
    std::memcpy(entry.method, h.method, sizeof entry.method);
    return entry;
}

bool readMembers(const char* path, MemberSink& sink, PathBytes pathBytes) {
    HeaderReader headers;
    headers.setPathBytes(pathBytes);
    if (!path || headers.open(path) != HeaderReader::Opened::Yes) {
        readerHooks.showMessage(kCut);
        return false;
    }
    int64_t first = firstHeaderPosition(headers);
    if (first < 0) {
        readerHooks.showMessage(kNotLzh);
        return false;
    }
    walkMembers(headers, static_cast<uint64_t>(first), sink);
    return true;
}

// The encoding is known only when every name is read: paths that Shift-JIS
// splits otherwise are read again once it is chosen, which is rare (a
// Japanese archive whose names hold such a character), and costs one more
// walk of the headers.
int readArchive(const char* path) {
    freeEntries();
    CatalogueSink sink;
    const PathBytes pathBytes = fixedNameEncoding ? pathBytesOf(*fixedNameEncoding) : PathBytes::Single;
    readMembers(path, sink, pathBytes);
    const TextEncoding encoding = fixedNameEncoding.value_or(sink.names.encoding());
    if (pathBytesOf(encoding) != pathBytes && sink.names.splitsOtherwiseInShiftJis()) {
        freeEntries();
        HeldMessages unsaid;
        CatalogueSink again;
        readMembers(path, again, pathBytesOf(encoding));
    }
    catalogue.setNameEncoding(encoding);
    return catalogue.empty() ? 0 : 1;
}

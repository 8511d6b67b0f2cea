#include "catalogue/reader.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "catalogue/entries.h"
#include "catalogue/headerreader.h"
#include "catalogue/nameencoding.h"

namespace {

void messageToStderr(const char* text) { std::fprintf(stderr, "%s\n", text); }

const char kNoMemoryFirst[] = "There is not enough memory to read the LZH file";
const char kNoMemoryLater[] = "There is not enough memory to read the entire LZH file";
const char kCut[] = "Unable to read entire file.";
const char kNotLzh[] = "This file is not an LZH archive.";

// What a walk skipped, said as it is skipped: the first few places each in
// a message of its own, the rest in one when the walk ends, so that a
// thoroughly damaged archive does not bury the list under message boxes.
class SkippedDamage {
public:
    void say(uint64_t offset, uint64_t length) {
        if (++places_ <= kSaidAlone) readerHooks.showMessage(skippedDamageText(offset, length).c_str());
        else moreBytes_ += length;
    }
    void sayTheRest() const {
        if (places_ <= kSaidAlone) return;
        const std::string text = "Skipped " + std::to_string(moreBytes_) + " more bytes of damaged data in " +
                                 std::to_string(places_ - kSaidAlone) + " more places.";
        readerHooks.showMessage(text.c_str());
    }

private:
    static constexpr uint64_t kSaidAlone = 3;
    uint64_t places_ = 0, moreBytes_ = 0;
};

// Where the walk goes on after damage at `damage`: the next header found
// from `from` on, said as the bytes skipped; -1, and nothing said, for none.
int64_t resumeAfterDamage(HeaderReader& headers, uint64_t damage, uint64_t from, SkippedDamage& skipped) {
    const int64_t found = headers.headerAfterDamage(from);
    if (found >= 0) skipped.say(damage, uint64_t(found) - damage);
    return found;
}

// Hands each member to `sink` and says why the walk stopped. A header that
// makes no sense, or a size that runs past the end, is damage: the walk goes
// on at the next header after it, or ends there when none follows.
ReadOutcome walkChain(HeaderReader& headers, uint64_t first, MemberSink& sink, SkippedDamage& skipped) {
    const MemberHeader& header = headers.header();
    const uint64_t fileLength = headers.fileLength();
    int32_t taken = 0;
    bool damaged = false;
    uint64_t position = first;
    // On at the next header after damage at `damage`, searched from `from`.
    auto resume = [&](uint64_t damage, uint64_t from) {
        const int64_t next = resumeAfterDamage(headers, damage, from, skipped);
        if (next < 0) return false;
        position = uint64_t(next);
        damaged = true;
        return true;
    };
    for (;;) {
        const HeaderStatus status = headers.at(position);
        if (status == HeaderStatus::End) {
            if (taken > 0) return damaged ? ReadOutcome::Partial : ReadOutcome::Whole;
            // An end mark before any member: nothing that could be listed.
            readerHooks.showMessage(kNotLzh);
            return ReadOutcome::Unread;
        }
        if (status != HeaderStatus::Ok) {
            if (resume(position, position + 1)) continue;
            headers.at(position);  // the search read other headers
        }
        if (status == HeaderStatus::Invalid || (status == HeaderStatus::Truncated && !header.fieldsValid)) {
            // A header that starts well but is cut short is a cut archive,
            // even when it is the first.
            readerHooks.showMessage(taken > 0 || status != HeaderStatus::Invalid ? kCut : kNotLzh);
            return taken > 0 ? ReadOutcome::Partial : ReadOutcome::Unread;
        }
        if (!readerHooks.reserveEntry() || !sink.take(header)) {
            readerHooks.showMessage(taken > 0 ? kNoMemoryLater : kNoMemoryFirst);
            return taken > 0 ? ReadOutcome::Partial : ReadOutcome::Unread;
        }
        ++taken;
        if (status == HeaderStatus::Truncated) {
            readerHooks.showMessage(kCut);
            // A header cut inside itself is only worth showing among others.
            if (taken > 1) return ReadOutcome::Partial;
            sink.dropAll();
            return ReadOutcome::Unread;
        }
        // A next header at or before this one would be read for ever.
        if (header.nextPosition > fileLength || header.nextPosition <= position) {
            if (resume(header.dataPosition, header.dataPosition)) continue;
            readerHooks.showMessage(kCut);
            return ReadOutcome::Partial;
        }
        // A single byte left is the end mark, or nothing a header could be.
        if (header.nextPosition + 1 >= fileLength) return damaged ? ReadOutcome::Partial : ReadOutcome::Whole;
        position = header.nextPosition;
    }
}

ReadOutcome walkMembers(HeaderReader& headers, uint64_t first, MemberSink& sink) {
    SkippedDamage skipped;
    const ReadOutcome outcome = walkChain(headers, first, sink, skipped);
    skipped.sayTheRest();
    return outcome;
}

// The browser's sink: every member an entry of the catalogue.
class CatalogueSink final : public MemberSink {
public:
    explicit CatalogueSink(Catalogue& catalogue) : catalogue_(catalogue) {}
    bool take(const MemberHeader& header) override {
        names.take(header);
        return catalogue_.add(entryOfHeader(header), header.name, header.dirPath);
    }
    void dropAll() override { catalogue_.clear(); }
    NameEncodingChoice names;

private:
    Catalogue& catalogue_;
};

}  // namespace

ReaderHooks readerHooks = {messageToStderr, [] { return true; }};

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

ReadOutcome readMembers(const char* path, MemberSink& sink, PathBytes pathBytes) {
    HeaderReader headers;
    headers.setPathBytes(pathBytes);
    headers.setDetail(sink.detail());
    if (!path || headers.open(path) != HeaderReader::Opened::Yes) {
        readerHooks.showMessage(kCut);
        return ReadOutcome::Unread;
    }
    int64_t first = headers.firstHeader();
    if (first < 0) {
        readerHooks.showMessage(kNotLzh);
        return ReadOutcome::Unread;
    }
    return walkMembers(headers, static_cast<uint64_t>(first), sink);
}

bool isLzhArchive(const char* path) {
    HeaderReader headers;
    return headers.open(path) == HeaderReader::Opened::Yes && headers.firstHeader() >= 0;
}

// The encoding is known only when every name is read: paths that Shift-JIS
// splits otherwise are read again once it is chosen, which is rare (a
// Japanese archive whose names hold such a character), and costs one more
// walk of the headers.
int readArchive(Catalogue& catalogue, const char* path, std::optional<TextEncoding> fixed) {
    catalogue.clear();
    CatalogueSink sink(catalogue);
    const PathBytes pathBytes = fixed ? pathBytesOf(*fixed) : PathBytes::Single;
    readMembers(path, sink, pathBytes);
    const TextEncoding encoding = fixed.value_or(sink.names.encoding());
    if (pathBytesOf(encoding) != pathBytes && sink.names.splitsOtherwiseInShiftJis()) {
        catalogue.clear();
        HeldMessages unsaid;
        CatalogueSink again(catalogue);
        readMembers(path, again, pathBytesOf(encoding));
    }
    catalogue.setNameEncoding(encoding);
    return catalogue.empty() ? 0 : 1;
}

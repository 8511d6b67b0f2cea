#pragma once
// Builds the entry list from an LZH archive, reading member headers only.
#include <cstddef>
#include <optional>

#include "catalogue/entries.h"
#include "catalogue/lzhheader.h"

// Result 1: a list of at least one entry; 0: nothing to show. What
// `catalogue` held before is let go first. Its name encoding is set:
// `fixed` (--names), or when none the one chosen from the names read.
int readArchive(Catalogue& catalogue, const char* path, std::optional<TextEncoding> fixed);

// Whether the file at `path` holds an LZH archive, by its content: the
// test readArchive makes of where the members start (after a
// self-extractor's program too).
bool isLzhArchive(const char* path);

// What a walk of the headers does with each member, for readers that need
// no catalogue (a listing that streams).
class MemberSink {
public:
    // False when memory ran out: the walk stops with the reader's message.
    virtual bool take(const MemberHeader& header) = 0;
    // The only member's header was cut inside itself: it is not shown.
    virtual void dropAll() = 0;
    // How much of each header the walk works out before take(): a sink
    // that asks for less completes the headers it needs whole itself.
    virtual HeaderDetail detail() const { return HeaderDetail::Whole; }

protected:
    ~MemberSink() = default;
};

// How much of an archive a walk of its members read.
enum class ReadOutcome {
    Unread,   // the file could not be opened, or holds no archive
    Partial,  // the walk stopped early or passed damage: the file is cut or
              // damaged, or memory ran out
    Whole,
};

// Walks the archive's members into `sink`, with the reader's messages. The
// paths are split as `pathBytes` says.
ReadOutcome readMembers(const char* path, MemberSink& sink, PathBytes pathBytes = PathBytes::Single);

// The reader's messages kept while it lives instead of shown: for a caller
// that says them when its screen is ready, or never, for a walk made again,
// which says nothing the first did not. Nested, the inner one keeps them.
class HeldMessages {
public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;
    const std::vector<std::string>& texts() const { return texts_; }

private:
    static void keep(const char* text);
    static HeldMessages* active_;
    HeldMessages* outer_;
    void (*saved_)(const char*);
    std::vector<std::string> texts_;
};

// The entry a header makes, its strings those of the header (valid until
// the next header is read).
ArchiveEntry entryOfHeader(const MemberHeader& header);

struct ReaderHooks {
    // Where the reader's messages go: the message box in the browser,
    // standard error in --list mode.
    void (*showMessage)(const char* text);
    // Asked before each entry is added: false stands for memory running
    // out there, for tests (the catalogue's own allocation failing gives the
    // same message).
    bool (*reserveEntry)();
};
// The reader's seam: where its messages go (set once by the browser or
// --list, held by HeldMessages) and the tests' memory limit.
extern ReaderHooks readerHooks;

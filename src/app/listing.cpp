#include "app/listing.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "catalogue/entries.h"
#include "catalogue/lzhheader.h"
#include "catalogue/nameencoding.h"
#include "catalogue/reader.h"
#include "listscreen/listscreen.h"

namespace {

const char* listedPath;
bool memoryRanOut;

// The reader's own words for running out of memory: the rows listed are not
// the whole archive, which the exit status says.
void messageToStderr(const char* text) {
    std::fprintf(stderr, "lzhbrowse: %s: %s\n", listedPath, text);
    if (std::strstr(text, "not enough memory")) memoryRanOut = true;
}

// The rows go out as the headers are read, one behind: a first header cut
// inside itself is dropped again, as the list screen drops it. Memory stays
// that of one output buffer, whatever the archive holds.
//
// The names' encoding is chosen from all of them. Rows of ASCII names read
// the same in every encoding and go out at once; from the first other name
// on, the walk only feeds the choice, and a second walk lists the rest in
// the encoding chosen.
class ListingSink final : public MemberSink {
public:
    explicit ListingSink(std::optional<TextEncoding> encoding) : encoding_(encoding) {}
    bool take(const MemberHeader& header) override {
        if (++seen_ <= skip_) return true;
        if (!encoding_) {
            names_.take(header);
            if (names_.sawNonAscii() && !choosing_) {
                flushPending();
                choosing_ = true;
            }
            if (choosing_) return true;
        }
        flushPending();
        // The unmarked mark is a plain blank here, not the screen's 0xFF,
        // which would come out as a no-break space.
        pending_ = rowText(entryOfHeader(header), encoding_.value_or(TextEncoding::Cp437), kRowBufferSize);
        pending_ += '\n';
        havePending_ = true;
        return true;
    }
    void dropAll() override { havePending_ = false; }
    int32_t rows() const { return rows_; }
    // The walk ended before the encoding was chosen: the rows still to come
    // are those after the ones written.
    bool choosing() const { return choosing_; }
    TextEncoding listTheRest() {
        encoding_ = names_.encoding();
        choosing_ = false;
        skip_ = rows_;
        seen_ = 0;
        return *encoding_;
    }
    bool finish() {
        flushPending();
        write();
        return std::fflush(stdout) == 0;
    }

private:
    void flushPending() {
        if (!havePending_) return;
        out_ += pending_;
        havePending_ = false;
        ++rows_;
        if (out_.size() >= kFlushBytes) write();
    }
    void write() {
        std::fwrite(out_.data(), 1, out_.size(), stdout);
        out_.clear();
    }
    static constexpr size_t kFlushBytes = (1 << 16) - 512;
    std::string out_, pending_;
    bool havePending_ = false;
    int32_t rows_ = 0;
    std::optional<TextEncoding> encoding_;
    NameEncodingChoice names_;
    bool choosing_ = false;
    int32_t seen_ = 0, skip_ = 0;
};

}  // namespace

int listArchive(const char* path, bool crc) {
    listedPath = path;
    memoryRanOut = false;
    readerHooks.showMessage = messageToStderr;
    listScreen.showCrc = crc;
    ListingSink sink(fixedNameEncoding);
    const PathBytes pathBytes = fixedNameEncoding ? pathBytesOf(*fixedNameEncoding) : PathBytes::Single;
    const ReadOutcome outcome = readMembers(path, sink, pathBytes);
    if (sink.choosing()) {
        const TextEncoding encoding = sink.listTheRest();
        HeldMessages unsaid;
        readMembers(path, sink, pathBytesOf(encoding));
    }
    const bool written = sink.finish();
    if (outcome == ReadOutcome::Unread || sink.rows() == 0) return 1;
    if (memoryRanOut) std::fputs("lzhbrowse: not enough memory\n", stderr);
    // Rows of a cut or damaged archive are listed, and are not all of it.
    return written && outcome == ReadOutcome::Whole ? 0 : 1;
}

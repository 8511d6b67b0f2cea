#include "app/listing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/entries.h"
#include "catalogue/lzhheader.h"
#include "catalogue/memberjson.h"
#include "catalogue/nameencoding.h"
#include "catalogue/reader.h"
#include "listscreen/listscreen.h"
#include "platform/shownname.h"

namespace {

const char* listedPath;
bool memoryRanOut;
// What the reader said, for the JSON listing's last line.
std::vector<std::string> readerWords;

// The reader's own words for running out of memory: the rows listed are not
// the whole archive, which the exit status says.
void messageToStderr(const char* text) {
    std::fprintf(stderr, "lzhbrowse: %s: %s\n", shownName(listedPath).c_str(), text);
    readerWords.emplace_back(text);
    if (std::strstr(text, "not enough memory")) memoryRanOut = true;
}

// Bytes to write, filled through a pointer: room is made without the
// clearing a string's growth costs, as the rows overwrite it at once.
class RowOutput {
public:
    // At least `bytes` bytes after the ones held, for added() to take.
    char* room(size_t bytes) {
        if (capacity_ - size_ < bytes) grow(size_ + bytes);
        return bytes_.get() + size_;
    }
    void added(size_t bytes) { size_ += bytes; }
    void append(std::string_view text) {
        std::memcpy(room(text.size()), text.data(), text.size());
        added(text.size());
    }
    void cutTo(size_t size) { size_ = size; }
    const char* data() const { return bytes_.get(); }
    size_t size() const { return size_; }

private:
    void grow(size_t wanted) {
        const size_t capacity = std::max({wanted, 2 * capacity_, size_t{1} << 16});
        auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_ > 0) std::memcpy(bigger.get(), bytes_.get(), size_);
        bytes_ = std::move(bigger);
        capacity_ = capacity;
    }
    std::unique_ptr<char[]> bytes_;
    size_t size_ = 0, capacity_ = 0;
};

// The rows go out as the headers are read, one behind: a first header cut
// inside itself is dropped again, as the list screen drops it. Memory stays
// that of one output buffer, whatever the archive holds.
//
// The names' encoding is chosen from all of them. Rows of ASCII names read
// the same in every encoding and go out at once; from the first other name
// on, the walk only feeds the choice, and a second walk lists the rest in
// the encoding chosen. A JSON line waits for it from the first comment
// that is not ASCII too, as its comment is read in it.
class ListingSink final : public MemberSink {
public:
    ListingSink(std::optional<TextEncoding> encoding, bool json, LastColumn column)
        : encoding_(encoding), json_(json), column_(column) {}
    // Rows need no paths split into strings of their own where the walk can
    // leave them as stored: splitPrintablePaths looks at every byte.
    HeaderDetail detail() const override { return json_ ? HeaderDetail::Whole : HeaderDetail::StoredBytes; }
    bool take(const MemberHeader& stored) override {
        if (++seen_ <= skip_) return true;
        std::string_view name, dir;
        if (splitPrintablePaths(stored, name, dir, dirRoom_) &&
            looksLikeMethod(reinterpret_cast<const uint8_t*>(stored.method))) {
            // Printable ASCII reads alike in every encoding and has no say in
            // the choice of one.
            if (choosing_) return true;
            flushPending();
            beginRow(stored);
            ArchiveEntry entry = entryOfHeader(stored);
            if (stored.hasUnixTime) dosDateTimeOfUnix(stored.unixTime, entry.date, entry.time);
            char* const row = out_.room(printableRowRoom(name, dir) + 1);
            const size_t length = putPrintableRowText(row, entry, name, dir, kRowBufferSize, column_);
            row[length] = '\n';
            out_.added(length + 1);
            return true;
        }
        const MemberHeader& header = stored.pathsDeferred ? madeWhole(stored) : stored;
        if (!encoding_) {
            names_.take(header);
            if ((names_.sawNonAscii() || (json_ && jsonNeedsEncoding(header))) && !choosing_) {
                flushPending();
                choosing_ = true;
            }
            if (choosing_) return true;
        }
        flushPending();
        const TextEncoding encoding = encoding_.value_or(TextEncoding::Cp437);
        beginRow(header);
        if (json_) {
            out_.append(memberJsonLine(header, encoding));
        } else {
            // The unmarked mark is a plain blank here, not the screen's 0xFF,
            // which would come out as a no-break space.
            row_.clear();
            appendRowText(row_, entryOfHeader(header), encoding, kRowBufferSize, column_);
            row_ += '\n';
            out_.append(row_);
        }
        return true;
    }
    void dropAll() override {
        if (havePending_) out_.cutTo(pendingStart_);
        havePending_ = false;
    }
    int32_t rows() const { return rows_; }
    JsonTotals& totals() { return totals_; }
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
        if (json_) {
            totals_.names = encoding_.value_or(names_.encoding());
            out_.append(totalsJsonLine(totals_));
        }
        write();
        return std::fflush(stdout) == 0;
    }

private:
    // The pending row is the end of the output buffer, written with it once
    // the next one comes.
    void beginRow(const MemberHeader& header) {
        pendingStart_ = out_.size();
        pendingSize_ = header.originalSize;
        pendingPacked_ = header.packedSize;
        havePending_ = true;
    }
    const MemberHeader& madeWhole(const MemberHeader& stored) {
        whole_ = stored;
        completeHeader(whole_);
        return whole_;
    }
    void flushPending() {
        if (!havePending_) return;
        havePending_ = false;
        ++rows_;
        totals_.add(pendingSize_, pendingPacked_);
        if (out_.size() >= kFlushBytes) write();
    }
    void write() {
        if (out_.size() == 0) return;  // an empty buffer may have no storage yet
        std::fwrite(out_.data(), 1, out_.size(), stdout);
        out_.cutTo(0);
    }
    static constexpr size_t kFlushBytes = (1 << 16) - 512;
    RowOutput out_;
    std::string row_;      // a row that is not all printable
    std::string dirRoom_;  // where a printable row's directory is split
    MemberHeader whole_{};  // a header the walk left as stored, made whole
    size_t pendingStart_ = 0;  // where the pending row starts in out_
    bool havePending_ = false;
    uint64_t pendingSize_ = 0, pendingPacked_ = 0;
    int32_t rows_ = 0;
    std::optional<TextEncoding> encoding_;
    bool json_;
    LastColumn column_;
    JsonTotals totals_;
    NameEncodingChoice names_;
    bool choosing_ = false;
    int32_t seen_ = 0, skip_ = 0;
};

}  // namespace

int listArchive(const char* path, ListForm form, std::optional<TextEncoding> namesIn) {
    listedPath = path;
    memoryRanOut = false;
    readerWords.clear();
    readerHooks.showMessage = messageToStderr;
    ListingSink sink(namesIn, form == ListForm::Json,
                     form == ListForm::RowsWithCrc ? LastColumn::Crc : LastColumn::Directory);
    const PathBytes pathBytes = namesIn ? pathBytesOf(*namesIn) : PathBytes::Single;
    const ReadOutcome outcome = readMembers(path, sink, pathBytes);
    if (sink.choosing()) {
        const TextEncoding encoding = sink.listTheRest();
        HeldMessages unsaid;
        readMembers(path, sink, pathBytesOf(encoding));
    }
    sink.totals().whole = outcome == ReadOutcome::Whole && !memoryRanOut;
    sink.totals().damage = readerWords;
    const bool written = sink.finish();
    if (outcome == ReadOutcome::Unread || sink.rows() == 0) return 1;
    if (memoryRanOut) std::fputs("lzhbrowse: not enough memory\n", stderr);
    // Rows of a cut or damaged archive are listed, and are not all of it.
    return written && outcome == ReadOutcome::Whole ? 0 : 1;
}

#include "lhencoder.h"

#include "lhdecoder.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "lhblockwriter.h"
#include "lhnearoptimalparser.h"
#include "lhoptimalparser.h"

namespace {

// The decoder's parameters of the method, so that the two never part.
LhFormat formatOf(LhEncodeMethod method) {
    const LhMethod m = *lhMethodNamed(lhEncodeMethodName(method));
    return {m.windowBits, m.distanceCodes, m.distanceCountBits};
}

// The default's blocks are made of pieces of this many commands, several
// weighed at once first.
constexpr size_t kBlockPiece = 1024;
constexpr size_t kPiecesAtOnce[] = {4, 2};
constexpr size_t kSegment = size_t{1} << 20;
// The best effort's segments are parsed in parallel, as many at once as
// there are threads (the output does not depend on how many).
constexpr size_t kBestSegment = size_t{512} << 10;

size_t threadsToUse() {
    const unsigned n = std::thread::hardware_concurrency();
    return std::clamp<size_t>(n, 1, 8);
}

}  // namespace

struct LhEncoder::State {
    LhFormat format;
    LhEncodeEffort effort;
    Sink sink;
    size_t window;
    size_t segment;
    size_t segmentsAtOnce;
    // The window's history, then the bytes not yet parsed.
    std::vector<uint8_t> buffer;
    size_t history = 0;
    std::vector<LhToken> tokens;  // parsed, not yet in a block
    std::vector<size_t> planned;  // the best effort's cuts of them
    LhBitWriter bits;
    uint64_t packed = 0;
    bool failed = false;
    LhNearPrices prices;  // the default parse's, carried on

    State(LhEncodeMethod method, LhEncodeEffort effort, Sink sink)
        : format(formatOf(method)),
          effort(effort),
          sink(std::move(sink)),
          window(size_t{1} << format.windowBits),
          segment(effort == LhEncodeEffort::Best ? kBestSegment : kSegment),
          segmentsAtOnce(effort == LhEncodeEffort::Best ? threadsToUse() : 1) {}
    bool write(const uint8_t* data, size_t size);
    bool finish();
    void parsePending();
    void parseBest();
    void writeBlocks(bool all);
    size_t writePlanned(bool all);
    size_t writeJoined(bool all);
    void writeLast(size_t from, size_t to);
    bool handOver();
};

bool LhEncoder::State::write(const uint8_t* data, size_t size) {
    while (size > 0 && !failed) {
        const size_t room = history + segment * segmentsAtOnce - buffer.size();
        const size_t n = std::min(room, size);
        buffer.insert(buffer.end(), data, data + n);
        data += n;
        size -= n;
        if (buffer.size() == history + segment * segmentsAtOnce) {
            parsePending();
            writeBlocks(false);
            handOver();
        }
    }
    return !failed;
}

bool LhEncoder::State::finish() {
    if (failed) return false;
    parsePending();
    writeBlocks(true);
    bits.flush();
    return handOver();
}

// Parses what is pending, then keeps the window's last bytes as history.
void LhEncoder::State::parsePending() {
    if (buffer.size() == history) return;
    if (effort == LhEncodeEffort::Best) parseBest();
    else lhParseNearOptimal(buffer.data(), history, buffer.size(), format.windowBits, prices, tokens);
    const size_t keep = std::min(window, buffer.size());
    buffer.erase(buffer.begin(), buffer.end() - std::ptrdiff_t(keep));
    history = keep;
}

// Each segment is parsed with the window before it as history, on a thread
// of its own; their blocks follow one another.
void LhEncoder::State::parseBest() {
    std::vector<size_t> starts;
    for (size_t at = history; at < buffer.size(); at += segment) starts.push_back(at);
    std::vector<LhSegmentPlan> plans(starts.size());
    auto parse = [&](size_t i) {
        const size_t from = starts[i] - std::min(starts[i], window);
        const size_t to = std::min(buffer.size(), starts[i] + segment);
        plans[i] = lhParseBest(format, buffer.data() + from, starts[i] - from, to - from);
    };
    std::vector<std::thread> threads;
    for (size_t i = 1; i < starts.size(); ++i) threads.emplace_back(parse, i);
    parse(0);
    for (std::thread& t : threads) t.join();
    for (const LhSegmentPlan& plan : plans) {
        tokens.insert(tokens.end(), plan.tokens.begin(), plan.tokens.end());
        for (size_t count : plan.blockSizes)
            for (size_t n; count > 0; count -= n) planned.push_back(n = std::min(kLhMaxBlockCommands, count));
    }
}

void LhEncoder::State::writeBlocks(bool all) {
    const size_t written = effort == LhEncodeEffort::Best ? writePlanned(all) : writeJoined(all);
    tokens.erase(tokens.begin(), tokens.begin() + std::ptrdiff_t(written));
}

// The best effort's blocks, as the parse cut them.
size_t LhEncoder::State::writePlanned(bool all) {
    size_t at = 0;
    for (size_t i = 0; i < planned.size(); ++i) {
        if (all && i + 1 == planned.size()) writeLast(at, at + planned[i]);
        else lhWriteBlock(bits, format, tokens.data() + at, planned[i]);
        at += planned[i];
    }
    planned.clear();
    return at;
}

// The default's blocks: the commands are taken a piece at a time, and a
// piece joins the block before it unless it codes smaller under a table of
// its own, tables counted. Four pieces, then two, are tried at once first:
// most join, and the test of several costs what one piece's does. The last
// block stays open for the next segment's commands until the end.
size_t LhEncoder::State::writeJoined(bool all) {
    size_t start = 0, end = 0;
    LhCounts open;
    uint64_t openBits = 0;
    LhCounts piece;
    uint64_t pieceBits = 0;
    // Weighs the `count` commands from `end` apart and, if there is an open
    // block with room, joined to it; joins them where that is smaller.
    auto joins = [&](size_t count) {
        piece = LhCounts();
        piece.add(tokens.data() + end, count);
        pieceBits = lhBlockBits(format, piece);
        if (end == start || end - start + count > kLhMaxBlockCommands) return false;
        LhCounts joined = open;
        joined.add(piece);
        const uint64_t joinedBits = lhBlockBits(format, joined);
        if (joinedBits > openBits + pieceBits) return false;
        open = joined;
        openBits = joinedBits;
        end += count;
        return true;
    };
    while (end < tokens.size()) {
        if (end > start && std::any_of(std::begin(kPiecesAtOnce), std::end(kPiecesAtOnce), [&](size_t k) {
                return tokens.size() - end >= k * kBlockPiece && joins(k * kBlockPiece);
            }))
            continue;
        const size_t n = std::min(kBlockPiece, tokens.size() - end);
        if (joins(n)) continue;
        if (end > start) lhWriteBlock(bits, format, tokens.data() + start, end - start);
        start = end;
        open = piece;
        openBits = pieceBits;
        end += n;
    }
    if (all && end > start) {
        writeLast(start, end);
        start = end;
    }
    return start;
}

// The member's last block ends the stream at its last code's bits and zero
// bits to the byte, as LHa for UNIX's encoder ends it: 7-Zip fails a stream
// with a byte past the last code, and libarchive fails a last block of one
// command whose codes take no bits. unar reads ahead of every code by its
// table's longest code, and fails where that passes the end (LHa's own
// archives too). So the last commands go in a small block of their own
// (the last one and those before it back to another literal or length),
// whose last command takes the longest codes of their tables: few symbols,
// short codes, and a few bytes of tables.
void LhEncoder::State::writeLast(size_t from, size_t to) {
    size_t tail = std::min<size_t>(2, to - from);
    while (tail < to - from && lhTokenCode(tokens[to - tail]) == lhTokenCode(tokens[to - 1])) ++tail;
    if (to - tail > from) lhWriteBlock(bits, format, tokens.data() + from, to - tail - from);
    lhWriteBlock(bits, format, tokens.data() + to - tail, tail, true);
}

bool LhEncoder::State::handOver() {
    std::vector<uint8_t>& bytes = bits.bytes();
    if (!failed && !bytes.empty()) {
        if (!sink(bytes.data(), bytes.size())) failed = true;
        packed += bytes.size();
    }
    bytes.clear();
    return !failed;
}

LhEncoder::LhEncoder(LhEncodeMethod method, LhEncodeEffort effort, Sink sink)
    : state_(std::make_unique<State>(method, effort, std::move(sink))) {}
LhEncoder::~LhEncoder() = default;

bool LhEncoder::write(const uint8_t* data, size_t size) { return state_->write(data, size); }
bool LhEncoder::finish() { return state_->finish(); }
uint64_t LhEncoder::packedSize() const { return state_->packed; }

std::vector<uint8_t> encodeLh(const uint8_t* data, size_t size, LhEncodeMethod method, LhEncodeEffort effort) {
    std::vector<uint8_t> out;
    LhEncoder encoder(method, effort, [&](const uint8_t* bytes, size_t n) {
        out.insert(out.end(), bytes, bytes + n);
        return true;
    });
    encoder.write(data, size);
    encoder.finish();
    return out;
}

const char* lhEncodeMethodName(LhEncodeMethod method) {
    switch (method) {
        case LhEncodeMethod::Lh5: return "-lh5-";
        case LhEncodeMethod::Lh6: return "-lh6-";
        case LhEncodeMethod::Lh7: break;
    }
    return "-lh7-";
}

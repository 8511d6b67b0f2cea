#pragma once
// Our encoder of -lh5-, -lh6- and -lh7-: LZSS over a window of 8, 32 or
// 64 KiB, its literals, lengths and distances in blocks of static Huffman
// codes, exactly the stream lhDecode (and every other LZH decoder) reads.
//
// The member's bytes stream through in segments of a fixed size, each
// parsed with the window before it as history, so memory stays bounded
// whatever the member's size, and the output depends only on the bytes and
// the options, never on how write() was called or how many threads ran.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum class LhEncodeMethod { Lh5, Lh6, Lh7 };
// Default: the cheapest path through the matches of hash chains cut short,
// priced by what was parsed before; as fast as the classic encoders. Best:
// matches searched without a cut-off and parsed by their cost under each
// block's codes.
enum class LhEncodeEffort { Default, Best };

// Streams a member's bytes in; the packed stream goes out through `sink`
// (false from the sink stops the encoder, and every later call fails). The
// caller stores the member as -lh0- when the packed size is not smaller;
// packedSize() tells.
class LhEncoder {
public:
    using Sink = std::function<bool(const uint8_t*, size_t)>;
    LhEncoder(LhEncodeMethod, LhEncodeEffort, Sink);
    ~LhEncoder();
    LhEncoder(const LhEncoder&) = delete;
    LhEncoder& operator=(const LhEncoder&) = delete;

    bool write(const uint8_t* data, size_t size);
    bool finish();  // flushes the last block
    uint64_t packedSize() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

// Whole buffer in, packed stream out.
std::vector<uint8_t> encodeLh(const uint8_t* data, size_t size, LhEncodeMethod,
                              LhEncodeEffort = LhEncodeEffort::Default);

// The method's name as headers hold it: "-lh5-" and so on.
const char* lhEncodeMethodName(LhEncodeMethod);

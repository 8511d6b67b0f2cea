// Our -lh4-/-lh5-/-lh6-/-lh7- decoder against liblhasa's on arbitrary streams,
// and LHark's -lk7- and LHarc 2's -lh2- and -lh3-, which liblhasa does not
// know, on their own: there only
// the sanitizers and the size of what came out are watched. The first byte
// picks the method, the next two the size to decode (up to 64 KiB, so that
// matches reach far back); the rest is the packed stream.
//
// What "agree" means: liblhasa decodes every stream to something, since
// it has no notion of a bad table (over-full or gapped codes, counts past
// their limits) and reads a damaged tree's spare slots as symbols; we stop
// there as Damaged. So:
//   - what we put out is always the start of what liblhasa puts out (we
//     never make a byte it would not);
//   - when we complete, liblhasa completes with the same bytes;
//   - when we stop for a cut stream, liblhasa stops short as well;
//   - when we stop for a bad table or code, liblhasa may go on: its output
//     past that point is an accident of its tree layout, not the format's.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <lha_decoder.h>

#include "lhdecoder.h"
#include "memoryinput.h"

namespace {

struct FuzzedMethod {
    const char* name;
    bool lhasaKnowsIt;
};
constexpr FuzzedMethod kMethods[] = {{"-lh4-", true}, {"-lh5-", true}, {"-lh6-", true}, {"-lh7-", true},
                                     {"-lk7-", false}, {"-lh2-", false}, {"-lh3-", false}};

[[noreturn]] void fail(const char* why, const char* method, size_t ours, size_t theirs) {
    std::fprintf(stderr, "fuzz_lh_decoder: %s (%s, ours %zu bytes, liblhasa's %zu)\n", why, method, ours, theirs);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const FuzzedMethod& fuzzed = kMethods[data[0] % std::size(kMethods)];
    const char* method = fuzzed.name;
    const uint64_t length = uint64_t(data[1]) | uint64_t(data[2]) << 8;
    const uint8_t* packed = data + 3;
    const size_t packedSize = size - 3;

    Memory forUs{packed, packedSize, 0};
    std::string ours;
    LhStatus status = lhDecode(
        *lhMethodNamed(method), [&](uint8_t* into, size_t room) { return forUs.read(into, room); }, length,
        [&](const uint8_t* bytes, size_t n) {
            ours.append(reinterpret_cast<const char*>(bytes), n);
            return true;
        });

    if (ours.size() > length) fail("more than the member's size", method, ours.size(), 0);
    if (status == LhStatus::Complete && ours.size() != length) fail("complete, but short", method, ours.size(), 0);
    if (!fuzzed.lhasaKnowsIt) return 0;

    Memory forLhasa{packed, packedSize, 0};
    LHADecoder* decoder =
        lha_decoder_new(lha_decoder_for_name(const_cast<char*>(method)), readForLhasa, &forLhasa, size_t(length));
    if (!decoder) return 0;
    std::string theirs;
    std::vector<uint8_t> buffer(8192);
    while (size_t n = lha_decoder_read(decoder, buffer.data(), buffer.size()))
        theirs.append(reinterpret_cast<const char*>(buffer.data()), n);
    lha_decoder_free(decoder);

    if (ours.size() > theirs.size() || theirs.compare(0, ours.size(), ours) != 0)
        fail("our output is not the start of liblhasa's", method, ours.size(), theirs.size());
    if (status == LhStatus::Complete && (ours.size() != length || theirs.size() != length))
        fail("complete, but not both at the full length", method, ours.size(), theirs.size());
    if (status == LhStatus::Cut && theirs.size() == length)
        fail("cut for us, whole for liblhasa", method, ours.size(), theirs.size());
    return 0;
}

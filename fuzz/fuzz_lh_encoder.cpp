// Our -lh5-/-lh6-/-lh7- encoder against both decoders: the first byte
// picks the method and the effort, the rest is the member; its stream must
// decode whole, to the same bytes, in our decoder and in liblhasa's. The
// member is also handed over in pieces whose sizes the input's bytes pick,
// and must make the same stream.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <lha_decoder.h>

#include "lhdecoder.h"
#include "memoryinput.h"
#include "lhencoder.h"

namespace {

[[noreturn]] void fail(const char* why, const char* method, int effort, size_t size) {
    std::fprintf(stderr, "fuzz_lh_encoder: %s (%s, effort %d, %zu bytes)\n", why, method, effort, size);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const LhEncodeMethod method = LhEncodeMethod(data[0] % 3);
    const LhEncodeEffort effort = data[0] & 4 ? LhEncodeEffort::Best : LhEncodeEffort::Default;
    const char* name = lhEncodeMethodName(method);
    const uint8_t* member = data + 1;
    const size_t length = size - 1;
    const std::vector<uint8_t> packed = encodeLh(member, length, method, effort);

    Memory forUs{packed.data(), packed.size(), 0};
    std::string ours;
    LhStatus status = lhDecode(
        *lhMethodNamed(name), [&](uint8_t* into, size_t room) { return forUs.read(into, room); }, length,
        [&](const uint8_t* bytes, size_t n) {
            ours.append(reinterpret_cast<const char*>(bytes), n);
            return true;
        });
    if (status != LhStatus::Complete || ours.size() != length || std::memcmp(ours.data(), member, length) != 0)
        fail("our decoder does not give the member back", name, int(effort), length);

    Memory forLhasa{packed.data(), packed.size(), 0};
    LHADecoder* decoder = lha_decoder_new(lha_decoder_for_name(const_cast<char*>(name)), readForLhasa, &forLhasa, length);
    if (!decoder) fail("liblhasa refused the method", name, int(effort), length);
    std::string theirs;
    std::vector<uint8_t> buffer(8192);
    while (size_t n = lha_decoder_read(decoder, buffer.data(), buffer.size()))
        theirs.append(reinterpret_cast<const char*>(buffer.data()), n);
    lha_decoder_free(decoder);
    if (theirs != ours) fail("liblhasa decodes it otherwise", name, int(effort), length);

    std::vector<uint8_t> streamed;
    LhEncoder encoder(method, effort, [&](const uint8_t* bytes, size_t n) {
        streamed.insert(streamed.end(), bytes, bytes + n);
        return true;
    });
    for (size_t at = 0; at < length;) {
        const size_t piece = std::min<size_t>(length - at, 1 + member[at] * 7);
        encoder.write(member + at, piece);
        at += piece;
    }
    encoder.finish();
    if (streamed != packed || encoder.packedSize() != packed.size())
        fail("handed over in pieces, another stream", name, int(effort), length);
    return 0;
}

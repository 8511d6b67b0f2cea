#include "lhdecodings.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <lha_decoder.h>

Decoding decodeOurs(const char* method, const std::string& packed, uint64_t size) {
    size_t at = 0;
    Decoding out{};
    out.status = lhDecode(
        *lhMethodNamed(method),
        [&](uint8_t* into, size_t room) {
            size_t n = std::min(room, packed.size() - at);
            std::memcpy(into, packed.data() + at, n);
            at += n;
            return n;
        },
        size, [&](const uint8_t* bytes, size_t n) {
            out.bytes.append(reinterpret_cast<const char*>(bytes), n);
            return true;
        });
    return out;
}

namespace {

struct MemoryStream {
    const std::string* packed;
    size_t at;
};

size_t readMemory(void* into, size_t room, void* user) {
    auto* stream = static_cast<MemoryStream*>(user);
    size_t n = std::min(room, stream->packed->size() - stream->at);
    std::memcpy(into, stream->packed->data() + stream->at, n);
    stream->at += n;
    return n;
}

}  // namespace

std::string decodeLhasa(const char* method, const std::string& packed, uint64_t size) {
    MemoryStream stream{&packed, 0};
    LHADecoder* decoder = lha_decoder_new(lha_decoder_for_name(const_cast<char*>(method)), readMemory, &stream, size);
    std::string out;
    std::vector<uint8_t> buffer(4096);
    while (size_t n = lha_decoder_read(decoder, buffer.data(), buffer.size()))
        out.append(reinterpret_cast<const char*>(buffer.data()), n);
    lha_decoder_free(decoder);
    return out;
}

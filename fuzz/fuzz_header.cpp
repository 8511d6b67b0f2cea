// decodeHeader straight on the fuzzer's bytes: an exact-size copy, so any
// read past `available` is caught; the file is said to go on (NeedMore) or to
// end there, from the first byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catalogue/lzhheader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    bool fileGoesOn = data[0] & 1;
    std::vector<uint8_t> bytes(data + 1, data + size);
    uint64_t fileLength = bytes.size() + (fileGoesOn ? 100000 : 0);
    MemberHeader header;
    HeaderStatus status = decodeHeader(bytes.data(), bytes.size(), 1000, fileLength + 1000, header);
    switch (status) {
        case HeaderStatus::Ok:
            if (header.dataPosition != header.position + header.headerLength) std::abort();
            if (header.headerLength > bytes.size()) std::abort();
            // A sum past 2^64 stands past the end of any file instead.
            if (header.nextPosition != (header.packedSize > UINT64_MAX - header.dataPosition
                                            ? UINT64_MAX
                                            : header.dataPosition + header.packedSize))
                std::abort();
            if (header.isDirectory && !header.name.empty() && header.name.find('|') != std::string::npos) std::abort();
            break;
        case HeaderStatus::NeedMore:
            if (!fileGoesOn || header.headerLength <= bytes.size()) std::abort();
            break;
        case HeaderStatus::Truncated:
            if (fileGoesOn && bytes.size() < header.headerLength && header.headerLength <= bytes.size() + 100000)
                std::abort();
            break;
        default:
            break;
    }
    // What a caller may use is finished: no separator left at the end.
    bool usable = status == HeaderStatus::Ok || (status == HeaderStatus::Truncated && header.fieldsValid);
    if (usable && !header.dirPath.empty() && header.dirPath.back() == '\\') std::abort();
    // Names are C strings to the catalogue: a NUL would make it name another member.
    if (usable && (header.name.find('\0') != std::string::npos || header.dirPath.find('\0') != std::string::npos))
        std::abort();
    return 0;
}

#pragma once
// A packed stream decoded by our decoder and by liblhasa's, for the tests
// that hold the two against each other or against the bytes encoded.
#include <cstdint>
#include <string>

#include "lhdecoder.h"

struct Decoding {
    LhStatus status;
    std::string bytes;
};

Decoding decodeOurs(const char* method, const std::string& packed, uint64_t size);
// What liblhasa makes of the same stream, up to `size` bytes; nothing for
// a method it does not know.
std::string decodeLhasa(const char* method, const std::string& packed, uint64_t size);

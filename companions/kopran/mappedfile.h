#pragma once
// The viewed file, mapped read-only: pages come in as they are shown, so a
// file of any size opens at once and is never read whole.
#include <cstdint>

enum class OpenResult : uint8_t { Ok, CannotOpen, Directory, NotRegular, Empty };

struct MappedFile {
    const uint8_t* data;
    uint64_t size;
    int error;  // errno of a failed open or map
};

OpenResult mapFile(const char* path, MappedFile& file);
void unmapFile(MappedFile& file);
// Tells the kernel a long forward pass over [from, from + length) is coming.
void adviseSequential(const MappedFile& file, uint64_t from, uint64_t length);

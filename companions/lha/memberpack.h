#pragma once
// One file packed into a member's data, on a decoding thread: read once,
// its CRC taken on the way, packed with the method asked, and stored as it
// is when packing would not make it smaller. Small results stay in memory,
// larger ones go to an unnamed file beside the archive, so that memory
// stays bounded whatever the files' sizes.
#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "filestamp.h"
#include "lhencoder.h"
#include "workfile.h"

// What /o0, /o5, /o6 and /o7 ask for: none for /o0, which stores the file.
std::optional<LhEncodeMethod> packMethodOf(int switchDigit);

struct PackedFile {
    char method[6] = "-lh0-";
    uint64_t originalSize = 0;
    uint64_t packedSize = 0;
    uint16_t crc = 0;
    std::string bytes;                // the packed data, when it stayed in memory
    std::unique_ptr<WorkFile> spill;  // else the data is in an unnamed file beside the archive,
    FileHandle spillReader;           // which this reads from its start (or a file in memory)
    struct stat read{};               // the file as it was opened
    std::string why;                  // empty when the data is good
};

// `walked` is the file as the walk saw it: one that is another file by now
// is not read. `dirFd` is where a large result goes. No method: stored.
void packFile(const std::string& hostPath, const FileStamp& walked, std::optional<LhEncodeMethod> method, bool best,
              int dirFd, PackedFile& out);

// The same file, same size, same times: what m checks before it removes a
// source.
bool sameFile(const FileStamp& a, const FileStamp& b);

// Writes the packed data to `fd` (through lha.hooks): 0, or -1 with errno.
int writePackedData(const PackedFile& packed, FileCopier& copier);

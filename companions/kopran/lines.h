#pragma once
// Lines of the text view. A line ends at LF; the last line may lack one.
//
// The index keeps one number per block of the file (how many LFs lie before
// the block) rather than the start of every line: a gigabyte of short lines
// would need hundreds of megabytes of line starts, and counting bytes a
// block at a time runs at memory speed. It is built forward, only as far as
// an offset asked about, so the first page of any file needs none of it.
#include <cstdint>
#include <vector>

constexpr uint64_t kLineBlock = 256 * 1024;

struct LineIndex {
    const uint8_t* data;
    uint64_t size;
    std::vector<uint64_t> newlinesBefore;  // [b]: LFs in [0, b * kLineBlock)
};

void lineIndexReset(LineIndex& index, const uint8_t* data, uint64_t size);
// The 0-based number of the line holding `offset` (the LFs before it).
uint64_t lineNumberAt(LineIndex& index, uint64_t offset);
// Lines in the file: the LFs, and one more when the last byte is no LF.
uint64_t lineCount(LineIndex& index);

uint64_t countNewlines(const uint8_t* bytes, uint64_t length);

// The start of the line after the one starting at `offset`; `size` when
// there is none.
uint64_t nextLineStart(const uint8_t* data, uint64_t size, uint64_t offset);
// The start of the line before the one starting at `offset` (which may be
// `size`, the place after the last line); 0 for the first line.
uint64_t prevLineStart(const uint8_t* data, uint64_t size, uint64_t offset);
// Where the line starting at `offset` ends: its LF, or `size`.
uint64_t lineEnd(const uint8_t* data, uint64_t size, uint64_t offset);

#pragma once
// The best effort's parse of one segment: every match the binary tree
// finds, then the cheapest path through them by the bits each literal,
// length and distance costs under the Huffman codes of its block. The codes
// come from the parse and the parse from the codes, so the two are
// iterated: parse, cut into blocks where a new table pays, build each
// block's codes, parse each block again under them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lhblockwriter.h"

struct LhSegmentPlan {
    std::vector<LhToken> tokens;
    std::vector<size_t> blockSizes;  // commands in each block, in order
};

// Parses data[history, size); matches may reach back into data[0, history).
LhSegmentPlan lhParseBest(const LhFormat& format, const uint8_t* data, size_t history, size_t size);

// Cuts commands into blocks where a table of their own makes them smaller,
// none longer than the format allows, the blocks sized as `sizing` says;
// returns the blocks' sizes.
std::vector<size_t> lhSplitBlocks(const LhFormat& format, const LhToken* tokens, size_t count,
                                  LhSizing sizing = LhSizing::Quick);


#pragma once
// The adaptive Huffman codes of LHarc 2's -lh2-: a code tree whose shape
// follows the counts of the symbols decoded so far, so that encoder and
// decoder, counting alike, keep the same tree without ever sending one.
//
// The nodes sit at positions ordered by weight, heaviest first (the root at
// 0), and the two children of a node are neighbours: a node names the
// position of its first child (bit 0), the second (bit 1) is the one
// before. Counting a symbol adds one to its leaf and to each node above it;
// before each node grows it trades places with the first node of its weight,
// which keeps the order. A tree whose weights grow too large is built again
// from its leaves' weights halved. Every step -- which node trades places
// with which, how ties fall in the rebuild -- decides the codes, so each
// follows LHarc's choice.
#include <cstdint>
#include <vector>

class AdaptiveHuffman {
public:
    // The literals' and lengths' code: every symbol below `symbols` from the
    // start, with weight 1; built again when the root's weight reaches 2^15.
    static AdaptiveHuffman complete(unsigned symbols);
    // The distances' code: symbol 0 alone (a code of no bits) at first, the
    // others added as the output grows long enough to reach them; built
    // again after 2^15 counts.
    static AdaptiveHuffman growing(unsigned mostSymbols);

    // The symbol whose code starts the 64 bits in `next` (the first in the
    // top bit), and in `used` the bits its code takes; -1 when the code
    // would be longer than 56 bits, which no tree of these weights makes.
    int decode(uint64_t next, unsigned& used) const;
    // The code of `symbol` as it stands (first bit in the top of `bits`),
    // for an encoder; its length in `length`.
    uint64_t codeOf(unsigned symbol, unsigned& length) const;
    // Counts a symbol just decoded (or encoded).
    void count(unsigned symbol);
    // A growing code's new symbol, weight 0 beside the last leaf, counted once.
    void add(unsigned symbol);

private:
    enum class Kind : uint8_t { Complete, Growing };
    AdaptiveHuffman(Kind kind, unsigned positions, unsigned symbols);
    unsigned grow(unsigned at);
    void rebuild();
    void link(unsigned at);

    // A node: >= 0 the position of its first child, < 0 ~symbol of a leaf.
    static bool isLeaf(int32_t node) { return node < 0; }

    Kind kind_;
    unsigned used_;                  // positions in use, 0 to used_ - 1
    std::vector<uint32_t> weight_;
    std::vector<int32_t> node_;
    std::vector<uint32_t> parent_;
    std::vector<uint32_t> leafAt_;   // each symbol's position
    uint32_t counted_ = 0;           // growing: counts since the last rebuild
};

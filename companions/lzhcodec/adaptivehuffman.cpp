#include "adaptivehuffman.h"

#include <cstddef>
#include <utility>

namespace {

constexpr uint32_t kRebuildAt = 0x8000;
// A growing code's root, once it has children, weighs more than any node
// can, so that no node of its weight is ever found below it.
constexpr uint32_t kRootMark = 0xFFFF;
constexpr unsigned kLongestCode = 56;

}  // namespace

AdaptiveHuffman::AdaptiveHuffman(Kind kind, unsigned positions, unsigned symbols)
    : kind_(kind),
      used_(0),
      weight_(positions, 0),
      node_(positions, 0),
      parent_(positions, 0),
      leafAt_(symbols, 0) {}

// The leaves from the last position up, symbol 0 last; each node above
// them over the next two positions still without a parent.
AdaptiveHuffman AdaptiveHuffman::complete(unsigned symbols) {
    const unsigned positions = 2 * symbols - 1;
    AdaptiveHuffman code(Kind::Complete, positions, symbols);
    code.used_ = positions;
    for (unsigned symbol = 0; symbol < symbols; ++symbol) {
        const unsigned at = positions - 1 - symbol;
        code.weight_[at] = 1;
        code.node_[at] = ~int32_t(symbol);
        code.leafAt_[symbol] = at;
    }
    unsigned children = positions - 1;
    for (unsigned at = symbols - 1; at-- > 0; children -= 2) {
        code.node_[at] = int32_t(children);
        code.weight_[at] = code.weight_[children] + code.weight_[children - 1];
        code.parent_[children] = code.parent_[children - 1] = at;
    }
    return code;
}

AdaptiveHuffman AdaptiveHuffman::growing(unsigned mostSymbols) {
    AdaptiveHuffman code(Kind::Growing, 2 * mostSymbols - 1, mostSymbols);
    code.used_ = 1;
    code.weight_[0] = 1;
    code.node_[0] = ~int32_t(0);
    code.leafAt_[0] = 0;
    return code;
}

int AdaptiveHuffman::decode(uint64_t next, unsigned& used) const {
    unsigned at = 0;
    used = 0;
    while (!isLeaf(node_[at])) {
        if (used == kLongestCode) return -1;
        at = unsigned(node_[at]) - unsigned(next >> 63);
        next <<= 1;
        ++used;
    }
    return ~node_[at];
}

// From the leaf up: a node is its parent's bit-0 child where the parent
// names its position.
uint64_t AdaptiveHuffman::codeOf(unsigned symbol, unsigned& length) const {
    uint64_t bits = 0;
    length = 0;
    for (unsigned at = leafAt_[symbol]; at != 0; at = parent_[at]) {
        if (node_[parent_[at]] != int32_t(at)) bits |= uint64_t{1} << length;
        ++length;
    }
    return length ? bits << (64 - length) : 0;
}

// Where the node at `at` now is, its children or its symbol told.
void AdaptiveHuffman::link(unsigned at) {
    const int32_t node = node_[at];
    if (isLeaf(node)) {
        leafAt_[unsigned(~node)] = at;
    } else {
        parent_[unsigned(node)] = parent_[unsigned(node) - 1] = at;
    }
}

// One more for the node at `at`, first traded with the first node of its
// weight; its parent's position.
unsigned AdaptiveHuffman::grow(unsigned at) {
    unsigned first = at;
    while (first > 0 && weight_[first - 1] == weight_[at]) --first;
    if (first != at) {
        std::swap(node_[first], node_[at]);
        link(first);
        link(at);
        at = first;
    }
    ++weight_[at];
    return parent_[at];
}

void AdaptiveHuffman::count(unsigned symbol) {
    if (kind_ == Kind::Complete) {
        if (weight_[0] == kRebuildAt) rebuild();
        ++weight_[0];
        unsigned at = leafAt_[symbol];
        do at = grow(at);
        while (at != 0);
        return;
    }
    if (counted_ == kRebuildAt) {
        rebuild();
        counted_ = weight_[0];
        weight_[0] = kRootMark;
    }
    for (unsigned at = leafAt_[symbol]; at != 0;) at = grow(at);
    ++counted_;
}

// The last leaf becomes a node over itself and the new leaf.
void AdaptiveHuffman::add(unsigned symbol) {
    const unsigned last = used_ - 1, moved = last + 1, added = last + 2;
    node_[moved] = node_[last];
    link(moved);
    weight_[moved] = weight_[last];
    node_[added] = ~int32_t(symbol);
    weight_[added] = 0;
    leafAt_[symbol] = added;
    node_[last] = int32_t(added);
    parent_[moved] = parent_[added] = last;
    if (last == 0) weight_[0] = kRootMark;
    used_ += 2;
    count(symbol);
}

// The leaves, their weights halved (rounded up), keep their order at the
// front; then, from the last position back, each pair of positions gets a
// node over it, placed before the leaves it does not outweigh.
void AdaptiveHuffman::rebuild() {
    const int end = int(used_);
    int leaves = 0;
    for (int at = 0; at < end; ++at) {
        if (!isLeaf(node_[size_t(at)])) continue;
        weight_[size_t(leaves)] = (weight_[size_t(at)] + 1) / 2;
        node_[size_t(leaves)] = node_[size_t(at)];
        ++leaves;
    }
    int from = leaves - 1, to = end - 1, pair = end - 2;
    auto moveLeaf = [&] {
        weight_[size_t(to)] = weight_[size_t(from)];
        node_[size_t(to)] = node_[size_t(from)];
        --to;
        --from;
    };
    while (to >= 0) {
        while (to >= pair) moveLeaf();
        const uint32_t sum = weight_[size_t(pair)] + weight_[size_t(pair) + 1];
        int before = 0;
        while (sum < weight_[size_t(before)]) ++before;
        while (from >= before) moveLeaf();
        weight_[size_t(to)] = sum;
        node_[size_t(to)] = pair + 1;
        --to;
        pair -= 2;
    }
    for (unsigned at = 0; at < used_; ++at) link(at);
}

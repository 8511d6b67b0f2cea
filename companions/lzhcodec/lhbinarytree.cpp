#include "lhbinarytree.h"

// As for the hash chains, the nodes are kept for twice the window.
LhBinaryTree::LhBinaryTree(const uint8_t* data, size_t, unsigned windowBits)
    : data_(data),
      window_(size_t{1} << windowBits),
      mask_((size_t{2} << windowBits) - 1),
      head_(size_t{1} << kHashBits, -1),
      children_(size_t{4} << windowBits, -1) {}

unsigned LhBinaryTree::matches(size_t at, unsigned most, std::vector<LhMatch>& out) {
    return walk<true>(at, most, &out);
}

void LhBinaryTree::skip(size_t at, unsigned most) { walk<false>(at, most, nullptr); }

// The new string becomes the root of its bucket's tree: the old tree is
// split along the walk into the strings smaller than it and the greater.
template <bool kCollect>
unsigned LhBinaryTree::walk(size_t at, unsigned most, std::vector<LhMatch>* out) {
    int32_t* smaller = &children_[2 * (at & mask_)];
    int32_t* greater = smaller + 1;
    if (most < kLhMinMatch) {
        *smaller = *greater = -1;
        return 0;
    }
    const uint32_t h = hashAt(at);
    int64_t candidate = head_[h];
    head_[h] = int32_t(at);
    const uint8_t* here = data_ + at;
    unsigned smallerLength = 0, greaterLength = 0, best = kLhMinMatch - 1, found = 0;
    while (candidate >= 0 && at - size_t(candidate) <= window_) {
        const uint8_t* there = data_ + candidate;
        unsigned length = std::min(smallerLength, greaterLength);
        length += lhMatchLength(here + length, there + length, most - length);
        int32_t* pair = &children_[2 * (size_t(candidate) & mask_)];
        if (kCollect && length > best) {
            best = length;
            out->push_back({length, unsigned(at - size_t(candidate))});
            ++found;
        }
        if (length >= most) {
            // Equal as far as we look: the candidate's subtrees are ours.
            *smaller = pair[0];
            *greater = pair[1];
            return found;
        }
        if (there[length] < here[length]) {
            *smaller = int32_t(candidate);
            smaller = pair + 1;
            smallerLength = length;
            candidate = pair[1];
        } else {
            *greater = int32_t(candidate);
            greater = pair;
            greaterLength = length;
            candidate = pair[0];
        }
    }
    *smaller = *greater = -1;
    return found;
}

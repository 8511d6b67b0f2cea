#pragma once
// The default parse: hash chains and lazy matching. At each position the
// longest match is found; it is taken unless the next position has a
// longer one, in which case a literal goes out and the choice moves on.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lhblockwriter.h"

// Parses data[history, size) into commands appended to `out`; matches may
// reach back into data[0, history), at most 2^windowBits bytes.
void lhParseLazy(const uint8_t* data, size_t history, size_t size, unsigned windowBits, std::vector<LhToken>& out);

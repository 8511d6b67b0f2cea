#pragma once
#include <cstdint>

void quickSearch(uint8_t firstKey);
// The characters that can begin a member name (and so start a search).
bool inSearchStartSet(uint8_t key);

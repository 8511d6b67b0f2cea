#pragma once
#include <cstdint>

class ListView;

// `typed` is the character the first key was typed as (typedCharacter()),
// 0 when the key is its own ASCII character.
void quickSearch(ListView& view, uint8_t firstKey, char32_t typed = 0);
// The characters that can begin a member name (and so start a search).
bool inSearchStartSet(uint8_t key);
// A key starts a search: one of those, or any character typed outside ASCII.
bool startsSearch(uint8_t key, char32_t typed);

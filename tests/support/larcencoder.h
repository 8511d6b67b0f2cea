#pragma once
// LArc's two LZSS methods packed from commands (support/lhencoder.h's), for
// fixtures of the methods only liblhasa decodes for us. Both keep their
// history in a ring whose matches name a ring position, not a distance.
//
//   -lz5-: a flag byte per eight commands (bit set, from the lowest: a
//          literal byte follows; clear: two bytes, the position's low eight
//          bits, then its high four over the length less 3); a ring of
//          4096 bytes, the first byte written at 4096 - 18.
//   -lzs-: bits, most significant first: 1 and eight bits of a literal, or
//          0, eleven bits of position and four of the length less 2; a ring
//          of 2048 bytes, the first byte written at 2048 - 17.
//
// A match must lie inside what was already written (the rings' first fill
// is not modelled); lengths and distances outside a method's throw
// std::invalid_argument.
#include <string>
#include <vector>

#include "support/lhencoder.h"

std::string lz5Pack(const std::vector<LhCommand>& commands);
std::string lzsPack(const std::vector<LhCommand>& commands);

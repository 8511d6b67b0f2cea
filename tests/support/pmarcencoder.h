#pragma once
// PMarc's -pm2- for fixtures, in its simplest form: every byte a literal.
// PMarc codes a literal by how far back it stands in a list of the byte
// values, most recent first (a value moves to the front as it is
// written): a code of eight for the range (0-7, 8-15, 16-31, 32-63, 64-95,
// 96-127, 128-191, 192-255), each three bits here, then the place within
// it. The stream starts with a spare bit and the code's lengths, and
// holds one bit more (0: the code stays) at 4 KiB written and every 4 KiB
// after; no match, so no distance code is ever sent.
#include <string>

std::string pm2PackLiterals(const std::string& data);

// PMarc's -pm1- of literals alone: the same list of recent bytes, six
// ranges (0-15, 16-31, 32-63, 64-127, 128-191, 192-255) in the first of
// -pm1-'s fixed range codes, in blocks of 216 literals, the longest, which
// need no match after them; so the data must be a multiple of 216 bytes
// long (std::invalid_argument otherwise).
std::string pm1PackLiterals(const std::string& data);

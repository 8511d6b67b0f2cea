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

#pragma once
// Japanese member names as Shift-JIS archivers store them, for the tests of
// reading names in their encoding.
#include <string>

// ソ and 表 end in 0x5C, the byte of '\'; ポ (of ポート) in 0x7C, a link's bar.
inline const std::string kSo = "\x83\x5C", kHyou = "\x95\x5C", kNihon = "\x93\xFA\x96\x7B";
inline const std::string kPoto = "\x83\x7C\x81\x5B\x83\x67", kHalfAiu = "\xB1\xB2\xB3";  // ｱｲｳ, half-width


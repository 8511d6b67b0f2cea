#pragma once
// Finding a text forward in the file, ASCII letters matched without regard
// to case.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/textcodec.h"

// The offset of the first match of the bytes `pattern` at or after `from`,
// or -1.
int64_t findForward(const uint8_t* data, uint64_t size, uint64_t from, const std::string& pattern);

struct TextMatch {
    uint64_t start, end;  // the bytes of the characters matched
};

// The first place at or after `from` where the file, read in `encoding`,
// holds the characters of `pattern` (UTF-8). The pattern is put into the
// file's encoding so that the bytes can be searched at memory speed; each
// place the bytes match is then read as characters from a character start
// and compared, so a Shift-JIS trail byte never starts a match.
// `keepGoing`, when given, is asked after each kSearchStride bytes looked
// through; false ends the search there, as if nothing were found.
constexpr uint64_t kSearchStride = uint64_t{16} << 20;
std::optional<TextMatch> findText(const uint8_t* data, uint64_t size, uint64_t from, const std::string& pattern,
                                  TextEncoding encoding, const std::function<bool()>& keepGoing = {});

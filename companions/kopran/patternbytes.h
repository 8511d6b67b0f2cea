#pragma once
// A text to find, in the encoding of the file it is looked for in.
#include <optional>
#include <string>
#include <string_view>

#include "platform/textcodec.h"

// The bytes of `text` in `encoding`, or nothing when a character of it has
// no bytes there (such a text cannot be in the file). Outside CP437, the
// PC glyphs that control bytes are shown as are not looked for as those
// bytes: a search is for text.
std::optional<std::string> patternBytes(std::u32string_view text, TextEncoding encoding);

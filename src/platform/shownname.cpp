#include "platform/shownname.h"

#include <cstdint>

#include "platform/textcodec.h"
#include "platform/utf8.h"

namespace {

// Length of the valid UTF-8 sequence at `at`, 0 when there is none or it
// encodes a C1 control (U+0080 to U+009F); `code` its character.
size_t utf8Length(std::string_view s, size_t at, char32_t& code) {
    code = 0;
    const size_t length = decodeUtf8(reinterpret_cast<const unsigned char*>(s.data()) + at, s.size() - at, code);
    return length != 0 && code > 0x9F ? length : 0;
}

}  // namespace

std::string shownName(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        uint8_t c = uint8_t(bytes[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
            ++i;
        } else if (char32_t code; size_t n = c >= 0x80 ? utf8Length(bytes, i, code) : 0) {
            // A character that would hide itself or turn the line around
            // is spelled out.
            if (isInvisibleCharacter(code)) out += invisibleCharacterLabel(code);
            else out.append(bytes.substr(i, n));
            i += n;
        } else {
            out += '?';
            ++i;
        }
    }
    return out;
}

#include "dialogs/fieldcharacters.h"

#include "platform/cp437.h"
#include "platform/textcodec.h"
#include "platform/utf8.h"

namespace {

// A mark with no character before it to sit on: the dotted circle, as
// Unicode shows a mark alone.
constexpr char32_t kLoneMark = 0x25CC;

bool isMark(char32_t code) { return !isControlCharacter(code) && displayWidth(code) == 0; }

FieldCharacter characterOf(std::string_view bytes) {
    const std::u32string decoded = decodeText(bytes, TextEncoding::Utf8);
    char32_t shown = decoded.empty() ? char32_t{' '} : decoded.front();
    if (displayWidth(shown) == 0) shown = kLoneMark;
    return {std::string(bytes), shown, displayWidth(shown) == 2 ? 2 : 1};
}

}  // namespace

std::vector<FieldCharacter> fieldCharacters(std::string_view bytes) {
    std::vector<FieldCharacter> text;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < bytes.size();) {
        char32_t code = 0;
        const size_t length = decodeUtf8(p + i, bytes.size() - i, code);
        const std::string_view piece = bytes.substr(i, length ? length : 1);
        i += piece.size();
        if (length && isMark(code) && !text.empty())
            text.back().bytes += piece;
        else
            text.push_back(characterOf(piece));
    }
    return text;
}

std::optional<FieldCharacter> fieldCharacterOf(char32_t typed) {
    if (isMark(typed)) return std::nullopt;
    std::string bytes;
    appendUtf8(bytes, typed);
    return characterOf(bytes);
}

std::string fieldBytes(const std::vector<FieldCharacter>& text) {
    std::string bytes;
    for (const FieldCharacter& c : text) bytes += c.bytes;
    return bytes;
}

// Any bytes as a name in every encoding: the text is UTF-8 with no control
// character left (a name must never move the terminal's cursor), the
// widths add up, and a cut by columns never passes its columns or splits a
// character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/textcodec.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

bool hasControl(const std::u32string& text) {
    for (char32_t c : text)
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int columns = data[0] % 90;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    for (TextEncoding encoding :
         {TextEncoding::Cp437, TextEncoding::ShiftJis, TextEncoding::Latin1, TextEncoding::Utf8}) {
        std::u32string text = decodeText(bytes, encoding);
        check(!hasControl(text));
        const std::string utf8 = decodeToUtf8(bytes, encoding);
        check(isValidUtf8(utf8));
        check(isValidUtf8(decodeNameToUtf8(bytes, encoding)));
        const int width = displayWidth(text);
        check(width >= 0 && width <= 2 * static_cast<int>(text.size()));
        std::u32string cut = text;
        cutToColumns(cut, columns);
        check(displayWidth(cut) <= columns);
        check(std::u32string_view(text).substr(0, cut.size()) == cut);
        const std::string fitted = fitToColumns(utf8, columns, "...");
        check(isValidUtf8(fitted));
        check(displayWidth(decodeText(fitted, TextEncoding::Utf8)) <= columns);
    }
    bool doubleBytes = false;
    if (isValidShiftJis(bytes, &doubleBytes)) {
        // Valid Shift-JIS decodes without falling back to a byte's glyph:
        // no more characters than bytes, one per pair.
        check(decodeText(bytes, TextEncoding::ShiftJis).size() <= bytes.size());
    }
    return 0;
}

#include "kopran/patternbytes.h"

#include <iconv.h>

#include "platform/cp437.h"

namespace {

// iconv's CP932 the other way round from the decoder's; one per thread, as
// a converter carries state.
class Cp932Encoder {
public:
    Cp932Encoder() : cd_(iconv_open("CP932", "UTF-32LE")) {}
    ~Cp932Encoder() {
        if (valid()) iconv_close(cd_);
    }
    Cp932Encoder(const Cp932Encoder&) = delete;
    Cp932Encoder& operator=(const Cp932Encoder&) = delete;

    // Appends the bytes of `c`; false when CP932 has none.
    bool append(char32_t c, std::string& out) {
        if (!valid()) return false;
        char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8 & 0xFF),
                      static_cast<char>(c >> 16 & 0xFF), static_cast<char>(c >> 24 & 0xFF)};
        char bytes[8];
        char* inPtr = in;
        char* outPtr = bytes;
        size_t inLeft = sizeof in, outLeft = sizeof bytes;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return false;
        out.append(bytes, sizeof bytes - outLeft);
        return true;
    }

private:
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

bool isPrintableAscii(char32_t c) { return c >= 0x20 && c < 0x7F; }

bool appendIn(char32_t c, TextEncoding encoding, std::string& out) {
    if (isPrintableAscii(c)) {
        out += static_cast<char>(c);
        return true;
    }
    switch (encoding) {
    case TextEncoding::Utf8:
        if (c < 0xA0) return false;
        appendUtf8(out, c);
        return true;
    case TextEncoding::Latin1:
        if (c < 0xA0 || c > 0xFF) return false;
        out += static_cast<char>(c);
        return true;
    case TextEncoding::Cp437: {
        // In CP437 every byte is its glyph, controls included.
        const int byte = unicodeToCp437(c);
        if (byte < 0) return false;
        out += static_cast<char>(byte);
        return true;
    }
    case TextEncoding::ShiftJis: {
        thread_local Cp932Encoder encoder;
        return c >= 0xA0 && encoder.append(c, out);
    }
    }
    return false;
}

}  // namespace

std::optional<std::string> patternBytes(std::u32string_view text, TextEncoding encoding) {
    std::string out;
    for (char32_t c : text)
        if (!appendIn(c, encoding, out)) return std::nullopt;
    return out;
}

#include "catalogue/nameencoding.h"

#include <cstdlib>

namespace {

constexpr uint8_t kOsAmiga = 'A';

// A level-2 directory separates its components by 0xFF, a byte no encoding
// reads as a character: each piece between them is judged alone.
template <typename Valid>
bool piecesValid(std::string_view field, Valid valid) {
    for (size_t start = 0;;) {
        const size_t end = field.find('\xFF', start);
        if (!valid(field.substr(start, end == std::string_view::npos ? end : end - start))) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

bool validUtf8(std::string_view piece) { return isValidUtf8(piece); }
bool validShiftJis(std::string_view piece) { return isValidShiftJis(piece); }

}  // namespace

void NameEncodingChoice::take(const MemberHeader& member) {
    if (!member.nonAsciiPath) return;
    nonAscii_ = true;
    amiga_ = amiga_ || member.osId == kOsAmiga;
    splitsOtherwise_ = splitsOtherwise_ || member.splitsOtherwiseInShiftJis;
    // The stored fields, not the split ones: a Shift-JIS character ending
    // in 0x5C may have been split apart.
    if (allUtf8_) allUtf8_ = piecesValid(member.storedName, validUtf8) && piecesValid(member.storedDir, validUtf8);
    if (allShiftJis_)
        allShiftJis_ = piecesValid(member.storedName, validShiftJis) && piecesValid(member.storedDir, validShiftJis);
}

TextEncoding NameEncodingChoice::encoding() const {
    // ASCII names: every encoding reads them alike, CP437 as ever.
    if (!nonAscii_) return TextEncoding::Cp437;
    if (allUtf8_) return TextEncoding::Utf8;
    if (amiga_) return TextEncoding::Latin1;
    if (allShiftJis_) return TextEncoding::ShiftJis;
    return TextEncoding::Cp437;
}

PathBytes pathBytesOf(TextEncoding encoding) {
    return encoding == TextEncoding::ShiftJis ? PathBytes::ShiftJis : PathBytes::Single;
}

std::optional<NamesSetting> namesSettingOf(std::string_view word) {
    if (word == "auto") return NamesSetting{};
    if (auto encoding = encodingFromKeyword(word)) return NamesSetting{encoding};
    return std::nullopt;
}

std::string_view namesWord(const char* optionValue, std::string& from) {
    if (optionValue) {
        from = "--names";
        return optionValue;
    }
    if (const char* value = std::getenv(kNamesVariable.data()); value && *value) {
        from = kNamesVariable;
        return value;
    }
    from.clear();
    return "auto";
}

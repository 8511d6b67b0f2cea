#include "catalogue/nameencoding.h"

#include <cstdlib>

namespace {

constexpr uint8_t kOsAmiga = 'A';
constexpr uint8_t kOsDos = 'M';

// A level-2 directory separates its components by 0xFF, a byte no encoding
// reads as a character: each piece between them is judged alone, until
// `judge` returns false.
template <typename Judge>
bool everyPiece(std::string_view field, Judge judge) {
    for (size_t start = 0;;) {
        const size_t end = field.find('\xFF', start);
        if (!judge(field.substr(start, end == std::string_view::npos ? end : end - start))) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

bool validUtf8(std::string_view piece) { return isValidUtf8(piece); }
bool validShiftJis(std::string_view piece) { return isValidShiftJis(piece); }

// What one character says of the reading that made it.
enum class Reads : uint8_t { Nothing, Word, Nonsense };

// What one member's path says of a reading: the worst of its characters,
// else a word when some character is one.
struct Verdict {
    bool word = false, nonsense = false;
    void add(Reads reads) {
        word = word || reads == Reads::Word;
        nonsense = nonsense || reads == Reads::Nonsense;
    }
    void count(NameEncodingChoice::Plausibility& into) const {
        if (nonsense) ++into.nonsense;
        else if (word) ++into.words;
    }
};

bool isAsciiLetter(uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// Shift-JIS by its byte ranges (CP932's rows).
Reads shiftJisReads(std::string_view piece, size_t at, size_t length) {
    const auto lead = uint8_t(piece[at]);
    if (length == 1) return lead >= 0xA1 && lead <= 0xDF ? Reads::Word : Reads::Nothing;  // half-width kana
    const auto trail = uint8_t(piece[at + 1]);
    const unsigned code = unsigned(lead) << 8 | trail;
    const bool word = (code >= 0x824F && code <= 0x829A) ||  // full-width digits and letters
                      (code >= 0x829F && code <= 0x82F1) ||  // hiragana
                      (code >= 0x8340 && code <= 0x8396) ||  // katakana
                      code == 0x815B ||                      // the long vowel mark
                      (code >= 0x889F && code <= 0x9872);    // the common kanji (JIS level 1)
    if (word) return Reads::Word;
    if (lead >= 0xF0 && lead <= 0xF9) return Reads::Nonsense;  // a user's own characters
    // A rare character that takes a separator (or a link's bar) a single-byte
    // reading keeps.
    return trail == '\\' || trail == '|' ? Reads::Nonsense : Reads::Nothing;
}

bool isLatin1Letter(uint8_t b) { return b >= 0xC0 && b != 0xD7 && b != 0xF7; }
bool isCp437Letter(uint8_t b) { return (b >= 0x80 && b <= 0x9A) || (b >= 0xA0 && b <= 0xA5) || b == 0xE1; }

// A letter beside a letter makes a word; C1 controls in Latin-1, and the box
// and block drawing of CP437, are no part of a name.
template <bool (*isLetter)(uint8_t)>
Reads singleByteReads(std::string_view piece, size_t at, bool (*isNonsense)(uint8_t)) {
    const auto b = uint8_t(piece[at]);
    if (isNonsense(b)) return Reads::Nonsense;
    if (!isLetter(b)) return Reads::Nothing;
    auto letterAt = [&](size_t i) { return i < piece.size() && (isAsciiLetter(uint8_t(piece[i])) || isLetter(uint8_t(piece[i]))); };
    return letterAt(at - 1) || letterAt(at + 1) ? Reads::Word : Reads::Nothing;
}

bool isC1(uint8_t b) { return b >= 0x80 && b <= 0x9F; }
bool isBoxDrawing(uint8_t b) { return b >= 0xB0 && b <= 0xDF; }

struct Verdicts {
    Verdict shiftJis, latin1, cp437;
};

void judgePiece(std::string_view piece, Verdicts& verdicts) {
    for (size_t i = 0; i < piece.size();) {
        const size_t length = shiftJisCharLength(piece, i);
        if (uint8_t(piece[i]) >= 0x80) verdicts.shiftJis.add(shiftJisReads(piece, i, length));
        i += length;
    }
    for (size_t i = 0; i < piece.size(); ++i) {
        if (uint8_t(piece[i]) < 0x80) continue;
        verdicts.latin1.add(singleByteReads<isLatin1Letter>(piece, i, isC1));
        verdicts.cp437.add(singleByteReads<isCp437Letter>(piece, i, isBoxDrawing));
    }
}

void judgeField(std::string_view field, Verdicts& verdicts) {
    everyPiece(field, [&](std::string_view piece) {
        judgePiece(piece, verdicts);
        return true;
    });
}

}  // namespace

void NameEncodingChoice::take(const MemberHeader& member) {
    if (!member.nonAsciiPath) return;
    nonAscii_ = true;
    amiga_ = amiga_ || member.osId == kOsAmiga;
    fromDos_ = fromDos_ || member.osId == kOsDos;
    splitsOtherwise_ = splitsOtherwise_ || member.splitsOtherwiseInShiftJis;
    // The stored fields, not the split ones: a Shift-JIS character ending
    // in 0x5C may have been split apart.
    if (allUtf8_) allUtf8_ = everyPiece(member.storedName, validUtf8) && everyPiece(member.storedDir, validUtf8);
    if (allShiftJis_)
        allShiftJis_ = everyPiece(member.storedName, validShiftJis) && everyPiece(member.storedDir, validShiftJis);
    Verdicts verdicts;
    judgeField(member.storedName, verdicts);
    judgeField(member.storedDir, verdicts);
    verdicts.shiftJis.count(shiftJis_);
    verdicts.latin1.count(latin1_);
    verdicts.cp437.count(cp437_);
}

TextEncoding NameEncodingChoice::encoding() const {
    // ASCII names: every encoding reads them alike, CP437 as ever.
    if (!nonAscii_) return TextEncoding::Cp437;
    if (allUtf8_) return TextEncoding::Utf8;
    if (amiga_) return TextEncoding::Latin1;
    const int64_t latin1 = latin1_.score();
    const bool latin1Likely = !fromDos_ && latin1 > 0 && latin1 > cp437_.score();
    if (allShiftJis_) return latin1Likely && latin1 > shiftJis_.score() ? TextEncoding::Latin1 : TextEncoding::ShiftJis;
    return latin1Likely ? TextEncoding::Latin1 : TextEncoding::Cp437;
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

#pragma once
// The one encoding an archive's names are read in. Archivers wrote names in
// their system's encoding and said nothing of it, so it is judged from the
// headers: the bytes of every name and directory, and the system that wrote
// them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/lzhheader.h"
#include "platform/textcodec.h"

// Fed each member as its header is read; the choice is made when all are
// in. A name of ASCII bytes alone reads the same in every encoding and costs
// one scan of its bytes.
//
// In order: names with non-ASCII bytes that are all valid UTF-8 are UTF-8
// (LHa for Unix, newer Windows archivers); else an Amiga archiver's are
// Latin-1; else the names are judged by what each reading makes of them:
// Latin-1 when it makes more of them words (its letters beside letters)
// than Shift-JIS and CP437 do, else Shift-JIS when all are valid Shift-JIS,
// else CP437, as DOS wrote them. A Shift-JIS reading makes words of kana,
// common kanji and full-width letters; rare kanji say nothing, and a user's
// own character, or a character other than those that swallows the byte of
// a separator, speaks against it. The Amiga test looks at the members whose
// names have non-ASCII bytes: when one of them carries the OS type 'A'
// (MorphOS's LhA writes 'A' too) those names came from an Amiga, whatever
// the members appended elsewhere say; Latin-1 is never judged likely for
// names a member says came from DOS (OS type 'M'), whose code pages DOS
// archivers wrote.
class NameEncodingChoice {
public:
    void take(const MemberHeader& member);
    TextEncoding encoding() const;
    // Some path holds a Shift-JIS character ending in the byte of '\' (or
    // '|'): with Shift-JIS chosen, headers read before the choice split it
    // wrongly and are to be read again (PathBytes::ShiftJis).
    bool splitsOtherwiseInShiftJis() const { return splitsOtherwise_; }
    bool sawNonAscii() const { return nonAscii_; }

    // How one reading fares over the members with non-ASCII names: those
    // whose names it reads as words, less those it reads as what no one
    // would have written.
    struct Plausibility {
        int32_t words = 0, nonsense = 0;
        int64_t score() const { return int64_t{words} - nonsense; }
    };

private:
    bool nonAscii_ = false;
    bool allUtf8_ = true;
    bool allShiftJis_ = true;
    bool amiga_ = false;
    bool fromDos_ = false;
    bool splitsOtherwise_ = false;
    Plausibility shiftJis_, latin1_, cp437_;
};

// How headers are split for names read in `encoding`.
PathBytes pathBytesOf(TextEncoding encoding);

// What --names and LZHBROWSE_NAMES ask for: an encoding, or none to choose
// one per archive.
struct NamesSetting {
    std::optional<TextEncoding> fixed;
};
constexpr std::string_view kNamesVariable = "LZHBROWSE_NAMES";
// "auto", "cp437", "sjis", "latin1" or "utf8"; none for any other word.
std::optional<NamesSetting> namesSettingOf(std::string_view word);
// The word that decides: the option's value when given (`optionValue`
// non-null), else the environment variable's when set, else "auto". `from`
// says which, for a message about a bad word.
std::string_view namesWord(const char* optionValue, std::string& from);

// The encoding an archive's names are read in, chosen from the names' bytes
// and the writer's OS type, and the paths split as that encoding reads them.
#include <gtest/gtest.h>

#include <optional>

#include "catalogue/entries.h"
#include "catalogue/memberpath.h"
#include "catalogue/nameencoding.h"
#include "catalogue/reader.h"
#include "readerfixture.h"
#include "support/lzhwriter.h"
#include "support/shiftjisnames.h"

namespace {

// Names whose second bytes look like syntax: 0x5C is the backslash, and 0x7C the bar that parts a
// link from its target. The tests below compare by position, so the order here must match their
// expected lists.
std::vector<LzhMember> shiftJisMembers() {
    return {
        {.level = 0, .name = kSo + "\\" + kSo + ".TXT"},
        {.level = 1, .name = kHyou + ".TXT", .dir = kNihon},
        {.level = 2, .name = kHalfAiu + ".TXT", .dir = kSo},
        {.level = 1, .method = "-lhd-", .name = "", .dir = kPoto},  // a directory
    };
}

// An archive, the encoding the reader must settle on by itself, and the paths that encoding gives,
// in archive order. The path of a directory ends in a backslash.
struct ChoiceCase {
    const char* what;
    std::vector<LzhMember> members;
    TextEncoding chosen;
    std::vector<std::string> texts;  // memberPathText of each entry
};

// The rows differ in what speaks for an encoding. "CAF\x90" ends in a Shift-JIS lead byte with no
// second byte, so Shift-JIS is out and CP437 reads É. "CAF\x82\xA0" is good in both, and Shift-JIS
// wins. Some literals are broken in two, as in "\xE7" "a", because a hex escape would otherwise
// take the following letter as one more digit.
const std::vector<ChoiceCase>& choiceCases() {
    static const std::vector<ChoiceCase> cases = {
        {"Shift-JIS: a directory, half-width katakana, 0x5C and 0x7C trail bytes at levels 0 to 2",
         shiftJisMembers(),
         TextEncoding::ShiftJis,
         {"ソ\\ソ.TXT", "日本\\表.TXT", "ソ\\ｱｲｳ.TXT", "ポート\\"}},
        {"Latin-1 from an Amiga, though Shift-JIS would read the bytes too",
         {{.level = 1, .name = "\xDC" "bung.txt", .osId = 'A'}},
         TextEncoding::Latin1,
         {"Übung.txt"}},
        {"UTF-8 from LHa for Unix",
         {{.level = 2, .name = "日本.txt", .dir = "ソ", .osId = 'U'}},
         TextEncoding::Utf8,
         {"ソ\\日本.txt"}},
        {"CP437 that Shift-JIS cannot read (a lead byte at the end)",
         {{.level = 0, .name = "CAF\x90"}, {.level = 1, .name = "\x8ERGER.TXT"}},
         TextEncoding::Cp437,
         {"CAFÉ", "ÄRGER.TXT"}},
        {"bytes both CP437 and Shift-JIS read: Shift-JIS",
         {{.level = 1, .name = "CAF\x82\xA0.TXT"}},
         TextEncoding::ShiftJis,
         {"CAFあ.TXT"}},
        {"an Amiga member of ASCII names leaves the others' encoding alone",
         {{.level = 1, .name = "README", .osId = 'A'}, {.level = 1, .name = "caf\xE9"}},
         TextEncoding::Cp437,
         {"README", "cafΘ"}},
        {"ASCII names",
         {{.level = 1, .name = "README.TXT", .dir = "DOCS"}},
         TextEncoding::Cp437,
         {"DOCS\\README.TXT"}},
        {"Latin-1 from an Amiga archive of level 0, which names no system: every name valid Shift-JIS, which "
         "would swallow a separator (0xE0 0x5C) and read user-defined characters",
         {{.level = 0, .name = "MUI\\Locale\\Catalogs\\catal\xE0\\mui.catalog"},
          {.level = 0, .name = "MUI\\Locale\\Catalogs\\espa\xF1ol\\mui.catalog"},
          {.level = 0, .name = "MUI\\Locale\\Catalogs\\fran\xE7" "ais\\mui.catalog"},
          {.level = 0, .name = "MUI\\Locale\\Catalogs\\portugu\xEAs\\mui.catalog"}},
         TextEncoding::Latin1,
         {"MUI\\Locale\\Catalogs\\català\\mui.catalog", "MUI\\Locale\\Catalogs\\español\\mui.catalog",
          "MUI\\Locale\\Catalogs\\français\\mui.catalog", "MUI\\Locale\\Catalogs\\português\\mui.catalog"}},
        {"Latin-1 letters between letters, from Unix, where Shift-JIS reads rare kanji",
         {{.level = 2, .name = "fran\xE7" "ais.txt", .osId = 'U'},
          {.level = 2, .name = "portugu\xEAs.txt", .osId = 'U'}},
         TextEncoding::Latin1,
         {"français.txt", "português.txt"}},
        {"Shift-JIS of level 0: kana and kanji, 0x5C and 0x7C trail bytes, and a rare kanji that reads as two "
         "Latin-1 letters",
         {{.level = 0, .name = kSo + "\\" + kNihon + ".TXT"}, {.level = 0, .name = kPoto + ".DOC"},
          {.level = 0, .name = kHyou + kHalfAiu + ".TXT"}, {.level = 0, .name = "\xE7" "a.TXT"}},
         TextEncoding::ShiftJis,
         {"ソ\\日本.TXT", "ポート.DOC", "表ｱｲｳ.TXT", "軋.TXT"}},
    };
    return cases;
}

class NameEncodingTest : public ReaderTest {
protected:
    // Decodes with the encoding the catalogue holds at the moment, so it must be called after the
    // read it is meant to check.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const ArchiveEntry* entry : entries()) out.push_back(memberPathText(catalogue, entry));
        return out;
    }
};

// One catalogue serves all the rows, so this also checks that an encoding chosen for one archive
// does not linger into the next.
TEST_F(NameEncodingTest, ChoosesOneEncodingPerArchiveFromTheNamesAndTheOsType) {
    for (const ChoiceCase& c : choiceCases()) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(readBytes(lzhArchive(c.members)), 1);
        EXPECT_EQ(catalogue.nameEncoding(), c.chosen);
        EXPECT_EQ(texts(), c.texts);
    }
}

// Shift-JIS is known only once every name is read; the paths split before
// that are read again, and the entries keep the stored bytes.
TEST_F(NameEncodingTest, ShiftJisPathsAreSplitAroundCharactersEndingInTheSeparatorByte) {
    // The expected values are the stored Shift-JIS bytes, not UTF-8. Splitting at the last 0x5C
    // byte would cut the first name inside its second ソ and leave ".TXT" as the name. The
    // directory in the last row holds 0x7C and must not be cut there as a link.
    ASSERT_EQ(readBytes(lzhArchive(shiftJisMembers())), 1);
    struct Split {
        std::string dirPath, name;
    };
    const std::vector<Split> want = {{kSo, kSo + ".TXT"}, {kNihon, kHyou + ".TXT"}, {kSo, kHalfAiu + ".TXT"}, {kPoto, ""}};
    // Ends the test on a wrong count, so that the loop does not index past the entries.
    ASSERT_EQ(catalogue.count(), int32_t(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(catalogue[int32_t(i)].dirPath, want[i].dirPath);
        EXPECT_EQ(catalogue[int32_t(i)].name, want[i].name);
    }
    // Splitting the paths a second time must not be heard of by the user.
    EXPECT_TRUE(readerProbe.messages.empty());
}

// The names call for Shift-JIS, so the paths are read a second time, and the archive ends too soon
// on both occasions. The message must come out once, not once for each pass.
TEST_F(NameEncodingTest, AReadAgainSaysItsMessagesOnce) {
    LzhArchiveOptions cut;
    const std::string whole = lzhArchive(shiftJisMembers());
    cut.cutTo = whole.size() - 4;
    ASSERT_EQ(readBytes(lzhArchive(shiftJisMembers(), cut)), 1);
    EXPECT_EQ(catalogue.nameEncoding(), TextEncoding::ShiftJis);
    EXPECT_EQ(readerProbe.messages, std::vector<std::string>{"Unable to read entire file."});
}

// Like ChoiceCase, but the encoding is given to the reader instead of being chosen by it.
struct FixedCase {
    const char* what;
    std::vector<LzhMember> members;
    TextEncoding fixed;
    std::vector<std::string> texts;
};

TEST_F(NameEncodingTest, AFixedEncodingOverridesTheChoiceAndTheSplitting) {
    // In the first row the bytes 83 5C 5C 83 5C hold three separators, and the two side by side
    // count as one, which leaves three parts. In the second, 0xDC alone is a half-width katakana
    // in Shift-JIS. In the last, the two UTF-8 bytes of ü, C3 BC, are two box-drawing characters
    // in CP437.
    const std::vector<FixedCase> cases = {
        // Read as single bytes, each 0x5C is a separator.
        {"Shift-JIS read as Latin-1", {{.level = 0, .name = kSo + "\\" + kSo + ".TXT"}}, TextEncoding::Latin1,
         {"â\\â\\.TXT"}},
        {"Latin-1 read as Shift-JIS", {{.level = 1, .name = "\xDC" "bung.txt", .osId = 'A'}}, TextEncoding::ShiftJis,
         {"ﾜbung.txt"}},
        {"Shift-JIS fixed: split as Shift-JIS from the start", {{.level = 1, .name = kHyou + ".TXT", .dir = kSo}},
         TextEncoding::ShiftJis, {"ソ\\表.TXT"}},
        {"UTF-8 read as CP437", {{.level = 2, .name = "ü.txt", .osId = 'U'}}, TextEncoding::Cp437, {"├╝.txt"}},
    };
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Must be set before the read, because the encoding already governs how the paths are
        // split.
        namesIn_ = c.fixed;
        ASSERT_EQ(readBytes(lzhArchive(c.members)), 1);
        EXPECT_EQ(catalogue.nameEncoding(), c.fixed);
        EXPECT_EQ(texts(), c.texts);
    }
}

// "auto" is a setting with no fixed encoding, while an unknown word gives no setting at all, and
// callers must keep the two apart. Keywords match in lower case and in full. "raw" is refused
// here, although a JSON line can carry it as its encoding.
TEST(NamesSetting, TakesTheKeywordsAndAutoAndNothingElse) {
    EXPECT_EQ(namesSettingOf("auto")->fixed, std::nullopt);
    EXPECT_EQ(namesSettingOf("sjis")->fixed, TextEncoding::ShiftJis);
    EXPECT_EQ(namesSettingOf("latin1")->fixed, TextEncoding::Latin1);
    EXPECT_EQ(namesSettingOf("utf8")->fixed, TextEncoding::Utf8);
    EXPECT_EQ(namesSettingOf("cp437")->fixed, TextEncoding::Cp437);
    for (const char* bad : {"", "SJIS", "raw", "utf-8", "shift-jis"}) EXPECT_FALSE(namesSettingOf(bad)) << bad;
}

}  // namespace

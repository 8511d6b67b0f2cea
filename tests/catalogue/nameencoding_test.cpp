// The encoding an archive's names are read in, chosen from the names' bytes
// and the writer's OS type, and the paths split as that encoding reads them.
#include <gtest/gtest.h>

#include <optional>

#include "catalogue/entries.h"
#include "catalogue/memberpath.h"
#include "catalogue/nameencoding.h"
#include "catalogue/reader.h"
#include "readerfixture.h"
#include "support/shiftjisnames.h"

namespace {

LzhMember directory(int level, std::string dir) {
    LzhMember m = namedMember(level, "", std::move(dir));
    m.method = "-lhd-";
    return m;
}

std::vector<LzhMember> shiftJisMembers() {
    return {
        namedMember(0, kSo + "\\" + kSo + ".TXT"),
        namedMember(1, kHyou + ".TXT", kNihon),
        namedMember(2, kHalfAiu + ".TXT", kSo),
        directory(1, kPoto),
    };
}

struct ChoiceCase {
    const char* what;
    std::vector<LzhMember> members;
    TextEncoding chosen;
    std::vector<std::string> texts;  // memberPathText of each entry
};

const std::vector<ChoiceCase>& choiceCases() {
    static const std::vector<ChoiceCase> cases = {
        {"Shift-JIS: a directory, half-width katakana, 0x5C and 0x7C trail bytes at levels 0 to 2",
         shiftJisMembers(),
         TextEncoding::ShiftJis,
         {"ソ\\ソ.TXT", "日本\\表.TXT", "ソ\\ｱｲｳ.TXT", "ポート\\"}},
        {"Latin-1 from an Amiga, though Shift-JIS would read the bytes too",
         {namedMember(1, "\xDC" "bung.txt", "", 'A')},
         TextEncoding::Latin1,
         {"Übung.txt"}},
        {"UTF-8 from LHa for Unix", {namedMember(2, "日本.txt", "ソ", 'U')}, TextEncoding::Utf8, {"ソ\\日本.txt"}},
        {"CP437 that Shift-JIS cannot read (a lead byte at the end)",
         {namedMember(0, "CAF\x90"), namedMember(1, "\x8ERGER.TXT")},
         TextEncoding::Cp437,
         {"CAFÉ", "ÄRGER.TXT"}},
        {"bytes both CP437 and Shift-JIS read: Shift-JIS", {namedMember(1, "CAF\x82\xA0.TXT")}, TextEncoding::ShiftJis,
         {"CAFあ.TXT"}},
        {"an Amiga member of ASCII names leaves the others' encoding alone",
         {namedMember(1, "README", "", 'A'), namedMember(1, "caf\xE9")},
         TextEncoding::Cp437,
         {"README", "cafΘ"}},
        {"ASCII names", {namedMember(1, "README.TXT", "DOCS")}, TextEncoding::Cp437, {"DOCS\\README.TXT"}},
        {"Latin-1 from an Amiga archive of level 0, which names no system: every name valid Shift-JIS, which "
         "would swallow a separator (0xE0 0x5C) and read user-defined characters",
         {namedMember(0, "MUI\\Locale\\Catalogs\\catal\xE0\\mui.catalog"),
          namedMember(0, "MUI\\Locale\\Catalogs\\espa\xF1ol\\mui.catalog"),
          namedMember(0, "MUI\\Locale\\Catalogs\\fran\xE7" "ais\\mui.catalog"),
          namedMember(0, "MUI\\Locale\\Catalogs\\portugu\xEAs\\mui.catalog")},
         TextEncoding::Latin1,
         {"MUI\\Locale\\Catalogs\\català\\mui.catalog", "MUI\\Locale\\Catalogs\\español\\mui.catalog",
          "MUI\\Locale\\Catalogs\\français\\mui.catalog", "MUI\\Locale\\Catalogs\\português\\mui.catalog"}},
        {"Latin-1 letters between letters, from Unix, where Shift-JIS reads rare kanji",
         {namedMember(2, "fran\xE7" "ais.txt", "", 'U'), namedMember(2, "portugu\xEAs.txt", "", 'U')},
         TextEncoding::Latin1,
         {"français.txt", "português.txt"}},
        {"Shift-JIS of level 0: kana and kanji, 0x5C and 0x7C trail bytes, and a rare kanji that reads as two "
         "Latin-1 letters",
         {namedMember(0, kSo + "\\" + kNihon + ".TXT"), namedMember(0, kPoto + ".DOC"),
          namedMember(0, kHyou + kHalfAiu + ".TXT"), namedMember(0, "\xE7" "a.TXT")},
         TextEncoding::ShiftJis,
         {"ソ\\日本.TXT", "ポート.DOC", "表ｱｲｳ.TXT", "軋.TXT"}},
    };
    return cases;
}

class NameEncodingTest : public ReaderTest {
protected:
    void TearDown() override {
        fixedNameEncoding.reset();
        ReaderTest::TearDown();
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const ArchiveEntry* entry : entries()) out.push_back(memberPathText(catalogue, entry));
        return out;
    }
};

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
    ASSERT_EQ(readBytes(lzhArchive(shiftJisMembers())), 1);
    struct Split {
        std::string dirPath, name;
    };
    const std::vector<Split> want = {{kSo, kSo + ".TXT"}, {kNihon, kHyou + ".TXT"}, {kSo, kHalfAiu + ".TXT"}, {kPoto, ""}};
    ASSERT_EQ(catalogue.count(), int32_t(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(catalogue[int32_t(i)].dirPath, want[i].dirPath);
        EXPECT_EQ(catalogue[int32_t(i)].name, want[i].name);
    }
    EXPECT_TRUE(readerProbe.messages.empty());
}

TEST_F(NameEncodingTest, AReadAgainSaysItsMessagesOnce) {
    LzhArchiveOptions cut;
    const std::string whole = lzhArchive(shiftJisMembers());
    cut.cutTo = whole.size() - 4;
    ASSERT_EQ(readBytes(lzhArchive(shiftJisMembers(), cut)), 1);
    EXPECT_EQ(catalogue.nameEncoding(), TextEncoding::ShiftJis);
    EXPECT_EQ(readerProbe.messages, std::vector<std::string>{"Unable to read entire file."});
}

struct FixedCase {
    const char* what;
    std::vector<LzhMember> members;
    TextEncoding fixed;
    std::vector<std::string> texts;
};

TEST_F(NameEncodingTest, AFixedEncodingOverridesTheChoiceAndTheSplitting) {
    const std::vector<FixedCase> cases = {
        // Read as single bytes, each 0x5C is a separator.
        {"Shift-JIS read as Latin-1", {namedMember(0, kSo + "\\" + kSo + ".TXT")}, TextEncoding::Latin1,
         {"â\\â\\.TXT"}},
        {"Latin-1 read as Shift-JIS", {namedMember(1, "\xDC" "bung.txt", "", 'A')}, TextEncoding::ShiftJis,
         {"ﾜbung.txt"}},
        {"Shift-JIS fixed: split as Shift-JIS from the start", {namedMember(1, kHyou + ".TXT", kSo)},
         TextEncoding::ShiftJis, {"ソ\\表.TXT"}},
        {"UTF-8 read as CP437", {namedMember(2, "ü.txt", "", 'U')}, TextEncoding::Cp437, {"├╝.txt"}},
    };
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(c.what);
        fixedNameEncoding = c.fixed;
        ASSERT_EQ(readBytes(lzhArchive(c.members)), 1);
        EXPECT_EQ(catalogue.nameEncoding(), c.fixed);
        EXPECT_EQ(texts(), c.texts);
    }
}

TEST(NamesSetting, TakesTheKeywordsAndAutoAndNothingElse) {
    EXPECT_EQ(namesSettingOf("auto")->fixed, std::nullopt);
    EXPECT_EQ(namesSettingOf("sjis")->fixed, TextEncoding::ShiftJis);
    EXPECT_EQ(namesSettingOf("latin1")->fixed, TextEncoding::Latin1);
    EXPECT_EQ(namesSettingOf("utf8")->fixed, TextEncoding::Utf8);
    EXPECT_EQ(namesSettingOf("cp437")->fixed, TextEncoding::Cp437);
    for (const char* bad : {"", "SJIS", "raw", "utf-8", "shift-jis"}) EXPECT_FALSE(namesSettingOf(bad)) << bad;
}

}  // namespace

// --list: rows in UTF-8 in the encoding chosen for the archive, streamed
// while the names are ASCII and listed in order once a name needs the choice.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/listing.h"
#include "catalogue/entries.h"
#include "catalogue/reader.h"
#include "listscreen/listscreen.h"
#include "platform/filehandle.h"
#include "support/limitedrun.h"
#include "support/lzhwriter.h"

namespace {

// Standard output of `listArchive`, one string a row.
std::vector<std::string> listedRows(const std::string& archive, ListForm form = ListForm::Rows,
                                    std::optional<TextEncoding> namesIn = std::nullopt) {
    const std::string outPath = tempArchivePath("listing.txt");
    std::fflush(stdout);
    FileHandle saved(dup(STDOUT_FILENO));
    {
        FileHandle out(open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        dup2(out.get(), STDOUT_FILENO);
    }
    listArchive(archive.c_str(), form, namesIn);
    std::fflush(stdout);
    dup2(saved.get(), STDOUT_FILENO);
    std::ifstream in(outPath);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    unlink(outPath.c_str());
    return rows;
}

std::string nameColumn(const std::string& row) { return row.substr(0, row.find("       1 ")); }

// Does rowText decode names yet? Until it does, rows show CP437 glyphs.
bool rowsDecode() {
    ArchiveEntry entry{};
    entry.name = "\x82\xA0";
    entry.dirPath = "";
    entry.markChar = kUnmarkedChar;
    std::memcpy(entry.method, "-lh0-", 6);
    return rowText(entry, TextEncoding::ShiftJis, 80).find("あ") != std::string::npos;
}

TEST(ListArchive, RowsComeInArchiveOrderOnceEachWhateverNeedsTheChoice) {
    const TempArchive archive("order.lzh");
    const std::string& path = archive.path;
    ASSERT_TRUE(writeBytes(path, lzhArchive({{.name = "A.TXT", .data = "x"},
                                             {.name = "B.TXT", .data = "x"},
                                             {.name = "\x95\x5C.TXT", .dir = "\x93\xFA\x96\x7B", .data = "x"},
                                             {.name = "C.TXT", .data = "x"},
                                             {.name = "\x83\x5C", .data = "x"}})));
    const std::vector<std::string> rows = listedRows(path);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(nameColumn(rows[0]), " A.TXT          ");
    EXPECT_EQ(nameColumn(rows[1]), " B.TXT          ");
    EXPECT_EQ(nameColumn(rows[3]), " C.TXT          ");
    if (!rowsDecode()) GTEST_SKIP() << "rowText shows CP437 glyphs until it decodes names";
    EXPECT_NE(rows[2].find(" 表.TXT"), std::string::npos) << rows[2];
    EXPECT_NE(rows[2].find(" 日本"), std::string::npos) << rows[2];
    EXPECT_NE(rows[4].find(" ソ "), std::string::npos) << rows[4];
}

// --crc ends every row with its CRC instead of the directory, whether the
// row's bytes are printable ASCII or read in the names' encoding.
TEST(ListArchive, CrcRowsEndWithTheCrcInsteadOfTheDirectory) {
    const TempArchive archive("crc.lzh");
    const std::string& path = archive.path;
    ASSERT_TRUE(writeBytes(path, lzhArchive({{.name = "A.TXT", .dir = "DOCS", .data = "x", .crc = 0xA33A},
                                             {.name = "\x95\x5C.TXT", .dir = "\x93\xFA\x96\x7B", .data = "x", .crc = 0x0BEF}})));
    const std::vector<std::string> plain = listedRows(path, ListForm::Rows, TextEncoding::ShiftJis);
    const std::vector<std::string> crc = listedRows(path, ListForm::RowsWithCrc, TextEncoding::ShiftJis);
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(crc.size(), 2u);
    const char* const crcs[] = {"A33A", "0BEF"};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(crc[i].substr(crc[i].size() - 7), std::string("   ") + crcs[i]) << crc[i];
        EXPECT_EQ(crc[i].substr(0, crc[i].size() - 7), plain[i].substr(0, crc[i].size() - 7)) << plain[i];
        EXPECT_EQ(plain[i].find(crcs[i]), std::string::npos) << plain[i];
    }
    EXPECT_NE(plain[0].find("DOCS"), std::string::npos) << plain[0];
    EXPECT_EQ(crc[0].find("DOCS"), std::string::npos) << crc[0];
}

TEST(ListArchive, TheFixedEncodingListsFromTheFirstRow) {
    const TempArchive archive("fixed.lzh");
    const std::string& path = archive.path;
    ASSERT_TRUE(
        writeBytes(path, lzhArchive({{.name = "\xDC" "bung.txt", .data = "x"}, {.name = "A.TXT", .data = "x"}})));
    const std::vector<std::string> rows = listedRows(path, ListForm::Rows, TextEncoding::Latin1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], ' ');  // a plain blank for the mark
    if (!rowsDecode()) GTEST_SKIP() << "rowText shows CP437 glyphs until it decodes names";
    EXPECT_EQ(nameColumn(rows[0]), " Übung.txt      ");
}

// A name that would hide a character or turn the row around spells it,
// and the columns after it stand where its spelled width puts them.
TEST(ListArchive, InvisibleCharactersAreSpelled) {
    const std::string path = tempArchivePath("invisible.lzh");
    const LzhMember zeroWidth{
        .level = 2, .name = "A\u200B.TXT", .dir = "D\u2029IR", .data = "x", .osId = 'U'};
    const LzhMember override{.level = 2, .name = "invoice\u202Etxt.exe", .data = "x", .osId = 'U'};
    ASSERT_TRUE(writeBytes(path, lzhArchive({zeroWidth, override})));
    const std::vector<std::string> rows = listedRows(path, ListForm::Rows, TextEncoding::Utf8);
    unlink(path.c_str());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(nameColumn(rows[0]), " A<U+200B>.TXT  ");
    EXPECT_NE(rows[0].find("  D<U+2029>IR"), std::string::npos) << rows[0];
    EXPECT_EQ(nameColumn(rows[1]), " invoice<U+202E>txt.exe");
    for (const std::string& row : rows) {
        for (const char* raw : {"\u200B", "\u2029", "\u202E"}) EXPECT_EQ(row.find(raw), std::string::npos) << row;
    }
}

// Names written decomposed are listed composed, and their columns stand
// where the composed name's width puts them; --json keeps the stored path.
TEST(ListArchive, DecomposedNamesAreListedComposed) {
    const std::string path = tempArchivePath("decomposed.lzh");
    const struct {
        std::string stored, shown;
    } cases[] = {
        {"cafe\u0301.txt", "caf\u00E9.txt       "},
        {"\u30AB\u3099\u30A4\u30C8\u3099.txt", "\u30AC\u30A4\u30C9.txt     "},
        {"\u1112\u1161\u11AB\u1100\u1173\u11AF", "\uD55C\uAE00           "},
        {"x\u0301y", "x\u0301y             "},
    };
    std::vector<LzhMember> members;
    for (const auto& c : cases) members.push_back({.level = 2, .name = c.stored, .data = "x", .osId = 'U'});
    members.push_back({.level = 2, .name = "PLAIN.TXT", .data = "x", .osId = 'U'});
    ASSERT_TRUE(writeBytes(path, lzhArchive(members)));
    const std::vector<std::string> rows = listedRows(path, ListForm::Rows, TextEncoding::Utf8);
    const std::vector<std::string> json = listedRows(path, ListForm::Json, TextEncoding::Utf8);
    unlink(path.c_str());
    ASSERT_EQ(rows.size(), std::size(cases) + 1);
    ASSERT_GE(json.size(), std::size(cases));
    const std::string plainRest = rows.back().substr(nameColumn(rows.back()).size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(rows[i].substr(0, 1 + cases[i].shown.size()), " " + cases[i].shown) << rows[i];
        EXPECT_EQ(rows[i].substr(1 + cases[i].shown.size()), plainRest) << rows[i];
        EXPECT_NE(json[i].find("\"path\":\"" + cases[i].stored + "\""), std::string::npos) << json[i];
    }
}

// A JSON line reads its comment in the archive's encoding too: from the
// first comment that is not ASCII on, the lines wait for the choice, which
// the last line says.
TEST(ListArchive, JsonLinesWaitForTheEncodingFromTheFirstCommentThatNeedsIt) {
    const std::string path = tempArchivePath("json.lzh");
    const LzhMember commented{.name = std::string("PIC.IFF\0Sch\xF6n", 13), .data = "x", .osId = 'A'};
    const LzhMember german{.name = "\xDC" "bung.txt", .data = "x", .osId = 'A'};
    ASSERT_TRUE(writeBytes(path, lzhArchive({{.name = "A.TXT", .data = "x"}, commented, german})));
    const std::vector<std::string> lines = listedRows(path, ListForm::Json);
    unlink(path.c_str());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].find("encoding"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"path\":\"PIC.IFF\""), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("\"comment\":\"Schön\",\"offset\":"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("\"encoding\":\"latin1\"}"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("{\"path\":\"Übung.txt\",\"path_hex\":\"DC62756E672E747874\","), std::string::npos)
        << lines[2];
    EXPECT_EQ(lines[3], "{\"members\":3,\"size\":3,\"packed\":3,\"whole\":true,\"damage\":[],\"encoding\":\"latin1\"}");
}

// The rows the browser's catalogue makes of the archive, read whole, in the
// encoding it chose: what --list, which splits printable paths itself and
// lists ASCII rows before the choice, must print.
std::vector<std::string> catalogueRows(const std::string& archive) {
    Catalogue catalogue;
    HeldMessages unsaid;
    readArchive(catalogue, archive.c_str(), std::nullopt);
    std::vector<std::string> rows;
    for (const ArchiveEntry& entry : catalogue) rows.push_back(rowText(entry, catalogue.nameEncoding(), kRowBufferSize));
    return rows;
}

// Every path --list takes the fast way or not, at every level, before and
// after the names' encoding is chosen, in damaged and cut archives alike:
// the rows are the catalogue's. A control byte listed before the choice
// (a CP437 glyph in every encoding) shows as it would after it.
TEST(ListArchive, RowsAreTheCataloguesRowsHoweverThePathsRead) {
    using namespace std::string_literals;
    std::vector<LzhMember> printable;
    const std::pair<std::string, std::string> paths[] = {
        {"MAIN.C", ""}, {"SRC\\LIB\\MAIN.C", ""}, {"SRC/MAIN.C", "ONE"}, {"MAIN.C", "A\xFF" "B\xFF"},
        {"/ABS//MAIN.C", "\\"}, {"TRAIL\\", "D/"}, {"A LONGER NAME THAN FIFTEEN.TXT", ""},
        {"N.TXT", std::string(70, 'D') + "\\" + std::string(20, 'E')}, {"X.TXT\0comment"s, "\\ABS\\\\DIR"},
        {"TRAILING  ", "BLANKS   "}, {"LINK|TARGET", ""},
    };
    for (int level = 0; level <= 3; ++level)
        for (const auto& [name, dir] : paths)
            printable.push_back({.level = level, .method = level == 3 ? "-lh5-" : "-lh0-", .name = name,
                                 .dir = level == 0 ? "" : dir, .data = "x", .unixTime = 1711846800u});
    printable.push_back({.level = 2, .method = "-lhd-", .name = "", .dir = "DOCS\\SUB"});
    const std::vector<LzhMember> controls = {{.name = "A\x01" "B.TXT", .data = "x"},
                                             {.level = 2, .name = "D\x7F" "E.TXT", .dir = "\x1B[31m", .data = "x"},
                                             {.name = "TAB\tX", .data = "x"}};
    std::vector<LzhMember> shiftJis = controls, latin1 = controls, utf8 = controls;
    shiftJis.push_back({.name = "\x95\x5C.TXT", .dir = "\x93\xFA\x96\x7B", .data = "x"});
    latin1.push_back({.name = "\xDC" "bung.txt", .data = "x"});
    utf8.push_back({.level = 2, .name = "caf\xC3\xA9", .data = "x", .osId = 'U'});
    for (auto* names : {&shiftJis, &latin1, &utf8})
        for (size_t i = 0; i < 6; ++i) names->push_back(printable[i * 7 % printable.size()]);
    std::vector<LzhMemberLayout> layout;
    const std::string whole = lzhArchive(printable, {}, &layout);
    const std::string damaged = whole.substr(0, layout[5].headerStart) + std::string(37, '\x55') +
                                whole.substr(layout[5].headerStart + 3);
    const std::pair<const char*, std::string> archives[] = {
        {"printable paths", whole},
        {"damage inside", damaged},
        {"cut inside a header", whole.substr(0, layout[9].headerStart + 30)},
        {"controls, then Shift-JIS", lzhArchive(shiftJis)},
        {"controls, then Latin-1", lzhArchive(latin1)},
        {"controls, then UTF-8", lzhArchive(utf8)},
    };
    for (const auto& [what, bytes] : archives) {
        SCOPED_TRACE(what);
        const TempArchive archive("paths.lzh");
        ASSERT_TRUE(writeBytes(archive.path, bytes));
        const std::vector<std::string> listed = listedRows(archive.path);
        EXPECT_EQ(listed, catalogueRows(archive.path));
        EXPECT_GE(listed.size(), 5u);
    }
}

// The same over every archive of the corpus.
TEST(ListArchive, CorpusRowsAreTheCataloguesRows) {
    const char* shared = std::getenv("LZH_SHARED");
    const std::filesystem::path corpus = std::string(shared ? shared : "") + "/corpus";
    std::error_code error;
    if (!shared || !*shared || !std::filesystem::is_directory(corpus, error)) GTEST_SKIP() << "no corpus";
    int archives = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(corpus, error)) {
        if (!file.is_regular_file() || !isLzhArchive(file.path().c_str())) continue;
        SCOPED_TRACE(file.path().string());
        ++archives;
        const std::vector<std::string> listed = listedRows(file.path().string());
        EXPECT_EQ(listed, catalogueRows(file.path().string()));
    }
    EXPECT_GT(archives, 0);
}

// The built program, under limits of CPU time and output size that a walk
// going round for ever would run into: it fails then instead of hanging.
// What the rows listed are, and the status says whether they are the whole
// archive.
TEST(ListArchive, TheStatusSaysWhetherTheArchiveWasReadWhole) {
    const char* bin = std::getenv("LZH_BIN");
    if (!bin || !*bin) GTEST_SKIP() << "LZH_BIN is not set";
    const std::vector<LzhMember> members = {
        {.name = "A.TXT", .data = "x"}, {.name = "B.TXT", .data = "x"}, {.name = "C.TXT", .data = std::string(300, 'c')},
    };
    std::vector<LzhMemberLayout> layout;
    const std::string whole = lzhArchive(members, {}, &layout);
    struct Case {
        const char* what;
        std::string bytes;
        int status;
        size_t rows;
        const char* message;  // on standard error after the archive's name
    };
    // One member whose header is cut inside its directory's extended
    // header: its fields are read, and the row it made is dropped again.
    std::vector<LzhMemberLayout> alone;
    const std::string one = lzhArchive({{.name = "A.TXT", .dir = "SOMEDIR", .data = "x"}}, {}, &alone);
    const Case cases[] = {
        {"whole", whole, 0, 3, nullptr},
        {"an empty file", "", 1, 0, "This file is not an LZH archive."},
        {"the end mark alone", std::string(1, '\0'), 1, 0, "This file is not an LZH archive."},
        {"the only header cut inside itself", one.substr(0, alone[0].extStart + 4), 1, 0,
         "Unable to read entire file."},
        {"cut inside the data", whole.substr(0, layout[2].dataStart + 10), 1, 3, "Unable to read entire file."},
        {"cut inside a header", whole.substr(0, layout[2].headerStart + 12), 1, 2, "Unable to read entire file."},
        {"a size pointing back at the first header", lzhArchiveWrappingTo(members, 2, 0), 1, 3,
         "Unable to read entire file."},
        {"a size pointing back at its own header", lzhArchiveWrappingTo(members, 2, layout[2].headerStart), 1, 3,
         "Unable to read entire file."},
    };
    RunLimits limits;
    limits.cpuSeconds = 60;
    limits.fileSize = 1 << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = tempArchivePath("status.lzh");
        ASSERT_TRUE(writeBytes(path, c.bytes));
        const LimitedRun run = runLimited({std::string(bin) + "/lzhbrowse", "--list", path}, limits);
        ::unlink(path.c_str());
        EXPECT_EQ(run.status, c.status) << run.errors;
        EXPECT_EQ(size_t(std::count(run.output.begin(), run.output.end(), '\n')), c.rows);
        EXPECT_EQ(run.errors, c.message ? "lzhbrowse: " + path + ": " + c.message + "\n" : "");
    }
}

}  // namespace

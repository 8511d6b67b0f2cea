#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "readerfixture.h"

namespace {

// One row of expected.tsv: a member header as the reference decoder saw it.
struct ExpectedRow {
    std::string path, filename, method, crc;
    uint32_t length;
    int64_t timestamp;
};

std::string corpusDir() {
    const char* shared = std::getenv("LZH_SHARED");
    if (!shared || !*shared) return "";
    std::string dir = std::string(shared) + "/corpus";
    struct stat info;
    return stat((dir + "/expected.tsv").c_str(), &info) == 0 ? dir : "";
}

std::map<std::string, std::vector<ExpectedRow>> expectedRows(const std::string& dir) {
    std::map<std::string, std::vector<ExpectedRow>> rows;
    std::ifstream in(dir + "/expected.tsv");
    std::string line;
    std::getline(in, line);  // column names
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream split(line);
        std::string cell;
        while (std::getline(split, cell, '\t')) cells.push_back(cell);
        if (cells.size() < 10) continue;
        rows[cells[0]].push_back({cells[2], cells[3], cells[4], cells[7], static_cast<uint32_t>(std::stoul(cells[5])),
                                  std::stoll(cells[9])});
    }
    return rows;
}

// The directory as the catalogue keeps it: '\' between components, none at the end.
std::string asDirPath(std::string path) {
    for (char& c : path) if (c == '/') c = '\\';
    while (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

// Names are compared without regard to case, and without the control bytes
// that the reference listing drops.
std::string comparable(const std::string& name) {
    std::string out;
    for (unsigned char c : name) if (c >= 0x20) out.push_back(static_cast<char>(std::tolower(c)));
    return out;
}

std::string hex4(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

bool sameDosTime(const ArchiveEntry* e, std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    return e->date == dosDate(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday) &&
           e->time == dosTime(utc.tm_hour, utc.tm_min, utc.tm_sec);
}

// The reference timestamps of DOS times in summer months were made in a zone
// with summer time: they lie one hour before the time the header holds.
bool sameTime(const ArchiveEntry* e, int64_t timestamp) {
    std::time_t when = static_cast<std::time_t>(timestamp);
    if (sameDosTime(e, when)) return true;
    int month = (e->date >> 5) & 0x0F;
    return month >= 4 && month <= 10 && sameDosTime(e, when + 3600);
}

class CorpusTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        dir_ = corpusDir();
        if (dir_.empty()) GTEST_SKIP() << "LZH_SHARED corpus not available";
    }
    std::string dir_;
};

TEST_F(CorpusTest, EveryArchiveListsAsExpected) {
    for (const auto& [archive, rows] : expectedRows(dir_)) {
        SCOPED_TRACE(archive);
        readerProbe.messages.clear();
        int result = readFile(dir_ + "/" + archive);
        ASSERT_EQ(result, 1);
        auto list = entries();
        ASSERT_EQ(list.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const ExpectedRow& row = rows[i];
            const ArchiveEntry* e = list[i];
            SCOPED_TRACE("member " + std::to_string(i));
            EXPECT_EQ(comparable(e->name), comparable(row.filename));
            EXPECT_EQ(comparable(e->dirPath), comparable(asDirPath(row.path)));
            EXPECT_EQ(e->originalSize, row.length);
            EXPECT_EQ(hex4(e->crc), row.crc);
            // A directory stored as an empty -lh0- file is listed by the method its header holds.
            bool storedDirectory = row.method == "-lhd-" && std::string(e->method) == "-lh0-" && row.length == 0;
            if (!storedDirectory) {
                EXPECT_STREQ(e->method, row.method.c_str());
            }
            EXPECT_TRUE(sameTime(e, row.timestamp)) << "date " << std::hex << e->date << " time " << e->time;
        }
        bool damaged = archive.rfind("regression/", 0) == 0 && archive.find("truncated") != std::string::npos;
        EXPECT_EQ(readerProbe.messages, damaged ? std::vector<std::string>{"Unable to read entire file."}
                                                : std::vector<std::string>{});
    }
}

TEST_F(CorpusTest, ArchivesWithoutRowsListWhatCanBeReadOrSayWhyNot) {
    struct Case {
        const char* archive;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"regression/dir.lzh", {"dir\\"}},
        {"regression/dotdot.lzh", {"..\\evil1.txt", "foo\\..\\..\\evil2.txt"}},
        {"regression/multiple.lzh", {"file1.txt", "file2-1.txt", "file2-2.txt", "file3.txt", "file4.txt"}},
        {"regression/symlink1.lzh", {"foo.txt", "foo.txt"}},
        {"regression/symlink2.lzh", {"etc", "etc\\passwd"}},
        {"regression/symlink3.lzh", {"etc", "etc\\passwd"}},
        {"lha_unix114i/h0_subdir.lzh", {"\\", "\\", "hello.txt"}},  // directory headers without a name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        readerProbe.messages.clear();
        ASSERT_EQ(readFile(dir_ + "/" + c.archive), 1);
        EXPECT_TRUE(readerProbe.messages.empty());
        std::vector<std::string> listed;  // a directory entry as its directory and a backslash
        for (const ArchiveEntry* e : entries())
            listed.push_back(e->name[0] ? memberPath(e) : std::string(e->dirPath) + "\\");
        EXPECT_EQ(listed, c.paths);
    }
}

// Every corpus file cut at many lengths: never a crash, always a list or a
// message, never a message with nothing to say.
TEST_F(CorpusTest, CutArchivesGiveAMessageOrAList) {
    for (const auto& [archive, rows] : expectedRows(dir_)) {
        std::ifstream in(dir_ + "/" + archive, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 97) {
            readerProbe.messages.clear();
            int result = readBytes(bytes.substr(0, cut));
            EXPECT_TRUE(result == 1 || !readerProbe.messages.empty()) << archive << " cut to " << cut;
            EXPECT_EQ(result == 1, catalogue.firstEntry() != nullptr);
            EXPECT_LE(readerProbe.messages.size(), 1u);
        }
    }
}

}  // namespace

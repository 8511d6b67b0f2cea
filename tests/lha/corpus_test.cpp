// Every archive of the shared corpus extracted with x: each file the
// expected catalogue names lands with its size, CRC and time, and nothing else.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "lhatestkit.h"

namespace {

struct ExpectedFile {
    std::string path;  // relative, '/' separators
    uint64_t length;
    uint16_t crc;
    int64_t timestamp;
};

std::map<std::string, std::vector<ExpectedFile>> expectedFiles(const std::string& corpus) {
    std::map<std::string, std::vector<ExpectedFile>> out;
    std::ifstream in(corpus + "/expected.tsv");
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream s(line);
        for (std::string cell; std::getline(s, cell, '\t');) f.push_back(cell);
        if (f.size() < 11) continue;
        auto& files = out[f[0]];
        if (f[4] == "-lhd-") continue;  // directories and symbolic links
        std::string path = f[2] + f[3];
        while (!path.empty() && path[0] == '/') path.erase(0, 1);  // extracted below the target
        files.push_back({path, std::stoull(f[5]), uint16_t(std::stoul(f[7], nullptr, 16)), std::stoll(f[9])});
    }
    return out;
}

// Case-blind, and blind to control bytes: a tab-separated table cannot hold
// the line feed that ends one hostile name, and the file keeps the name's bytes.
std::string lower(const std::string& s) {
    std::string out;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20) out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Archives whose member data is cut off: nothing may be written for them.
bool isCutOff(const std::string& archive) { return archive == "regression/truncated.lzh"; }

TEST(LhaCorpus, ExtractsEveryArchiveWithSizesCrcsAndTimes) {
    std::string corpus = corpusDir();
    if (corpus.empty()) GTEST_SKIP() << "LZH_SHARED corpus absent";
    for (const auto& [archive, files] : expectedFiles(corpus)) {
        SCOPED_TRACE(archive);
        TempDir dir;
        LhaRun run = runLha({"x", corpus + "/" + archive, dir.path + "/"});
        std::map<std::string, std::string> landed;  // lower-case path -> real path
        for (const std::string& f : filesBelow(dir.path)) landed[lower(f)] = f;
        if (isCutOff(archive)) {
            EXPECT_EQ(run.status, 1) << run.output;
            EXPECT_TRUE(landed.empty()) << run.output;
            continue;
        }
        EXPECT_EQ(landed.size(), files.size()) << run.output;
        for (const ExpectedFile& want : files) {
            auto found = landed.find(lower(want.path));
            ASSERT_NE(found, landed.end()) << want.path << "\n" << run.output;
            std::string real = dir.path + "/" + found->second;
            std::string bytes = readFile(real);
            EXPECT_EQ(bytes.size(), want.length) << want.path;
            EXPECT_EQ(crc16Of(bytes), want.crc) << want.path;
            struct stat info;
            ASSERT_EQ(stat(real.c_str(), &info), 0);
            // expected.tsv has DOS times of summer dates an hour early (the
            // lhasa that wrote it guessed daylight saving time under TZ=UTC);
            // the DOS time itself, taken as UTC, is what lands on the file.
            int64_t late = int64_t(info.st_mtime) - want.timestamp;
            EXPECT_TRUE(late == 0 || late == 3600) << want.path << " off by " << late;
        }
    }
}

}  // namespace

// The headers LHA writes read back, field for field, through the header
// decoder every reader of ours uses.
#include <gtest/gtest.h>
#include <cstring>
#include <sys/stat.h>

#include <string>

#include "catalogue/lzhheader.h"
#include "crc16.h"
#include "headerwriter.h"

namespace {

struct HeaderCase {
    const char* what;
    int level;
    const char* method;
    std::vector<std::string> directories;
    std::string name;
    uint16_t mode;
};

const HeaderCase kHeaders[] = {
    {"file at level 0", 0, "-lh5-", {"SRC", "LIB"}, "MAIN.C", S_IFREG | 0644},
    {"file at level 1", 1, "-lh5-", {"SRC", "LIB"}, "MAIN.C", S_IFREG | 0640},
    {"file at level 2", 2, "-lh7-", {"SRC", "LIB"}, "MAIN.C", S_IFREG | 0600},
    {"bare file at level 2", 2, "-lh0-", {}, "README", S_IFREG | 0644},
    {"directory at level 1", 1, "-lhd-", {"DOCS", "EMPTY"}, "", S_IFDIR | 0755},
    {"directory at level 2", 2, "-lhd-", {"DOCS", "EMPTY"}, "", S_IFDIR | 0755},
    {"link at level 2", 2, "-lhd-", {"BIN"}, "sh|busybox", S_IFLNK | 0777},
};

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "\\") + p;
    return out;
}

TEST(LhaHeaderWriter, EveryLevelReadsBackAsWritten) {
    for (const HeaderCase& c : kHeaders) {
        SCOPED_TRACE(c.what);
        NewMemberHeader h;
        std::memcpy(h.method, c.method, 6);
        h.level = c.level;
        h.directories = c.directories;
        h.name = c.name;
        h.packedSize = 1234;
        h.originalSize = 5678;
        h.crc = 0xBEEF;
        h.unixTime = 1700000000;
        h.unixMode = c.mode;
        std::string why;
        std::optional<std::string> bytes = memberHeaderBytes(h, why);
        ASSERT_TRUE(bytes) << why;
        std::string file = *bytes + std::string(1234, 'x') + std::string(1, '\0');
        MemberHeader m{};
        ASSERT_EQ(decodeHeader(reinterpret_cast<const uint8_t*>(file.data()), file.size(), 0, file.size(), m),
                  HeaderStatus::Ok);
        EXPECT_EQ(std::string(m.method), c.method);
        EXPECT_EQ(m.level, c.level);
        EXPECT_EQ(m.headerLength, bytes->size());
        EXPECT_EQ(m.packedSize, 1234u);
        EXPECT_EQ(m.originalSize, 5678u);
        EXPECT_EQ(m.crc, 0xBEEF);
        EXPECT_EQ(m.dirPath, joined(c.directories));
        const std::string bare = c.name.substr(0, c.name.find('|'));
        EXPECT_EQ(m.name, bare);
        if (c.level == 0) continue;
        EXPECT_EQ(m.osId, 'U');
        EXPECT_TRUE(m.hasUnixTime);
        EXPECT_EQ(m.unixTime, 1700000000u);
        EXPECT_TRUE(m.hasUnixMode);
        EXPECT_EQ(m.unixMode, c.mode);
        EXPECT_TRUE(m.checksumOk || c.level == 2);
        if (S_ISLNK(c.mode)) {
            EXPECT_EQ(m.linkTarget, "busybox");
        }
    }
}

// The header CRC covers every byte, the padding byte included, and no
// level-2 header starts with a length whose low byte is 0 (an end mark to
// old readers).
TEST(LhaHeaderWriter, LevelTwoHeaderCrcAndPadding) {
    bool padded = false;
    for (size_t length = 1; length < 300; ++length) {
        NewMemberHeader h;
        h.name = std::string(length, 'n');
        std::string why;
        std::string bytes = *memberHeaderBytes(h, why);
        ASSERT_NE(uint8_t(bytes[0]), 0) << length;
        ASSERT_EQ(size_t(uint8_t(bytes[0]) | uint8_t(bytes[1]) << 8), bytes.size());
        padded = padded || bytes.back() == '\0';
        // The 0x00 header's CRC is the first extended header's data.
        const uint16_t stored = uint16_t(uint8_t(bytes[27]) | uint8_t(bytes[28]) << 8);
        bytes[27] = bytes[28] = 0;
        EXPECT_EQ(crc16Update(0, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), stored) << length;
    }
    EXPECT_TRUE(padded);
}

TEST(LhaHeaderWriter, SizesPastFourGibibytesOnlyAtLevelTwo) {
    const uint64_t big = (uint64_t(9) << 29) + 7;  // 4.5 GiB and a little
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        NewMemberHeader h;
        h.level = level;
        h.name = "HUGE.BIN";
        h.packedSize = big - 5;
        h.originalSize = big;
        std::string why;
        std::optional<std::string> bytes = memberHeaderBytes(h, why);
        if (level < 2) {
            EXPECT_FALSE(bytes);
            EXPECT_NE(why.find("level 2"), std::string::npos) << why;
            continue;
        }
        ASSERT_TRUE(bytes) << why;
        MemberHeader m{};
        const uint64_t fileLength = bytes->size() + big;  // as if the data followed
        ASSERT_EQ(decodeHeader(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), 0, fileLength, m),
                  HeaderStatus::Ok);
        EXPECT_TRUE(m.hasLongSizes);
        EXPECT_EQ(m.originalSize, big);
        EXPECT_EQ(m.packedSize, big - 5);
    }
}

TEST(LhaHeaderWriter, PathsTooLongForTheLevelAreRefused) {
    NewMemberHeader h;
    h.level = 0;
    h.name = std::string(240, 'a');
    std::string why;
    EXPECT_FALSE(memberHeaderBytes(h, why));
    EXPECT_NE(why.find("level 0"), std::string::npos);
    h.level = 2;
    EXPECT_TRUE(memberHeaderBytes(h, why));
}

}  // namespace

// MacLHA's members (OS type 'm') that are MacBinary: x, e, t, l and v
// through the built LHA; the file is the data fork (the resource fork
// where there is no data fork), as lhasa and unar write it, and a header
// that does not fit the member in every field leaves the member whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "lhatestkit.h"
#include "support/lhencoder.h"
#include "support/lzhwriter.h"

namespace {

constexpr uint32_t kMemberTime = 739000000;           // 1993-06-02 05:46:40 UTC
constexpr uint32_t kMacTime = kMemberTime + 2082844800 + 9 * 3600;  // the same moment in Tokyo, since 1904

void putBe32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char(v >> (24 - 8 * i));
}

std::string padded(std::string fork) {
    fork.resize((fork.size() + 127) / 128 * 128, '\0');
    return fork;
}

struct MacFile {
    std::string name = "Read Me";
    std::string dataFork, resourceFork;
    uint32_t modified = kMacTime;
    bool macBinaryTwo = false;  // version bytes 129 and the header's CRC
};

uint16_t xmodemCrc(const std::string& bytes) {
    uint16_t crc = 0;
    for (char c : bytes) {
        crc = uint16_t(crc ^ (uint8_t(c) << 8));
        for (int bit = 0; bit < 8; ++bit) crc = uint16_t(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

std::string macBinaryHeader(const MacFile& f) {
    std::string h(128, '\0');
    h[1] = char(f.name.size());
    h.replace(2, f.name.size(), f.name);
    h.replace(65, 8, "TEXTttxt");
    putBe32(h, 83, uint32_t(f.dataFork.size()));
    putBe32(h, 87, uint32_t(f.resourceFork.size()));
    putBe32(h, 91, f.modified);
    putBe32(h, 95, f.modified);
    if (f.macBinaryTwo) {
        h[122] = h[123] = char(129);
        const uint16_t crc = xmodemCrc(h.substr(0, 124));
        h[124] = char(crc >> 8);
        h[125] = char(crc & 0xFF);
    }
    return h;
}

std::string macBinary(const MacFile& f) {
    return macBinaryHeader(f) + padded(f.dataFork) + padded(f.resourceFork);
}

// A text file's data fork of 18,092 bytes, as in the MacLHA archives.
std::string dataFork() {
    std::string text;
    for (int line = 0; text.size() < 18092; ++line) text += "line " + std::to_string(line) + " of the data fork\r";
    text.resize(18092);
    return text;
}

// A member as MacLHA writes it: its OS type, and the Mac file's time as the
// Unix time and as Tokyo's DOS time.
LzhMember byMacLha(LzhMember m) {
    m.osId = 'm';
    m.unixTime = kMemberTime;
    m.dosDate = dosDate(1993, 6, 2);
    m.dosTime = dosTime(14, 46, 40);
    return m;
}

struct MacCase {
    const char* what;
    LzhMember member;
    std::string lands;  // what x and e write
};

std::vector<MacCase> macCases() {
    const std::string data = dataFork();
    MacFile plain;
    plain.dataFork = data;
    MacFile both = plain;
    both.resourceFork = std::string(700, 'R');
    MacFile resourceOnly;
    resourceOnly.resourceFork = std::string(300, 'R');
    MacFile two = plain;
    two.macBinaryTwo = true;
    MacFile twoBadCrc = two;
    MacFile farTime = plain;
    farTime.modified = kMacTime + 2 * 86400;
    auto changed = [](std::string s, size_t at, char to) {
        s[at] = to;
        return s;
    };
    std::string badCrc = macBinary(twoBadCrc);
    badCrc[125] = char(badCrc[125] ^ 1);
    const std::string stream = macBinary(plain);
    LzhMember notMac = byMacLha({.level = 1, .name = "Read Me", .data = stream});
    notMac.osId = 'M';
    const LzhMember packed{.level = 2,
                           .method = "-lh5-",
                           .name = "Read Me",
                           .data = lhPack(kLh4Scheme, lhCommandsOf(stream, 3, 256, 8192)),
                           .originalSize = uint32_t(stream.size()),
                           .crc = lzhCrc16(stream)};
    return {
        {"level 1, stored", byMacLha({.level = 1, .name = "Read Me", .data = stream}), data},
        {"level 2, -lh5-", byMacLha(packed), data},
        {"both forks: the data fork", byMacLha({.level = 1, .name = "Read Me", .data = macBinary(both)}), data},
        {"a resource fork alone", byMacLha({.level = 2, .name = "Read Me", .data = macBinary(resourceOnly)}),
         resourceOnly.resourceFork},
        {"MacBinary II, its CRC right", byMacLha({.level = 1, .name = "Read Me", .data = macBinary(two)}), data},
        {"MacBinary II, its CRC wrong", byMacLha({.level = 1, .name = "Read Me", .data = badCrc}), badCrc},
        {"a MacBinary file archived as such", byMacLha({.level = 1, .name = "Read Me.bin", .data = stream}), stream},
        {"a time two days off", byMacLha({.level = 1, .name = "Read Me", .data = macBinary(farTime)}),
         macBinary(farTime)},
        {"a version byte set", byMacLha({.level = 1, .name = "Read Me", .data = changed(stream, 0, 1)}),
         changed(stream, 0, 1)},
        {"a fork longer than the member", byMacLha({.level = 1, .name = "Read Me", .data = stream.substr(0, 18176)}),
         stream.substr(0, 18176)},
        {"not from MacLHA", notMac, stream},
        {"shorter than a header", byMacLha({.level = 1, .name = "Read Me", .data = "short\r"}), "short\r"},
    };
}

TEST(LhaMacBinary, MacLhaMembersLandAsTheirDataFork) {
    for (const MacCase& c : macCases()) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string archive = dir / "mac.lzh";
        LzhMember after;
        after.name = "AFTER.TXT";
        after.data = "after the Mac file\n";
        ASSERT_TRUE(writeBytes(archive, lzhArchive({c.member, after})));
        LhaRun t = runLhaProgram({"t", archive});
        EXPECT_EQ(t.status, 0) << t.output;
        // Listed by what lands.
        char row[32];
        std::snprintf(row, sizeof row, "\n%10zu ", c.lands.size());
        for (const char* list : {"l", "v"}) {
            LhaRun l = runLhaProgram({list, archive});
            EXPECT_NE(l.output.find(row), std::string::npos) << list << "\n" << l.output;
        }
        for (const char* command : {"x", "e"}) {
            const std::string out = dir / (std::string(command) + "/");
            LhaRun run = runLhaProgram({command, archive, out});
            EXPECT_EQ(run.status, 0) << command << "\n" << run.output;
            const std::string got = readFile(out + c.member.name);
            EXPECT_EQ(got.size(), c.lands.size()) << command;
            EXPECT_TRUE(got == c.lands) << command;
            EXPECT_EQ(readFile(out + "AFTER.TXT"), "after the Mac file\n") << command;
        }
    }
}

// The CRC the header holds is the whole stream's: a damaged fork fails
// the test and writes nothing, whether the bytes lie in the kept fork or
// in the header that was taken off.
TEST(LhaMacBinary, DamageAnywhereInTheStreamFails) {
    MacFile plain;
    plain.dataFork = dataFork();
    const std::string stream = macBinary(plain);
    for (size_t at : {size_t(20), size_t(5000), stream.size() - 10}) {
        SCOPED_TRACE(at);
        LzhMember m = byMacLha({.level = 1, .name = "Read Me", .data = stream, .crc = lzhCrc16(stream)});
        m.data[at] = char(m.data[at] ^ 0x20);
        TempDir dir;
        const std::string archive = dir / "mac.lzh";
        ASSERT_TRUE(writeBytes(archive, lzhArchive({m})));
        LhaRun t = runLhaProgram({"t", archive});
        EXPECT_EQ(t.status, 1) << t.output;
        EXPECT_NE(t.output.find("Read Me: CRC error"), std::string::npos) << t.output;
        LhaRun x = runLhaProgram({"x", archive, dir / "out/"});
        EXPECT_EQ(x.status, 1) << x.output;
        EXPECT_FALSE(exists(dir / "out/Read Me"));
    }
}

}  // namespace

// Our -lh4-/-lh5-/-lh6-/-lh7- decoder: the corpus's members come out as
// liblhasa's do, hand-made streams show the edges of the format (a code
// that takes no bits, matches reaching before the start, counts past their
// limits, over-full codes, cut streams), and damaged copies of a real
// member end Damaged or with a CRC error, never past what liblhasa made.
// -lh4- against liblhasa on our encoder's streams of every code; LHark's
// -lk7-, which liblhasa does not know, against streams of our own encoder
// and hand-made ones.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <lha_decoder.h>

#include "crc16.h"
#include "lhatestkit.h"
#include "lhdecodings.h"
#include "lhdecoder.h"
#include "memberdecode.h"
#include "memberwalk.h"
#include "support/lhencoder.h"
#include "support/lzhwriter.h"
#include "support/bitwriter.h"

namespace {

// A -lh5- block whose three codes are each one symbol taking no bits.
BitWriter& singleCodeBlock(BitWriter& w, unsigned commands, unsigned literal, unsigned distance = 0) {
    return w.put(commands, 16).put(0, 5).put(0, 5).put(0, 9).put(literal, 9).put(0, 4).put(distance, 4);
}

std::string singleCodeStream(unsigned commands, unsigned literal, unsigned distance = 0) {
    BitWriter w;
    return singleCodeBlock(w, commands, literal, distance).bytes();
}

std::string emptyBlockThenC() {
    BitWriter w;
    singleCodeBlock(w, 0, 'B');
    return singleCodeBlock(w, 2, 'C').bytes();
}

struct StreamCase {
    const char* what;
    std::string packed;
    uint64_t size;
    LhStatus status;
    std::string bytes;  // for Complete
};

TEST(LhDecoder, HandMadeStreamsEndAsTheFormatSays) {
    const StreamCase cases[] = {
        {"one literal taking no bits", singleCodeStream(5, 'A'), 5, LhStatus::Complete, "AAAAA"},
        {"a match before the start reads spaces", singleCodeStream(2, 256), 6, LhStatus::Complete, "      "},
        {"a block of no commands is followed by another", emptyBlockThenC(), 2, LhStatus::Complete, "CC"},
        {"the output stops at the member's size inside a match", singleCodeStream(1, 509), 10, LhStatus::Complete,
         std::string(10, ' ')},
        {"more commands than the stream has", singleCodeStream(2, 'A'), 3, LhStatus::Cut, ""},
        {"nothing at all", "", 1, LhStatus::Cut, ""},
        {"cut inside the block header", singleCodeStream(5, 'A').substr(0, 3), 5, LhStatus::Cut, ""},
        {"more length codes than there are", BitWriter().put(4, 16).put(20, 5).bytes(), 4, LhStatus::BadTable, ""},
        {"an over-full length code", BitWriter().put(4, 16).put(3, 5).put(1, 3).put(1, 3).put(1, 3).put(0, 2).bytes(),
         4, LhStatus::BadTable, ""},
        {"a code with a gap", BitWriter().put(4, 16).put(3, 5).put(1, 3).put(2, 3).put(0, 3).put(0, 2).bytes(), 4,
         LhStatus::BadTable, ""},
        {"a length past 16 bits", BitWriter().put(4, 16).put(1, 5).put(7, 3).put(0x3FF, 10).put(0, 1).bytes(), 4,
         LhStatus::BadTable, ""},
        {"a literal symbol past the last", singleCodeStream(4, 510), 4, LhStatus::BadTable, ""},
        {"a distance code past the 14", singleCodeStream(4, 'A', 14), 4, LhStatus::BadTable, ""},
        {"distance code 13 reaches 8 KiB back",
         [] {
             BitWriter w;
             return singleCodeBlock(w, 3, 258, 13).put(0, 12).put(4095, 12).put(0, 12).bytes();
         }(),
         15, LhStatus::Complete, std::string(15, ' ')},
    };
    // -lh4-'s block is -lh5-'s to the bit.
    for (const char* method : {"-lh4-", "-lh5-"})
        for (const StreamCase& c : cases) {
            SCOPED_TRACE(std::string(method) + ": " + c.what);
            Decoding ours = decodeOurs(method, c.packed, c.size);
            EXPECT_EQ(ours.status, c.status);
            std::string theirs = decodeLhasa(method, c.packed, c.size);
            if (c.status == LhStatus::Complete) {
                EXPECT_EQ(ours.bytes, c.bytes);
                EXPECT_EQ(theirs, c.bytes);
            } else {
                EXPECT_EQ(ours.bytes, theirs.substr(0, ours.bytes.size()));
            }
        }
}

// Every member of every corpus archive whose method both we and liblhasa
// decode (-lh4- to -lh7-; not LHark's -lk7-, nor LHarc 2's -lh2- and -lh3-).
struct CorpusMember {
    std::string archive;
    PackedMember packed;
    std::string data;  // its packed bytes
};

std::vector<CorpusMember> corpusMembers(const std::string& corpus) {
    std::vector<CorpusMember> out;
    std::function<void(const std::string&)> scan = [&](const std::string& dir) {
        DIR* d = opendir(dir.c_str());
        if (!d) return;
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name, path = dir + "/" + name;
            if (name == "." || name == "..") continue;
            if (e->d_type == DT_DIR) {
                scan(path);
                continue;
            }
            ArchiveWalk walk;
            std::string error;
            if (openArchive(path.c_str(), walk, error) != 0) continue;
            std::string whole = readFile(path);
            walkMembers(walk, [&](const MemberHeader& header) {
                PackedMember packed = packedMemberOf(header);
                if (!header.isDirectory && lhMethodNamed(packed.method) &&
                    lha_decoder_for_name(const_cast<char*>(packed.method)) && packed.dataPosition <= whole.size())
                    out.push_back({path, packed, whole.substr(size_t(packed.dataPosition), size_t(packed.packedSize))});
                return true;
            });
        }
        closedir(d);
    };
    scan(corpus);
    return out;
}

TEST(LhDecoder, CorpusMembersComeOutAsLiblhasasDo) {
    std::string corpus = corpusDir();
    if (corpus.empty()) GTEST_SKIP() << "LZH_SHARED corpus absent";
    std::vector<CorpusMember> members = corpusMembers(corpus);
    ASSERT_FALSE(members.empty());
    for (const CorpusMember& m : members) {
        SCOPED_TRACE(m.archive);
        Decoding ours = decodeOurs(m.packed.method, m.data, m.packed.originalSize);
        std::string theirs = decodeLhasa(m.packed.method, m.data, m.packed.originalSize);
        if (theirs.size() == m.packed.originalSize && crc16Of(theirs) == m.packed.crc) {
            EXPECT_EQ(ours.status, LhStatus::Complete);
            EXPECT_EQ(ours.bytes, theirs);
        } else {
            EXPECT_TRUE(ours.status != LhStatus::Complete || crc16Of(ours.bytes) != m.packed.crc);
            EXPECT_EQ(ours.bytes, theirs.substr(0, ours.bytes.size()));
        }
    }
}

// Cut and flipped copies of the largest corpus member: each ends damaged
// (or with the wrong CRC), and what came out before is what liblhasa made.
TEST(LhDecoder, DamagedCopiesEndDamagedAndAgreeUpToTheDamage) {
    std::string corpus = corpusDir();
    if (corpus.empty()) GTEST_SKIP() << "LZH_SHARED corpus absent";
    std::vector<CorpusMember> members = corpusMembers(corpus);
    auto largest = std::max_element(members.begin(), members.end(), [](const auto& a, const auto& b) {
        return a.data.size() < b.data.size();
    });
    ASSERT_NE(largest, members.end());
    const std::string& good = largest->data;
    struct Damage {
        const char* what;
        std::function<std::string(std::string)> apply;
    };
    const Damage damages[] = {
        {"cut to one byte", [](std::string s) { return s.substr(0, 1); }},
        {"cut in half", [](std::string s) { return s.substr(0, s.size() / 2); }},
        {"one byte short", [](std::string s) { return s.substr(0, s.size() - 1); }},
        {"a flipped bit in the first block's tables", [](std::string s) { s[4] ^= 0x10; return s; }},
        {"a flipped byte in the middle", [](std::string s) { s[s.size() / 2] ^= 0xFF; return s; }},
        {"zeros from a third on", [](std::string s) {
             std::fill(s.begin() + std::ptrdiff_t(s.size() / 3), s.end(), '\0');
             return s;
         }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        std::string packed = d.apply(good);
        Decoding ours = decodeOurs(largest->packed.method, packed, largest->packed.originalSize);
        EXPECT_TRUE(ours.status != LhStatus::Complete || crc16Of(ours.bytes) != largest->packed.crc);
        std::string theirs = decodeLhasa(largest->packed.method, packed, largest->packed.originalSize);
        EXPECT_EQ(ours.bytes, theirs.substr(0, ours.bytes.size()));
    }
}

TEST(LhDecoder, Crc16MatchesTheBitwiseDefinitionAtEveryLength) {
    std::string bytes;
    for (int i = 0; i < 40; ++i) bytes += char(i * 37 + 11);
    for (size_t length = 0; length <= bytes.size(); ++length) {
        std::string part = bytes.substr(0, length);
        EXPECT_EQ(crc16Update(0, reinterpret_cast<const uint8_t*>(part.data()), part.size()), crc16Of(part)) << length;
    }
}

// Several steps of the folding loop, from every offset of a word, and a
// CRC continued from any split: what the blocks of a member come to.
TEST(LhDecoder, Crc16ContinuesAcrossSplitsAtAnyOffset) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += char((i * 151 + 7) ^ (i >> 3));
    for (size_t offset = 0; offset < 8; ++offset) {
        const std::string part = bytes.substr(offset);
        const auto* data = reinterpret_cast<const uint8_t*>(part.data());
        const uint16_t whole = crc16Of(part);
        ASSERT_EQ(crc16Update(0, data, part.size()), whole) << offset;
        for (size_t split = 0; split <= part.size(); ++split)
            ASSERT_EQ(crc16Update(crc16Update(0, data, split), data + split, part.size() - split), whole)
                << offset << " " << split;
    }
}

// The lengths and distances of -lk7- as the LHark notes give them, worked
// out by hand: the encoder the other tests pack with must agree.
TEST(LhDecoder, LhCodesOfOurEncoderAreTheNotes) {
    struct CodeCase {
        unsigned value;
        LhCode code;
    };
    const CodeCase lengths[] = {
        {3, {256, 0, 0}},    {10, {263, 0, 0}},   {11, {264, 1, 0}},  {12, {264, 1, 1}}, {13, {265, 1, 0}},
        {18, {267, 1, 1}},   {19, {268, 2, 0}},   {34, {271, 2, 3}},  {35, {272, 3, 0}}, {387, {286, 6, 0}},
        {450, {286, 6, 63}}, {451, {287, 6, 0}}, {513, {287, 6, 62}}, {514, {288, 0, 0}},
    };
    for (const CodeCase& c : lengths) {
        SCOPED_TRACE(c.value);
        LhCode code = lk7LengthCode(c.value);
        EXPECT_EQ(code.symbol, c.code.symbol);
        EXPECT_EQ(code.extraBits, c.code.extraBits);
        EXPECT_EQ(code.extra, c.code.extra);
    }
    const CodeCase distances[] = {
        {1, {0, 0, 0}},         {4, {3, 0, 0}},           {5, {4, 1, 0}},         {7, {5, 1, 0}},
        {9, {6, 2, 0}},         {16, {7, 2, 3}},          {32768, {29, 13, 8191}}, {32769, {30, 14, 0}},
        {49152, {30, 14, 16383}}, {49153, {31, 14, 0}}, {65536, {31, 14, 16383}},
    };
    for (const CodeCase& c : distances) {
        SCOPED_TRACE(c.value);
        LhCode code = lk7DistanceCode(c.value);
        EXPECT_EQ(code.symbol, c.code.symbol);
        EXPECT_EQ(code.extraBits, c.code.extraBits);
        EXPECT_EQ(code.extra, c.code.extra);
    }
}

// An -lk7- block whose three codes are each one symbol taking no bits.
BitWriter& singleCodeLk7Block(BitWriter& w, unsigned commands, unsigned literal, unsigned distance = 0) {
    return w.put(commands, 16).put(0, 5).put(0, 5).put(0, 9).put(literal, 9).put(0, 6).put(distance, 6);
}

std::string lk7ExtraBitsInOrder() {
    BitWriter w;
    singleCodeLk7Block(w, 1, 'A');
    // 13 or 14 bytes, then a distance of 5 or 6: the length's bit first.
    return singleCodeLk7Block(w, 1, 265, 4).put(0, 1).put(1, 1).bytes();
}

std::string lk7LongestRun() {
    BitWriter w;
    singleCodeLk7Block(w, 1, 'B');
    singleCodeLk7Block(w, 1, 288, 0);
    return singleCodeLk7Block(w, 1, 'C').bytes();
}

TEST(LhDecoder, Lk7HandMadeStreamsEndAsTheNotesSay) {
    const StreamCase cases[] = {
        {"a length's extra bits come before the distance code", lk7ExtraBitsInOrder(), 14, LhStatus::Complete,
         "A     A     A "},
        {"code 288 is 514 bytes and takes no extra bits", lk7LongestRun(), 516, LhStatus::Complete,
         std::string(515, 'B') + "C"},
        {"more literal and length codes than 289",
         BitWriter().put(1, 16).put(0, 5).put(0, 5).put(290, 9).bytes(), 1, LhStatus::BadTable, ""},
        {"a literal symbol past 288", [] { BitWriter w; return singleCodeLk7Block(w, 1, 289).bytes(); }(), 1,
         LhStatus::BadTable, ""},
        {"more distance codes than 32",
         BitWriter().put(1, 16).put(0, 5).put(0, 5).put(0, 9).put('A', 9).put(33, 6).bytes(), 1,
         LhStatus::BadTable, ""},
        {"a distance symbol past 31", [] { BitWriter w; return singleCodeLk7Block(w, 1, 'A', 32).bytes(); }(), 1,
         LhStatus::BadTable, ""},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.what);
        Decoding ours = decodeOurs("-lk7-", c.packed, c.size);
        EXPECT_EQ(ours.status, c.status);
        if (c.status == LhStatus::Complete) {
            EXPECT_EQ(ours.bytes, c.bytes);
        }
    }
}

// Each of the scheme's length codes (past the 256 literals) and distance
// codes stands for some match of the commands.
void expectEveryCodeUsed(const LhScheme& scheme, const std::vector<LhCommand>& commands, unsigned literalCodes,
                         unsigned distanceCodes) {
    std::vector<bool> lengthSeen(literalCodes - 256), distanceSeen(distanceCodes);
    for (const LhCommand& c : commands)
        if (c.length) {
            lengthSeen[scheme.lengthCode(c.length).symbol - 256] = true;
            distanceSeen[scheme.distanceCode(c.distance).symbol] = true;
        }
    EXPECT_EQ(std::count(lengthSeen.begin(), lengthSeen.end(), false), 0);
    EXPECT_EQ(std::count(distanceSeen.begin(), distanceSeen.end(), false), 0);
}

// Our encoder's streams of every length and distance code, in blocks of
// several sizes (down to blocks whose codes take no bits), come out as
// the commands stand for.
TEST(LhDecoder, Lk7StreamsOfEveryCodeComeOutWhole) {
    std::vector<LhCommand> everyCode = lk7EveryCode();
    expectEveryCodeUsed(kLk7Scheme, everyCode, 289, 32);

    std::vector<LhCommand> runs = {lhLiteral('x')};
    for (int i = 0; i < 10; ++i) runs.push_back(lhMatch(514, 1));
    // Counts doubling from symbol to symbol make codes of 1 to 16 bits.
    std::vector<LhCommand> skewed(1, lhLiteral('a'));
    for (unsigned k = 0; k < 16; ++k) skewed.insert(skewed.end(), size_t{1} << k, lhLiteral(uint8_t('b' + k)));
    struct PackCase {
        const char* what;
        std::vector<LhCommand> commands;
        size_t perBlock;
    };
    const PackCase cases[] = {
        {"every code, blocks of 65535", everyCode, 0xFFFF},
        {"every code, blocks of 1000", everyCode, 1000},
        {"every code, blocks of 3", everyCode, 3},
        {"one literal and its runs of 514", runs, 0xFFFF},
        {"codes up to 16 bits long", skewed, 0xFFFF},
        {"literals only, one of them", std::vector<LhCommand>(100, lhLiteral('q')), 0xFFFF},
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string expected = lhUnpack(c.commands);
        Decoding ours = decodeOurs("-lk7-", lk7Pack(c.commands, c.perBlock), expected.size());
        EXPECT_EQ(ours.status, LhStatus::Complete);
        EXPECT_EQ(ours.bytes.size(), expected.size());
        EXPECT_TRUE(ours.bytes == expected);
    }
}

// -lh4- streams of our encoder, every length and distance code (code 13's
// distances past 4 KiB too, which liblhasa takes as -lh5-'s), in blocks of
// several sizes: ours and liblhasa's come out as the commands stand for.
TEST(LhDecoder, Lh4StreamsOfEveryCodeComeOutAsLiblhasasDo) {
    std::vector<LhCommand> everyCode = lhEveryCode(kLh4Scheme);
    expectEveryCodeUsed(kLh4Scheme, everyCode, 510, 14);
    struct PackCase {
        const char* what;
        std::vector<LhCommand> commands;
        size_t perBlock;
    };
    const PackCase cases[] = {
        {"every code, blocks of 65535", everyCode, 0xFFFF},
        {"every code, blocks of 7", everyCode, 7},
        {"runs of 256 over one literal", {lhLiteral('x'), lhMatch(256, 1), lhMatch(256, 1), lhMatch(3, 2)}, 0xFFFF},
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string expected = lhUnpack(c.commands), packed = lhPack(kLh4Scheme, c.commands, c.perBlock);
        Decoding ours = decodeOurs("-lh4-", packed, expected.size());
        EXPECT_EQ(ours.status, LhStatus::Complete);
        EXPECT_TRUE(ours.bytes == expected);
        EXPECT_TRUE(decodeLhasa("-lh4-", packed, expected.size()) == expected);
    }
}

// An -lh4- member through LHA: x writes what liblhasa makes of it, and a
// wrong CRC or a cut stream end as they do through liblhasa.
TEST(LhDecoder, Lh4MembersEndThroughLhaAsThroughLiblhasa) {
    const std::vector<LhCommand> commands = lhEveryCode(kLh4Scheme);
    const std::string data = lhUnpack(commands), packed = lhPack(kLh4Scheme, commands, 1000);
    struct MemberCase {
        const char* what;
        std::string packed;
        uint16_t crc;
        Decoded outcome;
    };
    const MemberCase cases[] = {
        {"sound", packed, crc16Of(data), Decoded::Good},
        {"a wrong CRC", packed, uint16_t(crc16Of(data) ^ 1), Decoded::CrcError},
        {"cut in half", packed.substr(0, packed.size() / 2), crc16Of(data), Decoded::Damaged},
    };
    for (const MemberCase& c : cases) {
        SCOPED_TRACE(c.what);
        LzhMember m;
        m.method = "-lh4-";
        m.name = "LH4.TXT";
        m.data = c.packed;
        m.originalSize = uint32_t(data.size());
        m.crc = c.crc;
        TempDir dir;
        ASSERT_TRUE(writeBytes(dir / "lh4.lzh", lzhArchive({m})));
        ArchiveWalk walk;
        std::string error;
        ASSERT_EQ(openArchive((dir / "lh4.lzh").c_str(), walk, error), 0) << error;
        const PackedMember member = packedMemberOf(walkedMembers(walk).at(0));
        for (PackedDecoder decoder : {PackedDecoder::Best, PackedDecoder::Lhasa})
            EXPECT_EQ(decodePacked(walk.headers.fd(), member, [](const uint8_t*, size_t) { return true; }, decoder),
                      c.outcome);
        LhaRun run = runLha({"x", dir / "lh4.lzh", dir / "out/"});
        EXPECT_EQ(run.status, c.outcome == Decoded::Good ? 0 : 1) << run.output;
        if (c.outcome == Decoded::Good) {
            EXPECT_TRUE(readFile(dir / "out/LH4.TXT") == data);
        } else {
            EXPECT_NE(run.output.find("LH4.TXT: " + decodedWhy(c.outcome, member) + ", nothing written"),
                      std::string::npos)
                << run.output;
            EXPECT_FALSE(exists(dir / "out/LH4.TXT"));
        }
    }
}

}  // namespace

// LHarc 2's experimental -lh2- (adaptive Huffman codes) and -lh3- (blocks of
// static codes in a layout of their own), 8 KiB windows both. No peer here
// decodes them, so -lh3- is checked against our encoder's streams of every
// code and hand-made edges, -lh2- against our encoder's streams (on the
// codec's adaptive codes), and both against jLHA's encoders and decoder
// where java and jLHA are installed; then through LHA as members.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lhatestkit.h"
#include "lhdecodings.h"
#include "lhdecoder.h"
#include "support/lhencoder.h"
#include "support/lzhwriter.h"
#include "support/bitwriter.h"

namespace {

// Words, numbers and runs in lines: text that packs as text does, long
// enough (some 300 KB) that -lh2-'s codes are built again from halved
// weights several times and its distance code reaches across the window.
// It starts with 90 bytes that differ, so that no match falls in the first
// 64: until then -lh2-'s distance code is one symbol, and jLHA's tree
// counts what it codes there into that symbol's weight, where LHarc's
// (LHa's decoder, lsar's) keeps it at 1.
std::string sampleText() {
    static const char* const kWords[] = {"LHarc", "2", "method", "window", "the", "of", "adaptive", "static",
                                         "Huffman", "code", "tree", "weight", "block", "and", "========"};
    std::string out;
    for (char c = '!'; c < '!' + 90; ++c) out += c;
    uint32_t seed = 1990;
    while (out.size() < 300000) {
        seed = seed * 1103515245u + 12345u;
        const unsigned pick = (seed >> 16) % 20;
        if (pick < std::size(kWords)) out += kWords[pick];
        else out += std::to_string(seed >> 18);
        out += (seed >> 8) % 9 == 0 ? '\n' : ' ';
    }
    return out;
}

// An -lh3- block whose literal code is the one symbol `literal` and whose
// distance code is the one symbol `distance`, both taking no bits.
// A match's six low distance bits follow it, 0 each.
std::string lh3SingleCodes(unsigned commands, unsigned literal, unsigned distance) {
    BitWriter w;
    w.put(commands, 16);
    for (int i = 0; i < 3; ++i) w.put(1, 1).put(0, 4);
    w.put(literal, 9).put(1, 1);
    for (int i = 0; i < 3; ++i) w.put(1, 4);
    w.put(distance, 7);
    for (unsigned i = 0; literal >= 256 && i < commands; ++i) w.put(0, 6);
    return w.bytes();
}

TEST(LhDecoderLharc2, Lh3StreamsOfEveryCodeComeOutWhole) {
    const std::vector<LhCommand> everyCode = lhEveryCode(kLh3Scheme);
    const std::string expected = lhUnpack(everyCode);
    struct Shape {
        size_t perBlock;
        bool fixedDistances;
    };
    for (Shape shape : {Shape{0xFFFF, false}, Shape{0xFFFF, true}, Shape{1000, false}, Shape{7, true}}) {
        SCOPED_TRACE(std::to_string(shape.perBlock) + (shape.fixedDistances ? " fixed" : " stored"));
        Decoding ours = decodeOurs("-lh3-", lh3Pack(everyCode, shape.perBlock, shape.fixedDistances), expected.size());
        EXPECT_EQ(ours.status, LhStatus::Complete);
        EXPECT_TRUE(ours.bytes == expected) << ours.bytes.size() << " of " << expected.size() << " bytes";
    }
}

TEST(LhDecoderLharc2, Lh3HandMadeStreamsEndAsTheFormatSays) {
    struct Case {
        const char* what;
        std::string packed;
        uint64_t size;
        LhStatus status;
        std::string bytes;
    };
    const std::string cutEveryCode = lh3Pack(lhEveryCode(kLh3Scheme));
    const Case cases[] = {
        {"one literal taking no bits", lh3SingleCodes(4, 'A', 0), 4, LhStatus::Complete, "AAAA"},
        {"code 285 takes eight more bits: 32 to 287 bytes",
         [] {
             BitWriter w;
             w.put(1, 16);
             for (int i = 0; i < 3; ++i) w.put(1, 1).put(0, 4);
             w.put(285, 9).put(1, 1);
             for (int i = 0; i < 3; ++i) w.put(1, 4);
             return w.put(0, 7).put(255, 8).put(0, 6).bytes();
         }(),
         287, LhStatus::Complete, std::string(287, ' ')},
        {"a literal symbol past 285", lh3SingleCodes(4, 286, 0), 4, LhStatus::BadTable, ""},
        {"three lengths of 1 in the distances' code, then a symbol", lh3SingleCodes(2, 256, 127), 6,
         LhStatus::Complete, std::string(6, ' ')},
        {"an over-full literal code",
         [] {
             BitWriter w;
             w.put(4, 16).put(1, 1).put(0, 4).put(1, 1).put(0, 4).put(1, 1).put(1, 4);
             for (int i = 3; i < 286; ++i) w.put(0, 1);
             return w.put(0, 1).bytes();
         }(),
         4, LhStatus::BadTable, ""},
        {"cut inside the literals' lengths", lh3SingleCodes(4, 'A', 0).substr(0, 3), 4, LhStatus::Cut, ""},
        {"cut halfway", cutEveryCode.substr(0, cutEveryCode.size() / 2), lhUnpack(lhEveryCode(kLh3Scheme)).size(),
         LhStatus::Cut, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Decoding ours = decodeOurs("-lh3-", c.packed, c.size);
        EXPECT_EQ(ours.status, c.status);
        if (c.status == LhStatus::Complete) {
            EXPECT_EQ(ours.bytes, c.bytes);
        }
    }
}

TEST(LhDecoderLharc2, Lh2StreamsOfOurEncoderComeOutWhole) {
    const std::string text = sampleText();
    std::vector<LhCommand> early = {lhMatch(5, 64), lhLiteral('A'), lhMatch(287, 1)};
    for (unsigned i = 0; i < 300; ++i) early.push_back(lhLiteral(uint8_t(i * 7)));
    early.push_back(lhMatch(32, 300));
    early.push_back(lhMatch(3, 1));
    struct Case {
        const char* what;
        std::vector<LhCommand> commands;
    };
    const Case cases[] = {
        {"text of 300 KB, its codes built again", lhCommandsOf(text, 3, 287, 8192)},
        {"text with the longest matches only where they fit", lhCommandsOf(text, 3, 31, 8192)},
        {"a match before the start, the longest, the first of code 285", early},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string expected = lhUnpack(c.commands);
        const std::string packed = lh2Pack(c.commands);
        Decoding ours = decodeOurs("-lh2-", packed, expected.size());
        EXPECT_EQ(ours.status, LhStatus::Complete);
        EXPECT_TRUE(ours.bytes == expected) << ours.bytes.size() << " of " << expected.size() << " bytes";
        Decoding cut = decodeOurs("-lh2-", packed.substr(0, packed.size() / 2), expected.size());
        EXPECT_EQ(cut.status, LhStatus::Cut);
        EXPECT_TRUE(expected.compare(0, cut.bytes.size(), cut.bytes) == 0);
    }
}

// jLHA's encoders, an implementation of its own: our decoder gives back
// the text from its -lh2- and -lh3- streams, and its decoder the text
// from our encoder's -lh3- streams.
TEST(LhDecoderLharc2, JlhasStreamsComeOutWholeAndOursThroughJlha) {
    const std::string text = sampleText();
    for (const char* method : {"-lh2-", "-lh3-"}) {
        SCOPED_TRACE(method);
        std::optional<std::string> packed = jlhaPack(method, text);
        if (!packed) GTEST_SKIP() << "java or jLHA missing";
        Decoding ours = decodeOurs(method, *packed, text.size());
        EXPECT_EQ(ours.status, LhStatus::Complete);
        EXPECT_TRUE(ours.bytes == text) << ours.bytes.size() << " of " << text.size() << " bytes";
        Decoding cut = decodeOurs(method, packed->substr(0, packed->size() / 2), text.size());
        EXPECT_EQ(cut.status, LhStatus::Cut);
        EXPECT_TRUE(text.compare(0, cut.bytes.size(), cut.bytes) == 0);
    }
    const std::vector<LhCommand> commands = lhCommandsOf(text, 3, 256, 8192);
    const std::pair<const char*, std::string> ours[] = {{"-lh3-", lh3Pack(commands, 5000, false)},
                                                        {"-lh3-", lh3Pack(commands, 5000, true)},
                                                        {"-lh2-", lh2Pack(commands)}};
    for (const auto& [method, packed] : ours) {
        SCOPED_TRACE(std::string("ours through jLHA ") + method);
        std::optional<std::string> theirs = jlhaUnpack(method, packed, text.size());
        ASSERT_TRUE(theirs.has_value());
        EXPECT_TRUE(*theirs == text) << theirs->size() << " of " << text.size() << " bytes";
    }
}

// As members: listed with their methods, tested and extracted by LHA.
TEST(LhDecoderLharc2, MembersTestAndExtractThroughLha) {
    const std::string text = sampleText();
    std::vector<LzhMember> members;
    auto member = [&](const char* name, const char* method, const std::string& packed) {
        LzhMember m;
        m.name = name;
        m.method = method;
        m.data = packed;
        m.originalSize = uint32_t(text.size());
        m.crc = lzhCrc16(text);
        members.push_back(m);
    };
    member("OURS3.TXT", "-lh3-", lh3Pack(lhCommandsOf(text, 3, 287, 8192), 4000));
    member("OURS2.TXT", "-lh2-", lh2Pack(lhCommandsOf(text, 3, 287, 8192)));
    for (const char* method : {"-lh2-", "-lh3-"})
        if (std::optional<std::string> packed = jlhaPack(method, text))
            member(method[3] == '2' ? "JLHA2.TXT" : "JLHA3.TXT", method, *packed);
    TempDir dir;
    const std::string archive = dir / "lharc2.lzh";
    ASSERT_TRUE(writeBytes(archive, lzhArchive(members)));
    LhaRun list = runProgram({binDir() + "/lzhbrowse", "--list", archive});
    EXPECT_EQ(list.status, 0) << list.output;
    EXPECT_NE(list.output.find(" OURS3.TXT        300"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("-lh3-"), std::string::npos) << list.output;
    LhaRun test = runLhaProgram({"t", archive});
    EXPECT_EQ(test.status, 0) << test.output;
    LhaRun x = runLhaProgram({"x", archive, dir / "out/"});
    EXPECT_EQ(x.status, 0) << x.output;
    ASSERT_EQ(filesBelow(dir / "out").size(), members.size()) << x.output;
    for (const std::string& file : filesBelow(dir / "out")) EXPECT_TRUE(readFile(dir / "out/" + file) == text) << file;
}

}  // namespace

// Each fuzz target's entry point on a handful of known inputs: archives
// made by the tests' generator, the seeds kept beside the targets and, when
// it is there, the shared corpus. A harness aborts on what it finds, so a
// crash here is a finding of its own; a harness that no longer compiles
// stops the whole build of the tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue/reader.h"
#include "lhencoder.h"
#include "support/lzhwriter.h"

extern "C" {
int fuzz_reader_input(const uint8_t* data, size_t size);
int fuzz_header_input(const uint8_t* data, size_t size);
int fuzz_names_input(const uint8_t* data, size_t size);
int fuzz_lha_extract_input(const uint8_t* data, size_t size);
int fuzz_lha_select_input(const uint8_t* data, size_t size);
int fuzz_lh_decoder_input(const uint8_t* data, size_t size);
int fuzz_lh_encoder_input(const uint8_t* data, size_t size);
}

namespace {

namespace fs = std::filesystem;
using Inputs = std::vector<std::string>;
using Entry = int (*)(const uint8_t*, size_t);

void replay(Entry entry, const Inputs& inputs) {
    for (size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE("input " + std::to_string(i) + " of " + std::to_string(inputs.size()));
        EXPECT_EQ(entry(reinterpret_cast<const uint8_t*>(inputs[i].data()), inputs[i].size()), 0);
    }
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files of every folder under `dir` that `take` accepts; none when
// `dir` is not there.
template <typename Take>
Inputs filesUnder(const fs::path& dir, Take take) {
    Inputs files;
    std::error_code error;
    if (!fs::is_directory(dir, error)) return files;
    for (const auto& file : fs::recursive_directory_iterator(dir, error))
        if (file.is_regular_file() && take(file.path())) files.push_back(fileBytes(file.path()));
    return files;
}

std::string fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The shared corpus's archives; none where the corpus is absent.
Inputs corpusArchives() {
    const std::string shared = fromEnvironment("LZH_SHARED");
    if (shared.empty()) return {};
    return filesUnder(fs::path(shared) / "corpus", [](const fs::path& path) { return isLzhArchive(path.c_str()); });
}

// The seeds kept beside the fuzz targets for `target` (fuzz/seeds/reader).
Inputs seeds(const char* target) {
    const std::string source = fromEnvironment("LZH_SOURCE");
    if (source.empty()) return {};
    return filesUnder(fs::path(source) / "fuzz" / "seeds" / target, [](const fs::path&) { return true; });
}

std::string bytesOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string packed(const std::string& data, LhEncodeMethod method) {
    return bytesOf(encodeLh(reinterpret_cast<const uint8_t*>(data.data()), data.size(), method, LhEncodeEffort::Default));
}

const std::string kText = "The quick brown fox jumps over the lazy dog. The quick brown fox jumps again.\r\n";
const std::string kShiftJisName = "\x93\xfa\x96\x7b\x8c\xea.TXT";  // 日本語.TXT

// A member packed with -lh5-, as an archiver writes it.
LzhMember packedMember(const std::string& name, const std::string& data) {
    return {.method = "-lh5-",
            .name = name,
            .data = packed(data, LhEncodeMethod::Lh5),
            .originalSize = uint32_t(data.size()),
            .crc = lzhCrc16(data)};
}

// Archives of every header level, packed and stored, with directories,
// Shift-JIS and hostile names, cut and pointing back.
Inputs generatedArchives() {
    const std::vector<LzhMember> members = {
        {.level = 0, .name = "DOCS\\READ.ME", .data = kText},
        {.level = 1, .name = "A.TXT", .dir = "SRC/LIB", .data = "a"},
        packedMember("PACKED.TXT", kText + kText + kText),
        {.level = 2, .name = kShiftJisName, .dir = "\x83\x5c\x83\x74\x83\x67", .data = "sjis"},
        {.level = 3, .name = "L3.TXT", .data = "three"},
        {.level = 2, .method = "-lhd-", .name = "", .dir = "EMPTY"},
    };
    const std::vector<LzhMember> hostile = {
        {.name = "../ESCAPE.TXT", .data = "out"},
        {.level = 2, .name = "ABS.TXT", .dir = "/tmp", .data = "abs"},
        {.level = 2, .name = "X.TXT", .dir = "../..", .data = "up"},
        {.name = "A.TXT", .data = "first"},
        {.name = "A.TXT", .data = "same name again"},
    };
    const std::string whole = lzhArchive(members);
    LzhArchiveOptions selfExtracting, cut, unended;
    selfExtracting.stub = std::string(600, 'M');
    cut.cutTo = whole.size() / 2;
    unended.endMark = false;
    Inputs archives = {
        whole,
        lzhArchive(hostile),
        lzhArchive(members, selfExtracting),
        lzhArchive(members, cut),
        lzhArchive(members, unended),
        lzhArchiveWrappingTo(members, 1, 0),
        std::string(),
        std::string(1, '\0'),
    };
    std::vector<LzhMember> damaged = members;
    damaged[2].crc = uint16_t(lzhCrc16(kText) ^ 0x5555);
    damaged[2].data[damaged[2].data.size() / 2] ^= 0x40;
    archives.push_back(lzhArchive(damaged));
    return archives;
}

// The harnesses that read arbitrary bytes as an archive, over ours and the
// corpus's; the seeds are the reader's.
TEST(FuzzReplay, TheReaderOverKnownArchives) {
    const ReaderHooks saved = readerHooks;  // the harness quiets the reader
    Inputs inputs = generatedArchives();
    // A last byte 0xA5 makes the harness fail allocations on the way.
    for (const std::string& archive : generatedArchives()) inputs.push_back(archive + "\xA5");
    for (const std::string& seed : seeds("reader")) inputs.push_back(seed);
    for (const std::string& archive : corpusArchives()) inputs.push_back(archive);
    replay(fuzz_reader_input, inputs);
    readerHooks = saved;
}

TEST(FuzzReplay, TheHeaderDecoderOverHeadersWholeAndCut) {
    Inputs inputs;
    for (int level = 0; level <= 3; ++level) {
        const LzhMember member{.level = level, .name = "NAME.TXT", .dir = "DIR", .data = "data"};
        const std::string header = lzhHeader(member);
        for (const char* goesOn : {"\x00", "\x01"}) {
            const std::string first(goesOn, 1);
            inputs.push_back(first + lzhMemberBytes(member));
            inputs.push_back(first + header.substr(0, header.size() / 2));
            inputs.push_back(first + header.substr(0, header.size() - 1));
        }
    }
    inputs.push_back(std::string("\x01") + lzhHeader({.level = 2, .method = "-lhd-", .name = "", .dir = "A/B"}));
    replay(fuzz_header_input, inputs);
}

TEST(FuzzReplay, TheNameTextOverEveryKindOfName) {
    const std::string names[] = {
        "README.TXT", kShiftJisName, "\xe6\x97\xa5\xe6\x9c\xac.TXT",  // UTF-8
        "caf\xe9.txt",                                                   // Latin-1
        "\x01\x1b[2J\x7f\x9b", "\xff\xfe\x82", "\x83\x5c\x83", std::string(200, 'W'),
    };
    Inputs inputs;
    for (const std::string& name : names)
        for (char columns : {'\0', '\5', '\x28', '\x59'}) inputs.push_back(std::string(1, columns) + name);
    replay(fuzz_names_input, inputs);
}

// The extraction harness makes its folders under TMPDIR: a scratch folder
// of the test's, left empty by the harness and removed after.
TEST(FuzzReplay, LhaExtractionOverKnownArchives) {
    std::string scratch = fs::temp_directory_path().string() + "/fuzz-replay-XXXXXX";
    ASSERT_NE(mkdtemp(scratch.data()), nullptr);
    const std::string savedTmp = fromEnvironment("TMPDIR");
    const bool hadTmp = std::getenv("TMPDIR") != nullptr;
    ::setenv("TMPDIR", scratch.c_str(), 1);
    Inputs inputs = generatedArchives();
    // An odd last byte: extracted a second time over the first.
    for (const std::string& archive : generatedArchives()) inputs.push_back(archive + "\x01");
    for (const std::string& archive : corpusArchives()) inputs.push_back(archive);
    replay(fuzz_lha_extract_input, inputs);
    if (hadTmp)
        ::setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_TRUE(fs::is_empty(scratch));
    fs::remove_all(scratch);
}

// A list file as given (first byte odd) or a member list from the walk,
// every member picked or some entries spoiled (first byte even), then
// 0xFE and the archive.
TEST(FuzzReplay, LhaSelectionOverListsOfKnownArchives) {
    const std::string lists[] = {
        std::string("\x01") + "A.TXT\r\nSRC\\LIB\\*.*\n*.ME",
        std::string("\x01") + "@nested\n\"quoted name\"\n",
        std::string("\x00", 1) + "\xff\xff",
        std::string("\x00", 1) + "\x41\x81\x7f",
    };
    Inputs inputs;
    for (const std::string& archive : generatedArchives())
        for (const std::string& list : lists) inputs.push_back(list + "\xFE" + archive);
    for (const std::string& archive : corpusArchives()) inputs.push_back(lists[2] + "\xFE" + archive);
    replay(fuzz_lha_select_input, inputs);
}

// The method (its index in the harness's table: -lh4- to -lh7-, -lk7-,
// -lh2-, -lh3-), the size in two bytes, the stream: whole streams of our
// encoder, cut ones, and bytes that are no stream.
TEST(FuzzReplay, TheDecodersOverStreamsWholeCutAndWrong) {
    const std::string data = kText + std::string(3000, 'x') + kText;
    const std::string size{char(data.size() & 0xFF), char(data.size() >> 8)};
    Inputs inputs;
    const LhEncodeMethod methods[] = {LhEncodeMethod::Lh5, LhEncodeMethod::Lh6, LhEncodeMethod::Lh7};
    for (int i = 0; i < 3; ++i) {
        const std::string stream = packed(data, methods[i]);
        const std::string method(1, char(1 + i));  // -lh5-, -lh6-, -lh7-
        inputs.push_back(method + size + stream);
        inputs.push_back(method + size + stream.substr(0, stream.size() / 2));
    }
    for (char method = 0; method < 7; ++method) {
        inputs.push_back(std::string(1, method) + size + kText);
        inputs.push_back(std::string(1, method) + "\xff\xff" + std::string(64, '\xff'));
        inputs.push_back(std::string(1, method) + std::string(2, '\0'));
    }
    replay(fuzz_lh_decoder_input, inputs);
}

// The method and effort in the first byte (every one of them), then the
// member: empty, text, a run, bytes of every value.
TEST(FuzzReplay, TheEncoderOverMembersOfEveryKind) {
    std::string everyByte;
    for (int i = 0; i < 4096; ++i) everyByte += char((i * 131) ^ (i >> 3));
    const std::string members[] = {"", kText, std::string(70000, 'r'), everyByte};
    Inputs inputs;
    for (char first = 0; first < 8; ++first)
        for (const std::string& member : members) inputs.push_back(std::string(1, first) + member);
    replay(fuzz_lh_encoder_input, inputs);
}

}  // namespace

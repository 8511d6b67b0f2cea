// Unix permissions and symbolic links come from our own header walk; it
// must read them as liblhasa's reader does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <lha_input_stream.h>
#include <lha_reader.h>

#include "lhatestkit.h"
#include "memberwalk.h"
#include "support/lzhwriter.h"

namespace {

LzhExtHeader modeExt(uint16_t mode) { return {0x50, std::string{char(mode & 0xFF), char(mode >> 8)}}; }

// A stored member of one level with the given mode (none when 0); level 0
// carries it in LHa for Unix's area after the CRC.
std::string archiveWithMode(int level, uint16_t mode, const std::string& method = "-lh0-",
                            const std::string& name = "RUN.SH") {
    LzhMember m;
    m.level = level;
    m.method = method;
    m.name = name;
    m.osId = 'U';
    if (method != "-lhd-") m.data = "#!/bin/sh\n";
    if (level == 0 && mode) m.basePadding = 12;
    if (level > 0 && mode) m.extHeaders = {modeExt(mode)};
    std::string bytes = lzhArchive({m});
    if (level == 0 && mode) {
        std::string area = {'U', 0, 0x00, 0x3B, 0x3D, 0x4B, char(mode & 0xFF), char(mode >> 8), 1, 0, 1, 0};
        bytes.replace(24 + name.size(), area.size(), area);
        unsigned sum = 0;
        for (size_t i = 2; i < size_t(uint8_t(bytes[0])) + 2; ++i) sum += uint8_t(bytes[i]);
        bytes[1] = char(sum & 0xFF);
    }
    return bytes;
}

mode_t processUmask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

struct PermissionCase {
    int level;
    uint16_t stored;  // 0: no mode in the header
    mode_t landed;    // before the umask
};

const PermissionCase kPermissionCases[] = {
    {0, 0100750, 0750}, {1, 0100640, 0640}, {2, 0100755, 0755}, {3, 0100600, 0600},
    {2, 0106755, 0755},  // set-id bits are never given
    {2, 0101777, 0777},  // nor the sticky bit
    {1, 0, 0666},        {0, 0, 0666},
};

TEST(LhaUnixMode, PermissionsFromTheHeader) {
    const mode_t mask = processUmask();
    for (const PermissionCase& c : kPermissionCases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " mode " + std::to_string(c.stored));
        TempDir dir;
        ASSERT_TRUE(writeBytes(dir / "arc.lzh", archiveWithMode(c.level, c.stored)));
        LhaRun run = runLha({"x", dir / "arc.lzh", dir / "out/"});
        ASSERT_EQ(run.status, 0) << run.output;
        struct stat info;
        ASSERT_EQ(stat((dir / "out/RUN.SH").c_str(), &info), 0) << run.output;
        EXPECT_EQ(info.st_mode & 07777, c.landed & ~mask);
    }
}

struct LinkCase {
    const char* archive;  // in the corpus; null for the crafted link without a target
    const char* line;     // what LHA says of the link
    std::vector<std::string> landed;
};

const LinkCase kLinkCases[] = {
    {"lha_unix114i/h0_symlink.lzh", "Skipped  symlink: symbolic link to target not extracted\n", {}},
    {"lha_unix114i/h1_symlink2.lzh", "Skipped  symlink: symbolic link to path/to/target not extracted\n", {}},
    {"lha_unix114i/h2_symlink3.lzh", "Skipped  subdir\\symlink: symbolic link to /absolute/path not extracted\n", {}},
    {"regression/symlink2.lzh", "Skipped  etc: symbolic link to ../../etc not extracted\n", {"etc", "etc/passwd"}},
    {nullptr, "Skipped  LINK: symbolic link not extracted\n", {}},
};

TEST(LhaUnixMode, LinksAreSkippedByName) {
    std::string corpus = corpusDir();
    for (const LinkCase& c : kLinkCases) {
        SCOPED_TRACE(c.archive ? c.archive : "crafted");
        if (c.archive && corpus.empty()) continue;
        TempDir dir;
        std::string archive = c.archive ? corpus + "/" + c.archive : dir / "link.lzh";
        if (!c.archive) {
            ASSERT_TRUE(writeBytes(archive, archiveWithMode(2, 0120777, "-lhd-", "LINK")));
        }
        LhaRun run = runLha({"x", archive, dir / "out/"});
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
        EXPECT_EQ(entriesBelow(dir / "out"), c.landed) << run.output;
    }
}

// liblhasa's reading of one header, started where our walk found it.
LHAFileHeader* liblhasaHeader(FILE* file, const MemberHeader& member, LHAInputStream*& stream, LHAReader*& reader) {
    stream = nullptr;
    reader = nullptr;
    if (fseeko(file, off_t(member.position), SEEK_SET) != 0) return nullptr;
    stream = lha_input_stream_from_FILE(file);
    reader = stream ? lha_reader_new(stream) : nullptr;
    return reader ? lha_reader_next_file(reader) : nullptr;
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

TEST(LhaUnixMode, HeaderWalkAgreesWithLiblhasa) {
    std::string corpus = corpusDir();
    if (corpus.empty()) GTEST_SKIP() << "LZH_SHARED corpus absent";
    int compared = 0, links = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        std::string path = entry.path().string();
        ArchiveWalk walk;
        std::string error;
        if (openArchive(path.c_str(), walk, error) != 0) continue;
        FILE* file = fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        for (const MemberHeader& member : walkedMembers(walk)) {
            SCOPED_TRACE(path + " at " + std::to_string(member.position));
            LHAInputStream* stream;
            LHAReader* reader;
            LHAFileHeader* theirs = liblhasaHeader(file, member, stream, reader);
            if (theirs && !LHA_FILE_HAVE_EXTRA(theirs, LHA_FILE_OS9_PERMS)) {
                bool hasMode = LHA_FILE_HAVE_EXTRA(theirs, LHA_FILE_UNIX_PERMS);
                EXPECT_EQ(member.hasUnixMode, hasMode);
                if (hasMode) {
                    EXPECT_EQ(member.unixMode, theirs->unix_perms);
                }
                EXPECT_EQ(member.isSymlink, theirs->symlink_target != nullptr);
                if (theirs->symlink_target) {
                    EXPECT_EQ(member.linkTarget, withoutTrailingSlashes(theirs->symlink_target));
                    ++links;
                }
                ++compared;
            }
            if (reader) lha_reader_free(reader);
            if (stream) lha_input_stream_free(stream);
        }
        fclose(file);
    }
    EXPECT_GT(compared, 100);
    EXPECT_GE(links, 10);
}

}  // namespace

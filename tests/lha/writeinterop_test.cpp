// Every archive LHA writes reads back in every LZH reader on the machine:
// each tree through a, u, f and m, at each method and header level, with
// names in UTF-8, Shift-JIS and Latin-1, is tested clean and extracts the
// same files in lhasa, 7z, bsdtar, unar, jlha and LHA itself. Readers
// that are not installed are left out.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "lhatestkit.h"

namespace {

using Files = std::map<std::string, std::string>;  // relative path ('/') -> content

std::string text(size_t size, unsigned seed) {
    static const char* words[] = {"archive ", "member ", "header ", "level ", "\n", "0123 ", "lzh "};
    std::mt19937 next(seed);
    std::string out;
    while (out.size() < size) out += words[next() % 7];
    out.resize(size);
    return out;
}

std::string noise(size_t size, unsigned seed) {
    std::mt19937 next(seed);
    std::string out(size, '\0');
    for (char& c : out) c = char(next());
    return out;
}

// The sizes that cross the encoder's and the readers' buffers.
Files sizedFiles(bool large) {
    Files files = {
        {"empty.txt", ""},
        {"one.txt", "1"},
        {"deep/er/still/below.txt", text(65535, 1)},
        {"deep/64k.txt", text(65536, 2)},
        {"deep/64k1.txt", text(65537, 3)},
        {"noise.bin", noise(70000, 4)},
    };
    if (large) {
        files["large/text.txt"] = text(size_t(3) << 20, 5);
        files["large/noise.bin"] = noise(size_t(1) << 20, 6);
    }
    return files;
}

// Names as the file system has them (UTF-8), chosen so that each encoding
// holds them all; Shift-JIS's include 表 and ソ, whose second byte is '\'.
Files namedFiles(const std::string& names) {
    if (names == "sjis")
        return {{"\xE6\x97\xA5\xE6\x9C\xAC/\xE8\xA1\xA8.txt", text(3000, 7)},
                {"\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88.txt", text(100, 8)}};
    if (names == "latin1")
        return {{"M\xC3\xBCller.txt", text(3000, 5)}, {"fa\xC3\xA7" "ade/\xC3\xB8.txt", text(100, 10)}};
    return {{"na\xC3\xAFve.txt", text(3000, 11)}, {"\xE6\x97\xA5\xE6\x9C\xAC/\xE8\xAA\x9E.txt", text(100, 12)}};
}

void writeTree(const std::string& root, const Files& files) {
    for (const auto& [path, content] : files) {
        for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
            mkdir((root + "/" + path.substr(0, slash)).c_str(), 0755);
        writeFile(root + "/" + path, content);
    }
}

// Contents as their length and CRC, so that a failure says which file.
std::string digest(const std::string& content) {
    return std::to_string(content.size()) + ":" + std::to_string(crc16Of(content));
}

Files digests(const Files& files) {
    Files out;
    for (const auto& [path, content] : files) out[path] = digest(content);
    return out;
}

std::vector<std::string> contentsOf(const Files& files) {
    std::vector<std::string> out;
    for (const auto& entry : files) out.push_back(entry.second);
    std::sort(out.begin(), out.end());
    return out;
}

// Each file's digest by its path.
Files readTree(const std::string& root) {
    Files files;
    for (const std::string& path : filesBelow(root)) files[path] = digest(readFile(root + "/" + path));
    return files;
}

// How a reader names the files it extracts: as stored, in UTF-8 when it is
// told the names' encoding, only when they are UTF-8 already (lhasa writes
// the stored bytes, 7z cannot be told), or in its own way (jlha).
enum class Names { Told, WhenUtf8, Own };

struct Reader {
    const char* name;
    const char* program;
    // Shell lines run in the extraction directory, ARC standing for the
    // archive and CHARSET for the names' encoding, which the format does not
    // record: a reader that cannot tell it is told.
    const char* test;
    const char* extract;
    Names names;
};

const Reader kReaders[] = {
    {"lhasa", "lhasa", "lhasa t \"$ARC\"", "lhasa xq \"$ARC\"", Names::WhenUtf8},
    {"7z", "7z", "7z t \"$ARC\"", "7z x -y \"$ARC\" >/dev/null", Names::WhenUtf8},
    {"bsdtar", "bsdtar", "bsdtar --options hdrcharset=$CHARSET -tf \"$ARC\" >/dev/null",
     "bsdtar --options hdrcharset=$CHARSET -xf \"$ARC\"", Names::Told},
    {"unar", "unar", "lsar -t \"$ARC\"", "unar -q -f -D -e $CHARSET \"$ARC\"", Names::Told},
    {"jlha", "jlha", "jlha t \"$ARC\"", "jlha xq \"$ARC\"", Names::Own},
};

void checkReaders(const std::string& arc, const Files& expected, const std::string& names,
                  const std::vector<std::string>& emptyDirs) {
    for (const Reader& r : kReaders) {
        if (!haveProgram(r.program)) continue;
        SCOPED_TRACE(r.name);
        TempDir out;
        const char* charset = names == "sjis" ? "CP932" : names == "latin1" ? "ISO-8859-1" : "UTF-8";
        const std::string prefix = "cd '" + out.path + "' && ARC='" + arc + "' && CHARSET=" + charset + " && ";
        LhaRun test = runProgram({"sh", "-c", prefix + r.test});
        LhaRun x = runProgram({"sh", "-c", prefix + r.extract});
        Files got = readTree(out.path);
        Files want = digests(expected);
        EXPECT_EQ(test.status, 0) << test.output;
        EXPECT_EQ(x.status, 0) << x.output;
        if (r.names == Names::Told || (r.names == Names::WhenUtf8 && names == "utf8"))
            EXPECT_EQ(got, want) << x.output;
        else EXPECT_EQ(contentsOf(got), contentsOf(want)) << x.output;
        for (const std::string& dir : emptyDirs) {
            struct stat info;
            EXPECT_TRUE(stat((out.path + "/" + dir).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) << dir;
        }
    }
}

void checkOurs(const std::string& arc, const Files& expected, const std::string& names,
               const std::vector<std::string>& emptyDirs) {
    SCOPED_TRACE("LHA");
    TempDir out;
    const std::string namesSwitch = "--names=" + names;
    LhaRun test = runLha({"t", namesSwitch, arc});
    EXPECT_EQ(test.status, 0) << test.output;
    LhaRun x = runLha({"x", "/m", namesSwitch, arc, out.path + "/"});
    EXPECT_EQ(x.status, 0) << x.output;
    EXPECT_EQ(readTree(out.path), digests(expected)) << x.output;
    for (const std::string& dir : emptyDirs) {
        struct stat info;
        EXPECT_TRUE(stat((out.path + "/" + dir).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) << dir;
    }
}

struct Row {
    const char* method;
    const char* level;
    const char* names;
    bool large;
};

const Row kRows[] = {
    {"/o5", "/h2", "utf8", true},  {"/o6", "/h2", "utf8", true},    {"/o7", "/h2", "utf8", true},
    {"/o0", "/h2", "utf8", true},  {"/o5", "/h1", "utf8", false},   {"/o7", "/h0", "utf8", false},
    {"/o5", "/h1", "sjis", false}, {"/o6", "/h2", "sjis", false},   {"/o5", "/h2", "latin1", false},
    {"/o7", "/h1", "latin1", false},
};

// Half the tree with a, the rest with u, one file made newer for f, and
// one more moved in with m: the result is the whole tree.
TEST(LhaWriteInterop, EveryReaderAgrees) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.method) + " " + row.level + " " + row.names);
        TempDir work;
        const std::string tree = work / "tree";
        mkdir(tree.c_str(), 0755);
        Files files = sizedFiles(row.large);
        for (auto& entry : namedFiles(row.names)) files.insert(entry);
        writeTree(tree, files);
        mkdir((tree + "/hollow").c_str(), 0755);
        mkdir((tree + "/deep/er/vacant").c_str(), 0755);
        const std::vector<std::string> emptyDirs{"hollow", "deep/er/vacant"};
        const std::string arc = work / "w.lzh";
        const std::string base = tree + "/";
        const std::string namesSwitch = std::string("--names=") + row.names;
        auto lha = [&](const std::string& verb, std::vector<std::string> more) {
            std::vector<std::string> args{verb, row.method, row.level, namesSwitch, arc, base};
            args.insert(args.end(), more.begin(), more.end());
            LhaRun run = runLha(args);
            EXPECT_EQ(run.status, 0) << verb << "\n" << run.output;
        };
        lha("a", {"deep", "one.txt"});
        // The mover's file is not in the tree until m takes it in and away.
        lha("u", {"."});
        writeFile(tree + "/one.txt", "ONE");
        struct timespec later[2] = {{2000000000, 0}, {2000000000, 0}};
        utimensat(AT_FDCWD, (tree + "/one.txt").c_str(), later, 0);
        files["one.txt"] = "ONE";
        lha("f", {"one.txt", "empty.txt"});
        writeFile(work / "moved.txt", "moved in");
        {
            std::vector<std::string> args{"m", row.method, row.level, namesSwitch, arc, work.path + "/", "moved.txt"};
            LhaRun run = runLha(args);
            EXPECT_EQ(run.status, 0) << run.output;
            EXPECT_FALSE(exists(work / "moved.txt"));
        }
        files["moved.txt"] = "moved in";
        checkOurs(arc, files, row.names, emptyDirs);
        checkReaders(arc, files, row.names, emptyDirs);
    }
}

// How a packed stream ends: unar reads ahead of every code and fails a
// stream whose last code starts near its end (LHa for UNIX's own output
// included), 7-Zip fails a stream with a byte past the last code, and
// libarchive fails a last block of one command whose codes take no bits.
// Each of these texts has ended one of those ways in some version of our
// -lh5-; each must read in all three.
TEST(LhaWriteInterop, StreamsEndAsUnarSevenZipAndLibarchiveRead) {
    for (const auto& [size, seed] : {std::pair<size_t, unsigned>{3000, 9}, {1000, 16}, {3000, 19}, {65535, 1},
                                     {100, 11}, {1000, 3}}) {
        SCOPED_TRACE(std::to_string(size) + " bytes, seed " + std::to_string(seed));
        TempDir work;
        writeFile(work / "m.txt", text(size, seed));
        const std::string arc = work / "m.lzh";
        ASSERT_EQ(runLha({"a", arc, work.path + "/", "m.txt"}).status, 0);
        if (haveProgram("unar")) {
            LhaRun x = runProgram({"sh", "-c", "cd '" + work.path + "' && mkdir u && unar -q -f -D -o u m.lzh"});
            EXPECT_EQ(x.status, 0) << x.output;
            EXPECT_TRUE(readFile(work / "u/m.txt") == text(size, seed));
        }
        if (haveProgram("7z")) {
            LhaRun t = runProgram({"7z", "t", arc});
            EXPECT_EQ(t.status, 0) << t.output;
        }
        if (haveProgram("bsdtar")) {
            LhaRun x = runProgram({"sh", "-c", "cd '" + work.path + "' && mkdir b && bsdtar -xf m.lzh -C b"});
            EXPECT_EQ(x.status, 0) << x.output;
            EXPECT_TRUE(readFile(work / "b/m.txt") == text(size, seed));
        }
    }
}

}  // namespace

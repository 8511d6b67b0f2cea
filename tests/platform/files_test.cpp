#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/host.h"
#include "support/sanitizer.h"

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeWorkDir();
        ASSERT_FALSE(dir.empty());
        before = currentDir();
        ASSERT_TRUE(changeDir(dir.c_str()));
    }
    void TearDown() override {
        changeDir(before.c_str());
        removeTree(dir);
        useRealHost();
    }
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    std::string dir, before;
};

TEST_F(FilesTest, WorkDirectoryIsPrivate) {
    struct stat st;
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The program changes into its work directory and names its files by the
// directory's path, so the path is absolute whatever TMPDIR says.
TEST_F(FilesTest, WorkDirectoryPathIsAbsoluteUnderARelativeTmpdir) {
    const char* saved = std::getenv("TMPDIR");
    const std::string before = saved ? saved : "";
    mkdir("scratch", 0700);
    const std::string here = currentDir();
    setenv("TMPDIR", "scratch", 1);
    const std::string work = makeWorkDir();
    if (saved)
        setenv("TMPDIR", before.c_str(), 1);
    else
        unsetenv("TMPDIR");
    ASSERT_FALSE(work.empty());
    EXPECT_EQ(work.rfind(here + "/scratch/lzhbrowse.", 0), 0u) << work;
    ASSERT_TRUE(changeDir(work.c_str()));
    struct stat st;
    EXPECT_EQ(stat(work.c_str(), &st), 0);  // found from inside it too
    removeTree(work);
    EXPECT_NE(stat(work.c_str(), &st), 0);
}

TEST_F(FilesTest, CreatedFilesArePrivateAndTruncateWhatWasThere) {
    write("list", "an older and longer content");
    const int handle = createFile("list");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(writeBytes(handle, "abc", 3), 3);
    closeFile(handle);
    struct stat st;
    ASSERT_EQ(stat("list", &st), 0);
    EXPECT_EQ(st.st_size, 3);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FilesTest, CreateRefusesToWriteThroughASymbolicLink) {
    write(dir + "/victim", "keep me");
    ASSERT_EQ(symlink((dir + "/victim").c_str(), "link"), 0);
    EXPECT_LT(createFile("link"), 0);
    std::ifstream in(dir + "/victim");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "keep me");
}

TEST_F(FilesTest, ReadSeekAndLength) {
    write("data", "0123456789");
    const int handle = openRead("data");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(fileLength(handle), 10);
    char buffer[8] = {};
    EXPECT_TRUE(seekTo(handle, 6));
    EXPECT_EQ(readBytes(handle, buffer, 8), 4);  // a short read at the end is normal
    EXPECT_EQ(std::string(buffer, 4), "6789");
    closeFile(handle);
    EXPECT_LT(openRead("missing"), 0);
}

TEST_F(FilesTest, FindFileSeesRegularFilesOnly) {
    write("FILE.TXT", "x");
    mkdir("DIR", 0700);
    ASSERT_EQ(symlink("FILE.TXT", "LINK.TXT"), 0);
    EXPECT_TRUE(findFile("FILE.TXT"));
    EXPECT_FALSE(findFile("DIR"));
    EXPECT_FALSE(findFile("LINK.TXT"));
    EXPECT_FALSE(findFile("NONE.TXT"));
}

TEST_F(FilesTest, DeleteOfAnAbsentFileIsNoErrorAndRenameMoves) {
    EXPECT_TRUE(deleteFile("absent"));
    write("a", "x");
    EXPECT_TRUE(renameFile("a", "b"));
    EXPECT_FALSE(findFile("a"));
    EXPECT_TRUE(findFile("b"));
}

TEST_F(FilesTest, RemoveTreeDoesNotFollowLinksOutOfTheTree) {
    const std::string outside = makeWorkDir();
    write(outside + "/precious", "x");
    const std::string tree = dir + "/tree";
    mkdir(tree.c_str(), 0700);
    ASSERT_EQ(symlink(outside.c_str(), (tree + "/into-outside").c_str()), 0);
    write(tree + "/own", "y");
    removeTree(tree);
    struct stat st;
    EXPECT_NE(lstat(tree.c_str(), &st), 0);
    EXPECT_EQ(stat((outside + "/precious").c_str(), &st), 0);
    removeTree(outside);
}

// The handlers of ending signals remove the work directory, maybe while
// malloc was interrupted: the removal must not need memory. Shown in a child
// that has used up every byte it may have.
TEST_F(FilesTest, RemoveTreeNeedsNoMemory) {
    if (kSanitized) GTEST_SKIP() << "the sanitizer's allocator does not run out under an address-space limit";
    const std::string tree = dir + "/tree";
    mkdir(tree.c_str(), 0700);
    mkdir((tree + "/sub").c_str(), 0700);
    for (const char* name : {"/a", "/b", "/sub/c"}) write(tree + name, "x");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit;
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = 0;  // no mapping can grow, so malloc has only what it holds
        setrlimit(RLIMIT_AS, &limit);
        while (std::malloc(16)) {
        }
        removeTree(tree);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    struct stat st;
    EXPECT_NE(lstat(tree.c_str(), &st), 0);
}

uint64_t fakeMs;

TEST_F(FilesTest, ClockTicksEighteenPointTwoASecond) {
    host.monotonicMs = [] { return fakeMs; };
    fakeMs = 0;
    const uint32_t start = clockTicks();
    fakeMs = 10000;
    EXPECT_EQ(clockTicks() - start, 182u);
    fakeMs = 1000;
    EXPECT_EQ(clockTicks() - start, 18u);
}

TEST_F(FilesTest, ProgramDirectoryIsWhereTheTestRunsFrom) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    std::string path(self, static_cast<size_t>(n));
    EXPECT_EQ(programDir("ignored"), path.substr(0, path.rfind('/')));
}

}  // namespace

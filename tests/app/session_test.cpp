#include "app/session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/host.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// A scratch directory of the test's own, TMPDIR for the work directories
// the sessions make.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        start_ = currentDir();
        if (const char* tmp = std::getenv("TMPDIR")) savedTmp_ = tmp;
        hadTmp_ = std::getenv("TMPDIR") != nullptr;
        scratch_ = makeWorkDir();
        ASSERT_FALSE(scratch_.empty());
        ::setenv("TMPDIR", scratch_.c_str(), 1);
    }
    void TearDown() override {
        changeDir(start_.c_str());
        if (hadTmp_)
            ::setenv("TMPDIR", savedTmp_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        removeTree(scratch_);
    }
    std::string start_, scratch_, savedTmp_;
    bool hadTmp_ = false;
};

TEST_F(SessionTest, ItsEndRemovesTheWorkDirectoryAndTheCopiesInIt) {
    std::string work;
    {
        Session session;
        session.run.paths.startDir = start_;  // as start-up leaves it
        ASSERT_TRUE(session.makeWorkDir());
        work = session.run.paths.homeDir;
        EXPECT_EQ(work.rfind(scratch_ + "/lzhbrowse.", 0), 0u) << work;
        session.open(scratch_ + "/X.LZH", "X.LZH");
        // What a run leaves there: an archive's copy, a directory of DOSBox's.
        ASSERT_TRUE(makeDir((work + "/qz$tmp").c_str()));
        const std::string copies = work + "/qz\xff" "nst";
        ASSERT_TRUE(makeDir(copies.c_str()));
        const int copy = createFile((copies + "/2").c_str());
        ASSERT_GE(copy, 0);
        closeFile(copy);
        changeDir(work.c_str());
    }
    EXPECT_FALSE(exists(work));
    EXPECT_EQ(currentDir(), start_);
}

// What an ending signal's handler calls reaches the work directory the
// session made, and nothing once the session has ended.
TEST_F(SessionTest, TheSignalsCleanupRemovesTheWorkDirectoryWhileTheSessionHasOne) {
    std::string work;
    {
        Session session;
        session.run.paths.startDir = start_;
        ASSERT_TRUE(session.makeWorkDir());
        work = session.run.paths.homeDir;
        removeWorkDir();
        EXPECT_FALSE(exists(work));
        ASSERT_TRUE(makeDir(work.c_str()));  // as if made again, for the session's end
    }
    EXPECT_FALSE(exists(work));
    ASSERT_TRUE(makeDir(work.c_str()));
    removeWorkDir();
    EXPECT_TRUE(exists(work));
    removeTree(work);
}

// A session removes only the work directory it made itself.
TEST_F(SessionTest, WhatItDidNotMakeStays) {
    {
        Session session;
        session.run.paths.homeDir = scratch_;
    }
    EXPECT_TRUE(exists(scratch_));
}

}  // namespace

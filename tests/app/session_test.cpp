#include "app/session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "operations/runpaths.h"
#include "platform/host.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// A scratch directory of the test's own, TMPDIR for the work directories
// the sessions make, the run's paths as start-up leaves them.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        start_ = currentDir();
        if (const char* tmp = std::getenv("TMPDIR")) savedTmp_ = tmp;
        hadTmp_ = std::getenv("TMPDIR") != nullptr;
        scratch_ = makeWorkDir();
        ASSERT_FALSE(scratch_.empty());
        ::setenv("TMPDIR", scratch_.c_str(), 1);
        runPaths = RunPaths{};
        runPaths.startDir = start_;
    }
    void TearDown() override {
        changeDir(start_.c_str());
        if (hadTmp_)
            ::setenv("TMPDIR", savedTmp_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        removeTree(scratch_);
        runPaths = RunPaths{};
    }
    std::string start_, scratch_, savedTmp_;
    bool hadTmp_ = false;
};

TEST_F(SessionTest, ItsEndRemovesTheWorkDirectoryAndTheCopiesInIt) {
    std::string work;
    {
        Session session;
        ASSERT_TRUE(session.makeWorkDir());
        work = runPaths.homeDir;
        EXPECT_EQ(work.rfind(scratch_ + "/lzhbrowse.", 0), 0u) << work;
        session.open(scratch_ + "/X.LZH", "X.LZH");
        // What a run leaves there: an archive's copy, a directory of DOSBox's.
        ASSERT_TRUE(makeDir((work + "/qz$tmp").c_str()));
        const int copy = createFile((work + "/qz$nst2").c_str());
        ASSERT_GE(copy, 0);
        closeFile(copy);
        changeDir(work.c_str());
    }
    EXPECT_FALSE(exists(work));
    EXPECT_EQ(currentDir(), start_);
}

// A session removes only the work directory it made itself.
TEST_F(SessionTest, WhatItDidNotMakeStays) {
    runPaths.homeDir = scratch_;
    { Session session; }
    EXPECT_TRUE(exists(scratch_));
}

}  // namespace

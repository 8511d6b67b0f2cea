#include "app/session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/startup.h"
#include "operations/archiver.h"
#include "operations/viewrun.h"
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
        ASSERT_TRUE(makeDir(ownFilePath(session.run.paths, kDosTempName).c_str()));
        const std::string copies = work + "/qz\\\u00B7nst";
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

// A signal that ends the run at once after the work directory is made, before
// the screen is taken over, finds it to remove. In a child of the test,
// which the signal ends.
TEST_F(SessionTest, ASignalAsSoonAsTheWorkDirectoryIsMadeRemovesIt) {
    int pathPipe[2];
    ASSERT_EQ(::pipe(pathPipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pathPipe[0]);
        Session session;
        session.run.paths.startDir = start_;
        if (!session.makeWorkDir()) ::_exit(2);
        const std::string& work = session.run.paths.homeDir;
        if (::write(pathPipe[1], work.data(), work.size()) != ssize_t(work.size())) ::_exit(3);
        ::close(pathPipe[1]);
        ::raise(SIGTERM);
        ::_exit(4);
    }
    ::close(pathPipe[1]);
    std::string work;
    char buffer[256];
    for (ssize_t n; (n = ::read(pathPipe[0], buffer, sizeof buffer)) > 0;) work.append(buffer, size_t(n));
    ::close(pathPipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    ASSERT_EQ(work.rfind(scratch_ + "/lzhbrowse.", 0), 0u) << work;
    EXPECT_FALSE(exists(work));
    removeTree(work);
}

// An exception that nothing on the way catches ends the run as memory
// running out does: the session's end has removed the work directory, and
// standard error says what it was.
TEST_F(SessionTest, AnExceptionEndsTheRunWithoutTheWorkDirectory) {
    std::string work;
    testing::internal::CaptureStderr();
    const int status = endingCleanly([&]() -> int {
        Session session;
        session.run.paths.startDir = start_;
        if (!session.makeWorkDir()) return 0;
        work = session.run.paths.homeDir;
        throw std::length_error("basic_string::_M_create");
    });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    ASSERT_FALSE(work.empty());
    EXPECT_FALSE(exists(work));
    EXPECT_EQ(currentDir(), start_);
    EXPECT_EQ(said, "lzhbrowse: stopped by an error: basic_string::_M_create\n");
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

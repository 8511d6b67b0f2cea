// x, e and t with members decoded on several threads: the same files, lines,
// questions and statuses as one member at a time, and nothing left behind.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "lhastate.h"
#include "lhatestkit.h"
#include "support/lzhwriter.h"

namespace {

using Paths = std::vector<std::string>;

unsigned threadsForRun;
bool namedForRun = false;
OverwriteAnswer (*answerForRun)(const OverwriteQuestion&) = nullptr;

LhaRun runWithThreads(unsigned threads, const std::vector<std::string>& args) {
    threadsForRun = threads;
    return runLha(args, [] {
        lha.decodeThreads = threadsForRun;
        if (namedForRun) lha.hooks.openAt = noUnnamedFiles;
        if (answerForRun) lha.hooks.askOverwrite = answerForRun;
    });
}

// Every entry below `root` with its kind and permissions, and a file's
// time, size and CRC; the bytes themselves are compared apart.
std::vector<std::string> treeOf(const std::string& root) {
    std::vector<std::string> out;
    for (const std::string& entry : entriesBelow(root)) {
        struct stat info;
        std::string path = root + "/" + entry;
        if (lstat(path.c_str(), &info) != 0) continue;
        std::string line = entry + " mode " + std::to_string(info.st_mode);
        if (S_ISREG(info.st_mode)) {
            std::string bytes = readFile(path);
            line += " time " + std::to_string(info.st_mtime) + " size " + std::to_string(bytes.size()) + " crc " +
                    std::to_string(crc16Of(bytes));
        }
        out.push_back(line);
    }
    return out;
}

// The output with the target directory's path, which the summary names,
// as TARGET.
std::string withoutTarget(std::string output, const std::string& target) {
    for (size_t at; (at = output.find(target)) != std::string::npos;) output.replace(at, target.size(), "TARGET");
    return output;
}

// The archive of `count` stored members in a few directories, of sizes
// from nothing to a few blocks of the decoder, each its own bytes.
std::string storedMix(int count, std::vector<LzhMemberLayout>* layout = nullptr) {
    std::vector<LzhMember> members;
    for (int i = 0; i < count; ++i) {
        LzhMember m;
        char name[16];
        std::snprintf(name, sizeof name, "M%04d.BIN", i);
        m.name = name;
        m.dir = i % 3 == 0 ? "" : i % 3 == 1 ? "ONE" : "TWO/DEEP";
        m.data.assign(size_t(i) * 7919 % 200000, char('a' + i % 26));
        m.unixTime = 700000000 + unsigned(i);
        members.push_back(std::move(m));
    }
    return lzhArchive(members, {}, layout);
}

// The same path twice, the second time with other bytes, and a directory
// entry where a member of the same name came just before.
std::string repeatedPaths() {
    std::vector<LzhMember> members(5);
    members[0].name = "SAME.TXT";
    members[0].data = "first";
    members[1].name = "OTHER.TXT";
    members[1].data = std::string(100000, 'o');
    members[2].name = "SAME.TXT";
    members[2].data = "second";
    members[3].name = "PLACE";
    members[3].data = "a file";
    members[4].method = "-lhd-";
    members[4].name = "";
    members[4].dir = "PLACE";
    return lzhArchive(members);
}

TEST(LhaParallel, SameResultAsOneMemberAtATime) {
    TempDir made;
    ASSERT_TRUE(writeBytes(made / "mix.lzh", storedMix(60)));
    ASSERT_TRUE(writeBytes(made / "repeated.lzh", repeatedPaths()));
    std::vector<std::string> archives = {made / "mix.lzh", made / "repeated.lzh"};
    if (std::string corpus = corpusDir(); !corpus.empty())
        for (const std::string& f : filesBelow(corpus))
            if (f.size() > 4 && (f.substr(f.size() - 4) == ".lzh" || f.substr(f.size() - 4) == ".LZH"))
                archives.push_back(corpus + "/" + f);
    for (const std::string& archive : archives) {
        for (const char* verb : {"x", "e", "t"}) {
            SCOPED_TRACE(archive + " " + verb);
            TempDir serial;
            LhaRun one = runWithThreads(0, {verb, archive, serial.path + "/"});
            // Without unnamed files the members wait for each other, and
            // come out the same.
            for (bool named : {false, true}) {
                SCOPED_TRACE(named ? "named work files" : "unnamed work files");
                TempDir parallel;
                namedForRun = named;
                LhaRun many = runWithThreads(4, {verb, archive, parallel.path + "/"});
                namedForRun = false;
                EXPECT_EQ(many.status, one.status);
                EXPECT_EQ(withoutTarget(many.output, parallel.path), withoutTarget(one.output, serial.path));
                EXPECT_EQ(treeOf(parallel.path), treeOf(serial.path));
                for (const std::string& f : filesBelow(serial.path))
                    EXPECT_TRUE(readFile(parallel / f) == readFile(serial / f)) << f;
            }
        }
    }
}

std::vector<std::string> asked;
OverwriteAnswer answerYesThenNo(const OverwriteQuestion& question) {
    asked.push_back(question.member);
    return asked.size() % 2 ? OverwriteAnswer::Yes : OverwriteAnswer::No;
}

// The questions come in archive order, each after the lines of the members
// before it, the same with threads as without.
TEST(LhaParallel, OverwriteQuestionsInArchiveOrder) {
    TempDir made;
    ASSERT_TRUE(writeBytes(made / "mix.lzh", storedMix(30)));
    std::vector<std::string> questions[2];
    std::string outputs[2];
    for (unsigned threads : {0u, 4u}) {
        TempDir out;
        for (const char* existing : {"M0003.BIN", "ONE/M0010.BIN", "TWO/DEEP/M0020.BIN", "M0027.BIN"}) {
            mkdir((out / "ONE").c_str(), 0777);
            mkdir((out / "TWO").c_str(), 0777);
            mkdir((out / "TWO/DEEP").c_str(), 0777);
            writeFile(out / existing, "mine");
        }
        asked.clear();
        answerForRun = answerYesThenNo;
        LhaRun run = runWithThreads(threads, {"x", made / "mix.lzh", out.path + "/"});
        answerForRun = nullptr;
        questions[threads ? 1 : 0] = asked;
        outputs[threads ? 1 : 0] = withoutTarget(run.output, out.path);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_EQ(readFile(out / "ONE/M0010.BIN"), "mine");
        EXPECT_NE(readFile(out / "M0003.BIN"), "mine");
    }
    EXPECT_EQ(questions[1], (std::vector<std::string>{"M0003.BIN", "ONE\\M0010.BIN", "TWO\\DEEP\\M0020.BIN",
                                                      "M0027.BIN"}));
    EXPECT_EQ(questions[1], questions[0]);
    EXPECT_EQ(outputs[1], outputs[0]);
}

TEST(LhaParallel, DamagedMemberInTheMiddleIsTheOnlyOneMissing) {
    TempDir made;
    std::vector<LzhMemberLayout> layout;
    std::string bytes = storedMix(21, &layout);
    bytes[layout[10].dataStart + 5] ^= 0x55;
    ASSERT_TRUE(writeBytes(made / "bad.lzh", bytes));
    for (const char* verb : {"e", "t"}) {
        SCOPED_TRACE(verb);
        TempDir out;
        LhaRun run = runWithThreads(4, {verb, made / "bad.lzh", out.path + "/"});
        EXPECT_EQ(run.status, 1) << run.output;
        Paths lines;
        for (size_t at = 0, end; (end = run.output.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(run.output.substr(at, end - at));
        ASSERT_GE(lines.size(), 21u) << run.output;
        EXPECT_EQ(lines[10], "Failed   ONE\\M0010.BIN: CRC error" + std::string(*verb == 'e' ? ", nothing written" : ""));
        for (int i = 0; i < 21; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "M%04d.BIN", i);
            if (i != 10) {
                EXPECT_NE(lines[size_t(i)].find(name), std::string::npos) << lines[size_t(i)];
            }
            if (*verb == 'e') {
                EXPECT_EQ(exists(out / name), i != 10) << name;
            }
        }
        if (*verb == 'e') {
            EXPECT_EQ(filesBelow(out.path).size(), 20u);
        }
    }
}

// Whether `pid` has a file open below `dir`: a work file, named or not.
bool writesBelow(pid_t pid, const std::string& dir) {
    std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* listing = opendir(fds.c_str());
    if (!listing) return false;
    bool found = false;
    while (const dirent* e = readdir(listing)) {
        char target[4096];
        ssize_t n = readlink((fds + "/" + e->d_name).c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, size_t(n)).rfind(dir + "/", 0) == 0) found = true;
    }
    closedir(listing);
    return found;
}

void endAfterAMinute() { alarm(60); }

// SIGINT while several members are being written: the program ends by it,
// and every file below the target is a whole member under its own name.
TEST(LhaParallel, InterruptLeavesOnlyWholeFiles) {
    if (sysconf(_SC_NPROCESSORS_ONLN) < 2) GTEST_SKIP() << "one core: members are decoded one at a time";
    TempDir made;
    std::vector<LzhMember> members(24);
    for (size_t i = 0; i < members.size(); ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "M%04d.BIN", int(i));
        members[i].name = name;
        members[i].data.assign(size_t(2) << 20, char('a' + i % 26));
    }
    ASSERT_TRUE(writeBytes(made / "big.lzh", lzhArchive(members)));
    int whileWriting = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        SCOPED_TRACE(attempt);
        TempDir out;
        pid_t pid = startLhaProgram({"x", made / "big.lzh", out.path + "/"}, endAfterAMinute);
        ASSERT_GT(pid, 0);
        int status = 0;
        for (;;) {
            if (waitpid(pid, &status, WNOHANG) == pid) break;
            if (writesBelow(pid, out.path)) {
                usleep(useconds_t(attempt * 2000));
                kill(pid, SIGINT);
                waitpid(pid, &status, 0);
                ++whileWriting;
                break;
            }
            usleep(100);
        }
        for (const std::string& f : entriesBelow(out.path)) {
            ASSERT_EQ(f.size(), 9u) << f;
            EXPECT_EQ(readFile(out / f), members[std::stoul(f.substr(1, 4))].data) << f;
        }
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), SIGINT);
        }
    }
    EXPECT_GT(whileWriting, 0);
}

}  // namespace

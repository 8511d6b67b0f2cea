// What LHA takes as the archive: a regular file only. A FIFO, a device or a
// directory is refused at once, never waited on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lhatestkit.h"

namespace {

// Should LHA wait on the FIFO after all, the run ends here, not the test.
void endAfterAMinute() { alarm(60); }

TEST(LhaArchiveOpen, NoRegularFileIsRefusedWithoutWaiting) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
    struct Case {
        std::string archive;
        const char* said;
    };
    const Case archives[] = {
        {dir / "fifo", "not a regular file"},
        {"/dev/null", "not a regular file"},
        {dir / "folder", "a directory"},
    };
    const std::vector<std::string> commands[] = {{"l"}, {"v"}, {"x"}, {"e"}, {"d"}};
    for (const Case& c : archives) {
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(command[0] + " " + c.archive);
            std::vector<std::string> args = command;
            args.push_back(c.archive);
            if (command[0] == "x" || command[0] == "e") args.push_back(dir / "out/");
            if (command[0] == "d") args.push_back("A.TXT");
            LhaRun run = runLhaProgram(args, endAfterAMinute);
            EXPECT_EQ(run.status, 1) << run.output;
            EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        }
    }
    EXPECT_EQ(entriesBelow(dir.path), (std::vector<std::string>{"fifo", "folder"}));
}

}  // namespace

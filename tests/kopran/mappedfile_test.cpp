#include "viewerfixture.h"
#include "support/sanitizer.h"

#include <unistd.h>

#include <csignal>

namespace {

std::string manyLines() {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

// A file truncated in place while it is shown: what went away reads as NUL
// bytes (blank cells), and the viewer goes on.
TEST_F(ViewerTest, AFileThatShrinksWhileShownDoesNotEndTheViewer) {
    const std::string path = writeFile("log.txt", manyLines());
    open(path);
    ASSERT_EQ(textRow(2), "line 0");
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    press(Key::End);
    press(Key::Home);
    EXPECT_EQ(textRow(2), "");
    scriptText("line\r ");
    press('/');  // reads the whole mapping
    EXPECT_EQ(textRow(2), "");
}

// Any other bus error still ends the program, with the mapping guarded.
TEST_F(ViewerTest, ABusErrorOutsideTheFileStillEndsTheProgram) {
    open(writeFile("plain.txt", manyLines()));
    // Under AddressSanitizer its handler, the one before the guard's, reports
    // the signal and exits.
    if (kSanitized)
        EXPECT_DEATH(std::raise(SIGBUS), "BUS");
    else
        EXPECT_EXIT(std::raise(SIGBUS), ::testing::KilledBySignal(SIGBUS), "");
}

}  // namespace

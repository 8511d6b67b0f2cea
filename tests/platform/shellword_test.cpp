#include "platform/shellword.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellWord, PlainWordsStayAndOthersAreSingleQuoted) {
    struct Case {
        const char* word;
        const char* shown;
    } cases[] = {
        {"SAMPLE.LZH", "SAMPLE.LZH"},
        {"/home/u/dir-1/a_b+c,d:e@f%g.lzh", "/home/u/dir-1/a_b+c,d:e@f%g.lzh"},
        {"", "''"},
        {"my archive.lzh", "'my archive.lzh'"},
        {"it's.lzh", "'it'\\''s.lzh'"},
        {"$HOME/*.lzh", "'$HOME/*.lzh'"},
        {"a\"b`c\\d!e;f&g|h(i)j<k>l", "'a\"b`c\\d!e;f&g|h(i)j<k>l'"},
        {"~user", "'~user'"},  // a tilde at the start names a home
        {"x=1", "'x=1'"},      // first on a line, an assignment
        {"line\nbreak", "'line\nbreak'"},
        {"\xE6\x97\xA5.lzh", "'\xE6\x97\xA5.lzh'"},
    };
    for (const Case& c : cases) EXPECT_EQ(shellWord(c.word), c.shown) << c.word;
}

}  // namespace

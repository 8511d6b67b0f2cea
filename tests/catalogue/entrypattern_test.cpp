// Marking by pattern and the list's filter match a name as the screen
// shows it: a name written decomposed by its composed characters.
#include "catalogue/entrypattern.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/entries.h"
#include "catalogue/memberpattern.h"

namespace {

TEST(EntryPattern, DecomposedNamesMatchByTheirComposedCharacters) {
    const struct {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"cafe\u0301.txt", "caf?.txt", true},  // the accented letter is one character
        {"cafe\u0301.txt", "caf??.txt", false},
        {"cafe\u0301.txt", "caf\u00E9.*", true},
        {"cafe\u0301.txt", "cafe.*", false},
        {"\u30AB\u3099\u30A4\u30C8\u3099.txt", "\u30AC*", true},
        {"\u30AB\u3099\u30A4\u30C8\u3099.txt", "\u30AB*", false},
        {"\u30AB\u3099\u30A4\u30C8\u3099.txt", "???.txt", true},
        {"x\u0301y", "x?y", true},  // a mark with no composite is a character of its own
    };
    for (const auto& c : cases) {
        ArchiveEntry entry{};
        entry.name = c.name;
        entry.dirPath = "";
        EXPECT_EQ(entryMatches(entry, normalizePattern(c.pattern), TextEncoding::Utf8), c.matches)
            << c.name << " " << c.pattern;
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "kopran/lines.h"

namespace {

const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(CountNewlines, MatchesAByteByByteCountAtEveryLengthAndAlignment) {
    std::string text;
    for (int i = 0; i < 9000; ++i) text += (i * 7919) % 13 == 0 ? '\n' : static_cast<char>('a' + i % 26);
    for (size_t start : {0u, 1u, 15u, 16u, 17u}) {
        for (size_t length : {0u, 1u, 15u, 16u, 17u, 255u * 16u, 255u * 16u + 3u, 8000u}) {
            size_t expected = 0;
            for (size_t i = start; i < start + length; ++i) expected += text[i] == '\n';
            EXPECT_EQ(countNewlines(bytes(text) + start, length), expected) << start << " " << length;
        }
    }
}

TEST(LineSteps, NextAndPreviousLineStarts) {
    const std::string text = "ab\n\ncd\r\nlast";  // lines start at 0, 3, 4, 8
    const uint64_t size = text.size();
    struct Case {
        uint64_t from, next, prev;
    } cases[] = {{0, 3, 0}, {3, 4, 0}, {4, 8, 3}, {8, size, 4}, {size, size, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(nextLineStart(bytes(text), size, c.from), c.next) << c.from;
        EXPECT_EQ(prevLineStart(bytes(text), size, c.from), c.prev) << c.from;
    }
    const std::string ended = "one\ntwo\n";  // no line after the last LF
    EXPECT_EQ(prevLineStart(bytes(ended), ended.size(), ended.size()), 4u);
    EXPECT_EQ(nextLineStart(bytes(ended), ended.size(), 4), ended.size());
}

TEST(LineIndex, NumbersAcrossBlocksAndCountsTheLastLineWithoutLf) {
    std::string text(3 * kLineBlock + 100, 'x');
    uint64_t lfs = 0;
    for (uint64_t i = 10; i < text.size(); i += 1000, ++lfs) text[i] = '\n';
    LineIndex index;
    lineIndexReset(index, bytes(text), text.size());
    EXPECT_EQ(index.newlinesBefore.size(), 1u);  // nothing counted before it is asked for
    EXPECT_EQ(lineNumberAt(index, 0), 0u);
    EXPECT_EQ(lineNumberAt(index, 11), 1u);
    EXPECT_EQ(lineNumberAt(index, kLineBlock + 11), (kLineBlock + 10) / 1000 + 1);
    EXPECT_EQ(index.newlinesBefore.size(), 2u);  // built forward only as far as asked
    EXPECT_EQ(lineCount(index), lfs + 1);
    text.back() = '\n';
    lineIndexReset(index, bytes(text), text.size());
    EXPECT_EQ(lineCount(index), lfs + 1);  // now the last line ends with its LF
}

}  // namespace

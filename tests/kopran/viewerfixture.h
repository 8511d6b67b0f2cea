#pragma once
// Files in a private temporary directory and a viewer opened on them with the
// headless terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kopran/viewer.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/textcodec.h"
#include "platform/terminal.h"
#include "support/headless.h"
#include "support/screendump.h"

// The screens the code showed each time it waited for input.
inline std::vector<std::string>& shownScreens() {
    static std::vector<std::string> screens;
    return screens;
}

// Whether mouse reporting was on at each of those waits.
inline std::vector<bool>& shownReporting() {
    static std::vector<bool> reporting;
    return reporting;
}

inline void captureScreens() {
    static void (*headlessPresent)() = nullptr;
    headlessPresent = terminal.present;
    shownScreens().clear();
    shownReporting().clear();
    terminal.present = [] {
        shownScreens().push_back(screenText(1, screenRows()));
        shownReporting().push_back(headless.mouseReporting);
        headlessPresent();
    };
}

// What a row's cells hold, one letter a cell: 'L' a wide character's left
// half, 'R' its right half, '.' a blank, 'c' any other character.
inline std::string cellKinds(int row, int from, int to) {
    std::string kinds;
    for (int x = from; x <= to; ++x) {
        const Cell& cell = cellAt(x, row);
        if (isRightHalf(cell))
            kinds += 'R';
        else if (cell.ch == ' ')
            kinds += '.';
        else
            kinds += displayWidth(cell.ch) == 2 ? 'L' : 'c';
    }
    return kinds;
}

class ViewerTest : public ::testing::Test {
protected:
    std::string dir;

    std::string original;  // the current directory before the test

    // A private directory under TMPDIR, as the browser makes its own, and the
    // current directory while the test runs: the files it writes are opened
    // by their bare names, so that the status line does not depend on how
    // long the TMPDIR path is.
    void SetUp() override {
        original = currentDir();
        dir = makeWorkDir();
        ASSERT_FALSE(dir.empty());
        ASSERT_TRUE(changeDir(dir.c_str()));
        useHeadlessTerminal(25, 3);
        viewerReset();
    }

    void TearDown() override {
        viewerReset();
        changeDir(original.c_str());
        if (!dir.empty()) removeTree(dir);
    }

    // The file's name, to open it by.
    std::string writeFile(const std::string& name, const std::string& bytes) {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
        return name;
    }

    // Opens `path` as the command line would, with extra arguments after it.
    void open(const std::string& path, std::vector<std::string> numbers = {}) {
        std::vector<std::string> words = {"kopran", path};
        words.insert(words.end(), numbers.begin(), numbers.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        ViewerArgs args;
        ASSERT_EQ(parseViewerArgs(static_cast<int>(argv.size()), argv.data(), args), 0);
        applyColours(args);
        ASSERT_EQ(openViewerFile(args.path), OpenResult::Ok);
        drawViewer();
    }

    void press(uint8_t key) {
        viewerKey(key);
        drawViewer();
    }

    // The text rows 2..24 with trailing blanks removed, the scroll bar left out.
    static std::string textRow(int row) {
        std::string text = rowText(row, 1, 79);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
};

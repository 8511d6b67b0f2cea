#include "support/screenshots.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "mouse/mouse.h"
#include "platform/colours.h"
#include "platform/terminal.h"
#include "support/headless.h"
#include "support/screendump.h"

namespace {

std::vector<std::unique_ptr<ConsoleState>> shots;
void (*headlessPresent)() = nullptr;

void recordAndPresent() {
    shots.push_back(std::make_unique<ConsoleState>(console));
    if (headlessPresent) headlessPresent();
}

// Runs a screen-dump call on a shot by putting it in the console for a moment.
template <typename Dump>
std::string onShot(int i, Dump dump) {
    auto live = std::make_unique<ConsoleState>(console);
    console = shot(i);
    std::string text = dump();
    console = *live;
    return text;
}

}  // namespace

void captureScreens() {
    shots.clear();
    if (terminal.present != recordAndPresent) headlessPresent = terminal.present;
    terminal.present = recordAndPresent;
}

int shotCount() { return static_cast<int>(shots.size()); }

const ConsoleState& shot(int i) { return *shots.at(i < 0 ? shots.size() + i : i); }

std::string shotRowText(int i, int row, int from, int to) {
    return onShot(i, [&] { return rowText(row, from, to); });
}

std::string shotAttrRow(int i, int row, const std::map<uint8_t, char>& legend, int from, int to) {
    return onShot(i, [&] { return attrRow(row, legend, from, to); });
}

void fillPattern() {
    for (int y = 0; y < kMaxRows; ++y)
        for (int x = 0; x < kScreenCols; ++x) {
            const auto attr = static_cast<uint8_t>(0x10 + (x * 7 + y * 3) % 0xE0);
            console.row(y + 1)[x] = {static_cast<char32_t>('A' + (x + 2 * y) % 26), attr};
        }
}

CellCopy copyCells() {
    CellCopy copy;
    for (int y = 0; y < kMaxRows; ++y) std::memcpy(copy.cells[y], console.row(y + 1), sizeof copy.cells[y]);
    return copy;
}

// Cell by cell: the bytes between a cell's members are not part of it.
bool sameCells(const CellCopy& a, const CellCopy& b) {
    return std::equal(&a.cells[0][0], &a.cells[0][0] + kMaxRows * kScreenCols, &b.cells[0][0]);
}

void openPatternedScreen(int rows) {
    useHeadlessTerminal(rows, 3);
    hitTestReset();
    colours = ColourScheme{};
    defaultColours();
    fillPattern();
    captureScreens();
}

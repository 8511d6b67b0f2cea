#include "support/screendump.h"

#include "platform/console.h"
#include "platform/cp437.h"

uint8_t cellByte(int x, int y) {
    const Cell& cell = cellAt(x, y);
    const int byte = isRightHalf(cell) ? -1 : unicodeToCp437(cell.ch);
    return static_cast<uint8_t>(byte < 0 ? '?' : byte);
}

std::string rowBytes(int row, int from, int to) {
    std::string bytes;
    for (int x = from; x <= to; ++x) bytes += static_cast<char>(cellByte(x, row));
    return bytes;
}

// A wide character is written once, at its left half.
std::string rowText(int row, int from, int to) {
    std::string text;
    for (int x = from; x <= to; ++x)
        if (!isRightHalf(cellAt(x, row))) appendUtf8(text, cellAt(x, row).ch);
    return text;
}

std::string screenText(int fromRow, int toRow) {
    std::string out;
    for (int y = fromRow; y <= toRow; ++y) {
        std::string line = rowText(y);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line;
        if (y < toRow) out += '\n';
    }
    return out;
}

std::string attrRow(int row, const std::map<uint8_t, char>& legend, int from, int to) {
    std::string out;
    for (int x = from; x <= to; ++x) {
        auto it = legend.find(cellAt(x, row).attr);
        out += it == legend.end() ? '?' : it->second;
    }
    return out;
}

std::vector<std::string> framedRows(const std::string& top, const std::vector<std::string>& lines, size_t first,
                                    size_t count, const std::string& bottom) {
    std::vector<std::string> rows = {top};
    rows.insert(rows.end(), lines.begin() + static_cast<long>(first), lines.begin() + static_cast<long>(first + count));
    rows.push_back(bottom);
    return rows;
}

#include "support/screendump.h"

#include "platform/console.h"
#include "platform/cp437.h"

std::string rowBytes(int row, int from, int to) {
    std::string bytes;
    for (int x = from; x <= to; ++x) bytes += static_cast<char>(cellAt(x, row).ch);
    return bytes;
}

std::string rowText(int row, int from, int to) { return cp437ToUtf8(rowBytes(row, from, to)); }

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

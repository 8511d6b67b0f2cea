// Times decodeToUtf8 on member names: each encoding on ASCII names, and
// CP437 and Latin-1 on names with a few bytes above 0x7F among ASCII runs.
//   bench_textcodec [--names N] [--runs R]
// Prints the median and the range of R runs over N names, in ns a name.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/textcodec.h"

namespace {

struct Workload {
    const char* title;
    TextEncoding encoding;
    bool accented;  // a byte above 0x7F every eight or so
};

const Workload kWorkloads[] = {
    {"cp437 ascii", TextEncoding::Cp437, false},   {"cp437 accented", TextEncoding::Cp437, true},
    {"latin1 ascii", TextEncoding::Latin1, false}, {"latin1 accented", TextEncoding::Latin1, true},
    {"sjis ascii", TextEncoding::ShiftJis, false}, {"utf8 ascii", TextEncoding::Utf8, false},
};

// Paths of 12 to 40 bytes, as archives hold them.
std::vector<std::string> names(int count, bool accented) {
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(count));
    unsigned seed = 12345;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        std::string name = "SRC\\MODULE" + std::to_string(i % 97) + "\\FILE" + std::to_string(i);
        name.resize(12 + seed % 29, 'X');
        if (accented)
            for (size_t at = 3 + seed % 5; at < name.size(); at += 8) name[at] = static_cast<char>(0x82 + at % 0x20);
        name += ".TXT";
        out.push_back(std::move(name));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int count = 200000, runs = 15;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--names")) count = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--runs")) runs = std::atoi(argv[i + 1]);
    }
    for (const Workload& work : kWorkloads) {
        const std::vector<std::string> input = names(count, work.accented);
        std::vector<double> times;
        size_t bytes = 0;
        for (int run = 0; run < runs; ++run) {
            const auto start = std::chrono::steady_clock::now();
            for (const std::string& name : input) bytes += decodeToUtf8(name, work.encoding).size();
            const auto stop = std::chrono::steady_clock::now();
            times.push_back(std::chrono::duration<double, std::nano>(stop - start).count() / count);
        }
        std::sort(times.begin(), times.end());
        std::printf("%-16s median %6.1f ns a name, range %6.1f-%6.1f (%zu bytes out)\n", work.title,
                    times[times.size() / 2], times.front(), times.back(), bytes / static_cast<size_t>(runs));
    }
    return 0;
}

// Our -lh5- to -lh7- encoder on whole files: each file is encoded RUNS
// times at the method and effort given, the stream checked once by our
// decoder, and a line printed per file: the file, the method, the effort,
// the packed bytes and the median seconds. With --archive DIR each stream
// is also written as a one-member archive (level 2 header, as LHA writes
// by default) DIR/FILE.METHOD.EFFORT.lzh, for other archivers to test and
// for its size as an archive, which the line then ends with.
//   bench_lhencoder [--runs N] [--archive DIR] lh5|lh6|lh7 default|best FILE...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "crc16.h"
#include "lhdecoder.h"
#include "lhencoder.h"
#include "support/lzhwriter.h"

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool decodesTo(LhEncodeMethod method, const std::vector<uint8_t>& packed, const std::string& bytes) {
    size_t at = 0;
    std::string out;
    LhStatus status = lhDecode(
        *lhMethodNamed(lhEncodeMethodName(method)),
        [&](uint8_t* into, size_t room) {
            size_t n = std::min(room, packed.size() - at);
            std::memcpy(into, packed.data() + at, n);
            at += n;
            return n;
        },
        bytes.size(), [&](const uint8_t* data, size_t n) {
            out.append(reinterpret_cast<const char*>(data), n);
            return true;
        });
    return status == LhStatus::Complete && out == bytes;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3, first = 1;
    std::string archiveDir;
    for (; first + 1 < argc; first += 2) {
        if (std::strcmp(argv[first], "--runs") == 0) runs = std::max(1, std::atoi(argv[first + 1]));
        else if (std::strcmp(argv[first], "--archive") == 0) archiveDir = argv[first + 1];
        else break;
    }
    if (first + 2 >= argc) {
        std::fprintf(stderr, "usage: bench_lhencoder [--runs N] [--archive DIR] lh5|lh6|lh7 default|best FILE...\n");
        return 2;
    }
    const std::string methodName = argv[first], effortName = argv[first + 1];
    const LhEncodeMethod method = methodName == "lh5"   ? LhEncodeMethod::Lh5
                                  : methodName == "lh6" ? LhEncodeMethod::Lh6
                                                        : LhEncodeMethod::Lh7;
    const LhEncodeEffort effort = effortName == "best" ? LhEncodeEffort::Best : LhEncodeEffort::Default;
    int status = 0;
    for (int a = first + 2; a < argc; ++a) {
        std::ifstream in(argv[a], std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
        std::vector<double> times;
        std::vector<uint8_t> packed;
        for (int r = 0; r < runs; ++r) {
            auto start = std::chrono::steady_clock::now();
            packed = encodeLh(data, bytes.size(), method, effort);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        const bool good = decodesTo(method, packed, bytes);
        if (!good) status = 1;
        const char* name = std::strrchr(argv[a], '/') ? std::strrchr(argv[a], '/') + 1 : argv[a];
        std::printf("%s %s %s %zu %.3f", name, methodName.c_str(), effortName.c_str(), packed.size(), median(times));
        if (!archiveDir.empty()) {
            LzhMember member;
            member.level = 2;
            member.osId = 'U';
            member.method = lhEncodeMethodName(method);
            member.autoExt = false;
            // The header's own CRC first, as LHa for UNIX writes it and
            // checks it: over the whole header with the field zero.
            member.extHeaders = {{0x00, std::string(2, '\0')}, lzhNameExt(name)};
            member.data.assign(packed.begin(), packed.end());
            member.originalSize = uint32_t(bytes.size());
            member.crc = crc16Update(0, data, bytes.size());
            std::vector<LzhMemberLayout> layout;
            std::string archive = lzhArchive({member}, {}, &layout);
            const uint16_t headerCrc =
                crc16Update(0, reinterpret_cast<const uint8_t*>(archive.data()), layout[0].dataStart);
            archive[layout[0].extStart + 1] = char(headerCrc & 0xFF);
            archive[layout[0].extStart + 2] = char(headerCrc >> 8);
            const std::string path = archiveDir + "/" + name + "." + methodName + "." + effortName + ".lzh";
            if (!writeBytes(path, archive)) status = 1;
            std::printf(" %zu", archive.size());
        }
        std::printf("%s\n", good ? "" : " DECODES-WRONG");
    }
    return status;
}

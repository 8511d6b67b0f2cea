#include "support/lzhwriter.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void put8(std::string& out, uint32_t value) { out.push_back(static_cast<char>(value & 0xFF)); }
void put16(std::string& out, uint32_t value) {
    put8(out, value);
    put8(out, value >> 8);
}
void put32(std::string& out, uint32_t value) {
    put16(out, value);
    put16(out, value >> 16);
}
void poke16(std::string& out, size_t at, uint32_t value) {
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}
void poke32(std::string& out, size_t at, uint32_t value) {
    poke16(out, at, value);
    poke16(out, at + 2, value >> 16);
}

void putMethod(std::string& out, const std::string& method) {
    for (size_t i = 0; i < 5; ++i) out.push_back(i < method.size() ? method[i] : '\0');
}

std::vector<LzhExtHeader> extHeadersOf(const LzhMember& m) {
    std::vector<LzhExtHeader> all;
    if (m.autoExt) {
        if (m.level >= 2 && !m.name.empty()) all.push_back(lzhNameExt(m.name));
        if (m.level >= 1 && !m.dir.empty()) all.push_back(lzhDirExt(m.dir));
    }
    all.insert(all.end(), m.extHeaders.begin(), m.extHeaders.end());
    return all;
}

// The chain of extended headers: each is type, data and the size of the
// next one; the size of the first is written by the caller into the base.
std::string extChain(const std::vector<LzhExtHeader>& exts, size_t sizeWidth, uint32_t& firstSize) {
    std::string out;
    firstSize = exts.empty() ? 0 : static_cast<uint32_t>(1 + exts[0].data.size() + sizeWidth);
    for (size_t i = 0; i < exts.size(); ++i) {
        put8(out, exts[i].type);
        out += exts[i].data;
        uint32_t next = i + 1 < exts.size() ? static_cast<uint32_t>(1 + exts[i + 1].data.size() + sizeWidth) : 0;
        if (sizeWidth == 2) put16(out, next); else put32(out, next);
    }
    return out;
}

uint8_t checksum(const std::string& header, size_t from, size_t to) {
    uint32_t sum = 0;
    for (size_t i = from; i < to && i < header.size(); ++i) sum += static_cast<uint8_t>(header[i]);
    return static_cast<uint8_t>(sum);
}

// Levels 0 and 1 share the base header up to the CRC.
std::string dosBase(const LzhMember& m, uint32_t packed) {
    std::string h;
    put8(h, 0);  // header size, filled in later
    put8(h, 0);  // checksum, filled in later
    putMethod(h, m.method);
    put32(h, packed);
    put32(h, m.originalSize.value_or(static_cast<uint32_t>(m.data.size())));
    put16(h, m.dosTime);
    put16(h, m.dosDate);
    put8(h, m.attribute);
    put8(h, static_cast<uint32_t>(m.level));
    put8(h, static_cast<uint32_t>(m.name.size()));
    h += m.name;
    put16(h, m.crc.value_or(lzhCrc16(m.data)));
    return h;
}

void finishDosBase(std::string& h, size_t baseLength, const LzhMember& m) {
    h[0] = static_cast<char>(m.headerSize.value_or(static_cast<uint32_t>(baseLength - 2)) & 0xFF);
    h[1] = static_cast<char>(checksum(h, 2, baseLength));
}

std::string level0(const LzhMember& m) {
    std::string h = dosBase(m, m.packedSize.value_or(static_cast<uint32_t>(m.data.size())));
    h += m.level0Area;
    h.append(m.basePadding, '\0');
    finishDosBase(h, h.size(), m);
    return h;
}

std::string level1(const LzhMember& m) {
    uint32_t firstSize = 0;
    std::string chain = extChain(extHeadersOf(m), 2, firstSize);
    uint32_t packed = m.packedSize.value_or(static_cast<uint32_t>(m.data.size() + chain.size()));
    std::string h = dosBase(m, packed);
    put8(h, m.osId);
    h.append(m.basePadding, '\0');
    put16(h, firstSize);
    size_t baseLength = h.size();
    finishDosBase(h, baseLength, m);
    return h + chain;
}

std::string unixBase(const LzhMember& m) {
    std::string h;
    put16(h, m.level == 2 ? 0 : 4);  // level 2: total size, filled in later; level 3: word size
    putMethod(h, m.method);
    put32(h, m.packedSize.value_or(static_cast<uint32_t>(m.data.size())));
    put32(h, m.originalSize.value_or(static_cast<uint32_t>(m.data.size())));
    put32(h, m.unixTime);
    put8(h, m.attribute);
    put8(h, static_cast<uint32_t>(m.level));
    put16(h, m.crc.value_or(lzhCrc16(m.data)));
    put8(h, m.osId);
    return h;
}

std::string level2(const LzhMember& m) {
    uint32_t firstSize = 0;
    std::string chain = extChain(extHeadersOf(m), 2, firstSize);
    std::string h = unixBase(m);
    put16(h, firstSize);
    h += chain;
    h.append(m.basePadding, '\0');
    // A total whose low byte is 0 would read as the end mark: archivers pad.
    if ((h.size() & 0xFF) == 0) h.push_back('\0');
    poke16(h, 0, m.headerSize.value_or(static_cast<uint32_t>(h.size())));
    return h;
}

std::string level3(const LzhMember& m) {
    uint32_t firstSize = 0;
    std::string chain = extChain(extHeadersOf(m), 4, firstSize);
    std::string h = unixBase(m);
    put32(h, 0);  // total size, filled in later
    put32(h, firstSize);
    h += chain;
    h.append(m.basePadding, '\0');
    poke32(h, 24, m.headerSize.value_or(static_cast<uint32_t>(h.size())));
    return h;
}

}  // namespace

LzhExtHeader lzhNameExt(const std::string& name) { return {0x01, name}; }

LzhExtHeader lzhDirExt(const std::string& dir) {
    std::string data;
    for (char c : dir) data.push_back(c == '/' ? '\xFF' : c);
    if (!data.empty() && data.back() != '\xFF') data.push_back('\xFF');
    return {0x02, data};
}

LzhExtHeader lzhUnixTimeExt(uint32_t unixTime) {
    std::string data;
    put32(data, unixTime);
    return {0x54, data};
}

LzhExtHeader lzhAttributeExt(uint16_t attribute) {
    std::string data;
    put16(data, attribute);
    return {0x40, data};
}

LzhExtHeader lzhLongSizesExt(uint64_t packedSize, uint64_t originalSize) {
    std::string data;
    put32(data, static_cast<uint32_t>(packedSize));
    put32(data, static_cast<uint32_t>(packedSize >> 32));
    put32(data, static_cast<uint32_t>(originalSize));
    put32(data, static_cast<uint32_t>(originalSize >> 32));
    return {0x42, data};
}

std::string lzhUnixArea(char os, uint32_t unixTime, uint16_t mode) {
    std::string area = {os, '\0'};
    put32(area, unixTime);
    if (os == 'K') put32(area, unixTime);
    put16(area, mode);
    put16(area, 1000);  // uid
    put16(area, 1000);  // gid
    return area;
}

uint16_t lzhCrc16(const std::string& bytes) {
    uint16_t crc = 0;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

std::string lzhHeader(const LzhMember& member) {
    switch (member.level) {
        case 0: return level0(member);
        case 1: return level1(member);
        case 2: return level2(member);
        default: return level3(member);  // and the same layout for levels above 3
    }
}

std::string lzhMemberBytes(const LzhMember& member) { return lzhHeader(member) + member.data; }

std::string lzhArchive(const std::vector<LzhMember>& members, const LzhArchiveOptions& options,
                       std::vector<LzhMemberLayout>* layout) {
    std::string out = options.stub;
    for (const LzhMember& m : members) {
        LzhMemberLayout where{};
        where.headerStart = out.size();
        std::string header = lzhHeader(m);
        switch (m.level) {
            case 0: where.extStart = out.size() + header.size(); break;
            case 1: where.extStart = out.size() + 27 + m.name.size() + m.basePadding; break;
            case 2: where.extStart = out.size() + 26; break;
            default: where.extStart = out.size() + 32; break;
        }
        out += header;
        where.dataStart = out.size();
        out += m.data;
        where.end = out.size();
        if (layout) layout->push_back(where);
    }
    if (options.endMark) out.push_back('\0');
    if (options.cutTo && *options.cutTo < out.size()) out.resize(*options.cutTo);
    return out;
}

std::string lzhArchiveWrappingTo(std::vector<LzhMember> members, size_t wrapping, uint64_t target) {
    LzhMember& m = members[wrapping];
    m.extHeaders.push_back(lzhLongSizesExt(0, m.data.size()));
    std::vector<LzhMemberLayout> layout;
    lzhArchive(members, {}, &layout);  // the 0x42 header's value moves nothing
    const LzhMemberLayout& at = layout[wrapping];
    // Unsigned arithmetic wraps as the sum is to.
    uint64_t packed = target - at.dataStart;
    if (m.level == 1) packed += at.dataStart - at.extStart;
    m.extHeaders.back() = lzhLongSizesExt(packed, m.data.size());
    return lzhArchive(members);
}

std::string lzhPmarcFrame(const std::string& code) {
    std::string out;
    put8(out, 24);  // a header of 26 bytes
    put8(out, 0);
    out += "-pms-";
    put32(out, static_cast<uint32_t>(code.size()));
    out += std::string("\r\nPMsfx 2.00 CP/M").substr(0, 15);  // its byte 20 (the level) is '.'
    out[1] = static_cast<char>(checksum(out, 2, out.size()));
    return out + code;
}

uint16_t dosDate(int year, int month, int day) {
    return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

uint16_t dosTime(int hour, int minute, int second) {
    return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

bool writeBytes(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

std::string tempArchivePath(const std::string& stem) {
    static std::atomic<int> counter{0};
    const char* dir = std::getenv("TMPDIR");
    std::string base = dir && *dir ? dir : "/tmp";
    return base + "/lzhtest-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + stem;
}

TempArchive::~TempArchive() { ::unlink(path.c_str()); }

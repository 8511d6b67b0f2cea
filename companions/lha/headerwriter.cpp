#include "headerwriter.h"

#include <sys/stat.h>

#include "catalogue/lzhheader.h"
#include "crc16.h"

namespace {

constexpr uint64_t kNoLongSizes = uint64_t(1) << 32;
constexpr char kOsUnix = 'U';

void put16(std::string& out, uint32_t value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void put32(std::string& out, uint64_t value) {
    for (int shift = 0; shift < 32; shift += 8) out += char((value >> shift) & 0xFF);
}

void put64(std::string& out, uint64_t value) {
    put32(out, value);
    put32(out, value >> 32);
}

struct Extension {
    uint8_t type;
    std::string data;
};

std::string le16(uint32_t value) {
    std::string out;
    put16(out, value);
    return out;
}

std::string le32(uint64_t value) {
    std::string out;
    put32(out, value);
    return out;
}

// Each component followed by 0xFF, as DOS archivers wrote it.
std::string directoryField(const std::vector<std::string>& directories) {
    std::string out;
    for (const std::string& part : directories) out.append(part).append(1, char(0xFF));
    return out;
}

// At levels 1 and 2 the byte is 0x20 whatever the member is, as LHa for
// Unix writes it: libarchive takes no other for a header of those levels.
uint8_t dosAttribute(const NewMemberHeader& m, int level) {
    return level == 0 && std::string_view(m.method) == "-lhd-" ? 0x10 : 0x20;
}

// The extended headers of levels 1 and 2 after the name: directory, time,
// mode, then the owner.
std::vector<Extension> unixExtensions(const NewMemberHeader& m, bool withTime) {
    std::vector<Extension> out;
    if (!m.directories.empty()) out.push_back({0x02, directoryField(m.directories)});
    if (withTime) out.push_back({0x54, le32(uint64_t(uint32_t(m.unixTime)))});
    out.push_back({0x50, le16(m.unixMode)});
    if (m.owner) {
        out.push_back({0x51, le16(m.owner->gid) + le16(m.owner->uid)});
        if (!m.owner->group.empty()) out.push_back({0x52, m.owner->group});
        if (!m.owner->user.empty()) out.push_back({0x53, m.owner->user});
    }
    return out;
}

// Each extended header: its type, its data, and the size of the next one
// (0 after the last).
std::string chain(const std::vector<Extension>& extensions) {
    std::string out;
    for (size_t i = 0; i < extensions.size(); ++i) {
        out += char(extensions[i].type);
        out += extensions[i].data;
        put16(out, i + 1 < extensions.size() ? uint32_t(extensions[i + 1].data.size() + 3) : 0);
    }
    return out;
}

size_t chainLength(const std::vector<Extension>& extensions) {
    size_t length = 0;
    for (const Extension& e : extensions) length += e.data.size() + 3;
    return length;
}

std::string joinedPath(const NewMemberHeader& m) {
    std::string path;
    for (const std::string& part : m.directories) path.append(part).append(1, '\\');
    path += m.name;
    return path;
}

void putDosStamp(std::string& out, int64_t unixTime) {
    uint16_t date, time;
    dosDateTimeOfUnix(unixTime, date, time);
    put16(out, time);
    put16(out, date);
}

// Level 0 and 1 share the first 22 bytes; byte 0 (the length) and byte 1
// (the checksum) are filled last.
std::string dosBase(const NewMemberHeader& m, uint64_t packedSize, int level, const std::string& name) {
    std::string out(2, '\0');
    out.append(m.method, 5);
    put32(out, packedSize);
    put32(out, m.originalSize);
    putDosStamp(out, m.unixTime);
    out += char(dosAttribute(m, level));
    out += char(level);
    out += char(name.size());
    out += name;
    put16(out, m.crc);
    return out;
}

void sealDosHeader(std::string& header, size_t baseLength) {
    header[0] = char(baseLength - 2);
    uint8_t sum = 0;
    for (size_t i = 2; i < baseLength; ++i) sum = uint8_t(sum + uint8_t(header[i]));
    header[1] = char(sum);
}

std::optional<std::string> level0(const NewMemberHeader& m, std::string& why) {
    const std::string name = joinedPath(m);
    if (name.size() > 255 - 24) {
        why = "path too long for header level 0";
        return std::nullopt;
    }
    std::string out = dosBase(m, m.packedSize, 0, name);
    sealDosHeader(out, out.size());
    return out;
}

std::optional<std::string> level1(const NewMemberHeader& m, std::string& why) {
    const std::string& name = m.name;
    const std::vector<Extension> extensions = unixExtensions(m, true);
    const size_t extLength = chainLength(extensions);
    if (name.size() > 255 - 27) {
        why = "name too long for header level 1";
        return std::nullopt;
    }
    for (const Extension& e : extensions)
        if (e.data.size() + 3 > 0xFFFF) {
            why = "path too long for header level 1";
            return std::nullopt;
        }
    std::string out = dosBase(m, m.packedSize + extLength, 1, name);
    out += kOsUnix;
    put16(out, extensions.empty() ? 0 : uint32_t(extensions[0].data.size() + 3));
    const size_t baseLength = out.size();
    out += chain(extensions);
    sealDosHeader(out, baseLength);
    return out;
}

std::optional<std::string> level2(const NewMemberHeader& m, std::string& why) {
    const bool longSizes = m.packedSize >= kNoLongSizes || m.originalSize >= kNoLongSizes;
    std::vector<Extension> extensions{{0x00, std::string(2, '\0')}};
    if (!m.name.empty()) extensions.push_back({0x01, m.name});
    for (Extension& e : unixExtensions(m, false)) extensions.push_back(std::move(e));
    if (longSizes) {
        std::string sizes;
        put64(sizes, m.packedSize);
        put64(sizes, m.originalSize);
        extensions.push_back({0x42, sizes});
    }
    std::string out(2, '\0');
    out.append(m.method, 5);
    put32(out, m.packedSize & 0xFFFFFFFF);
    put32(out, m.originalSize & 0xFFFFFFFF);
    put32(out, uint64_t(uint32_t(m.unixTime)));
    out += char(0x20);
    out += char(2);
    put16(out, m.crc);
    out += kOsUnix;
    put16(out, uint32_t(extensions[0].data.size() + 3));
    const size_t crcAt = out.size() + 1;
    out += chain(extensions);
    // A length whose low byte is 0 would read as the end mark to some
    // readers: one byte of padding, as every level-2 writer does.
    if ((out.size() & 0xFF) == 0) out += '\0';
    if (out.size() > 0xFFFF) {
        why = "path too long for header level 2";
        return std::nullopt;
    }
    out[0] = char(out.size() & 0xFF);
    out[1] = char(out.size() >> 8);
    const uint16_t crc = crc16Update(0, reinterpret_cast<const uint8_t*>(out.data()), out.size());
    out[crcAt] = char(crc & 0xFF);
    out[crcAt + 1] = char(crc >> 8);
    return out;
}

}  // namespace

std::optional<std::string> memberHeaderBytes(const NewMemberHeader& member, std::string& why) {
    if (member.level < 2 && (member.originalSize >= kNoLongSizes || member.packedSize + 1024 * 64 >= kNoLongSizes)) {
        why = "larger than 4 GiB, which only header level 2 holds";
        return std::nullopt;
    }
    switch (member.level) {
        case 0: return level0(member, why);
        case 1: return level1(member, why);
        default: return level2(member, why);
    }
}

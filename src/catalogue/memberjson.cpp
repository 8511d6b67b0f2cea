#include "catalogue/memberjson.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "catalogue/dosdate.h"
#include "catalogue/memberpath.h"
#include "platform/localclock.h"
#include "platform/utf8.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void appendEscape(std::string& out, char32_t c) {
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default:
            out += "\\u00";
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
    }
}

void appendHex(std::string& out, std::string_view bytes) {
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 15];
    }
}

void appendKey(std::string& out, const char* key) {
    if (out.size() > 1) out += ',';
    out += '"';
    out += key;
    out += "\":";
}

void appendNumber(std::string& out, const char* key, uint64_t value) {
    appendKey(out, key);
    out += std::to_string(value);
}

void appendText(std::string& out, const char* key, std::string_view utf8) {
    appendKey(out, key);
    appendJsonString(out, utf8);
}

std::string textOf(std::string_view bytes, JsonNames names) {
    return names ? decodeNameToUtf8(bytes, *names) : std::string(bytes);
}

std::string_view namesKeyword(JsonNames names) { return names ? encodingKeyword(*names) : "raw"; }

// "+02:00", "-05:30", "+00:00".
void appendOffset(std::string& out, long offset) {
    char text[48];
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    std::snprintf(text, sizeof text, "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    out += text;
}

std::string isoText(const std::tm& t, long offset) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    std::string out = text;
    appendOffset(out, offset);
    return out;
}

bool isDate(const DosDateTime& d) {
    static constexpr unsigned kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > kDays[d.month - 1]) return false;
    const bool leap = d.year % 4 == 0 && (d.year % 100 != 0 || d.year % 400 == 0);
    if (d.month == 2 && d.day == 29 && !leap) return false;
    return d.hour < 24 && d.minute < 60 && d.second < 60;
}

}  // namespace

void appendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        const size_t length = decodeUtf8(bytes + i, utf8.size() - i, c);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (c == '"' || c == '\\' || isControlCharacter(c)) appendEscape(out, c);
        else out.append(utf8.substr(i, length));
        i += length;
    }
    out += '"';
}

// The clock is per thread, as the header decoder's is. A DOS stamp is the
// local wall clock's, and carries the offset the clock had there.
std::string isoTimeOf(const MemberHeader& member) {
    thread_local LocalClock clock;
    if (member.hasUnixTime) {
        std::tm local{};
        if (clock.localTime(member.unixTime, local)) return isoText(local, local.tm_gmtoff);
    }
    const DosDateTime d = unpackDosDateTime(member.dosDate, member.dosTime);
    if (!isDate(d)) return {};
    std::tm t = tmOf(d);
    const int64_t wallAsUtc = int64_t(timegm(&t));  // a valid date: its fields stay as they are
    return isoText(t, long(clock.utcOffsetOfWallClock(wallAsUtc)));
}

bool jsonNeedsEncoding(const MemberHeader& member) {
    return member.nonAsciiPath || hasNonAscii(member.comment) || hasNonAscii(member.linkTarget);
}

std::string memberJsonLine(const MemberHeader& member, JsonNames names, uint64_t size) {
    const std::string path = joinMemberPath(member.dirPath, member.name);
    std::string out = "{";
    appendText(out, "path", textOf(path, names));
    if (hasNonAscii(path)) {
        appendKey(out, "path_hex");
        out += '"';
        appendHex(out, path);
        out += '"';
    }
    appendKey(out, "directory");
    out += member.isDirectory ? "true" : "false";
    if (member.isSymlink) appendText(out, "link", textOf(member.linkTarget, names));
    appendNumber(out, "size", size);
    appendNumber(out, "packed", member.packedSize);
    appendText(out, "method", std::string_view(member.method, strnlen(member.method, sizeof member.method)));
    char crc[8];
    std::snprintf(crc, sizeof crc, "%04X", unsigned(member.crc));
    appendText(out, "crc", crc);
    const std::string time = isoTimeOf(member);
    appendKey(out, "time");
    if (time.empty()) out += "null";
    else appendJsonString(out, time);
    if (member.hasUnixTime) appendNumber(out, "unix_time", member.unixTime);
    appendNumber(out, "level", member.level);
    appendNumber(out, "os", member.osId);
    appendText(out, "comment", textOf(member.comment, names));
    appendNumber(out, "offset", member.position);
    if (jsonNeedsEncoding(member)) appendText(out, "encoding", namesKeyword(names));
    out += "}\n";
    return out;
}

std::string totalsJsonLine(const JsonTotals& totals) {
    std::string out = "{";
    appendNumber(out, "members", totals.members);
    appendNumber(out, "size", totals.size);
    appendNumber(out, "packed", totals.packed);
    appendKey(out, "whole");
    out += totals.whole ? "true" : "false";
    appendKey(out, "damage");
    out += '[';
    for (size_t i = 0; i < totals.damage.size(); ++i) {
        if (i) out += ',';
        appendJsonString(out, totals.damage[i]);
    }
    out += ']';
    appendText(out, "encoding", namesKeyword(totals.names));
    out += "}\n";
    return out;
}

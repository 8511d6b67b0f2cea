#include "listrow.h"

#include <charconv>
#include <cstdio>

#include "catalogue/dosdate.h"

namespace {

void appendNumber(std::string& out, uint64_t value, size_t width, char pad = ' ') {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const size_t count = size_t(end - digits);
    if (count < width) out.append(width - count, pad);
    out.append(digits, count);
}

void appendHex(std::string& out, unsigned value, size_t width) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    char digits[8];
    size_t count = 0;
    do {
        digits[sizeof digits - ++count] = kHex[value & 15];
        value >>= 4;
    } while (value);
    if (count < width) out.append(width - count, '0');
    out.append(digits + sizeof digits - count, count);
}

// Below this the quotient in tenths is exact in 64 bits (1000 * 2^40 <
// 2^64), and the double the printf format was given lies nearer to it
// than to any other rounding's boundary, so both round alike.
constexpr uint64_t kExactSize = uint64_t(1) << 40;

}  // namespace

void appendRatio(std::string& out, uint64_t packed, uint64_t original) {
    if (original == 0) {
        out += "  ****";
        return;
    }
    if (packed < kExactSize && original < kExactSize) {
        const uint64_t tenths = packed * 1000 / original;
        const uint64_t rest = packed * 1000 % original;
        // A remainder of exactly one half is where the double's own
        // rounding decides: that is left to printf below.
        if (2 * rest != original) {
            const uint64_t rounded = tenths + (2 * rest > original);
            appendNumber(out, rounded / 10, 3);
            out += '.';
            out += char('0' + rounded % 10);
            out += '%';
            return;
        }
    }
    char text[512];  // 100 * 2^64 written whole is 23 digits; room for any double
    const int length = std::snprintf(text, sizeof text, "%5.1f%%", 100.0 * double(packed) / double(original));
    out.append(text, size_t(length));
}

void appendListRow(std::string& out, const MemberHeader& m, uint64_t size, bool verbose) {
    appendNumber(out, size, 10);
    out += ' ';
    appendNumber(out, m.packedSize, 10);
    out += ' ';
    appendRatio(out, m.packedSize, size);
    out += ' ';
    const DosDateTime t = unpackDosDateTime(m.dosDate, m.dosTime);
    appendNumber(out, t.year, 4, '0');
    out += '-';
    appendNumber(out, t.month, 2, '0');
    out += '-';
    appendNumber(out, t.day, 2, '0');
    out += ' ';
    appendNumber(out, t.hour, 2, '0');
    out += ':';
    appendNumber(out, t.minute, 2, '0');
    out += ':';
    appendNumber(out, t.second, 2, '0');
    out += ' ';
    size_t method = 0;
    while (method < 5 && m.method[method]) ++method;
    out.append(m.method, method);
    out.append(5 - method, ' ');
    out += ' ';
    appendHex(out, m.crc, 4);
    out += ' ';
    if (!verbose) return;
    appendNumber(out, m.level, 0);
    out += ' ';
    appendNumber(out, m.osId, 3);
    out += ' ';
}

void appendListTotals(std::string& out, uint64_t original, uint64_t packed, size_t count) {
    appendNumber(out, original, 10);
    out += ' ';
    appendNumber(out, packed, 10);
    out += ' ';
    appendRatio(out, packed, original);
    out += ' ';
    appendNumber(out, count, 0);
    out += count == 1 ? " member\n" : " members\n";
}

#include "dialogs/memberdetails.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "catalogue/headerreader.h"
#include "catalogue/memberjson.h"
#include "catalogue/memberpath.h"
#include "catalogue/nameencoding.h"
#include "dialogs/boxes.h"
#include "mouse/mouse.h"
#include "mouse/screens.h"
#include "platform/helpbox.h"
#include "platform/utf8.h"

namespace {

// The text column of the box: it stands with its shadow inside 80 columns
// (72 columns of text less the labels' 12 and the gap).
constexpr int kTextColumns = 58;

// The systems of the header's OS byte, as the archivers that wrote them
// document it.
struct SystemName {
    uint8_t id;
    const char* name;
};
constexpr SystemName kSystems[] = {
    {'M', "MS-DOS"},  {'2', "OS/2"},       {'9', "OS-9"},      {'K', "OS-9/68K"}, {'3', "OS/386"},
    {'H', "Human68K"}, {'U', "Unix"},      {'C', "CP/M"},      {'F', "FLEX"},     {'m', "Macintosh"},
    {'R', "Runser"},  {'T', "TownsOS"},    {'X', "XOSK"},      {'A', "Amiga"},    {'a', "Atari ST"},
    {'w', "Windows 95"}, {'W', "Windows NT"}, {'J', "Java"},
};

std::string systemText(uint8_t id) {
    char text[48];
    if (id == 0) return "none given (0)";
    if (id < 0x20 || id > 0x7E) {
        std::snprintf(text, sizeof text, "byte %u", unsigned(id));
        return text;
    }
    for (const SystemName& system : kSystems)
        if (system.id == id) {
            std::snprintf(text, sizeof text, "%c, %s", char(id), system.name);
            return text;
        }
    return std::string(1, char(id));
}

std::string bytesText(uint64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

// Packed of the original, as LHA's list says it.
std::string ratioText(uint64_t packed, uint64_t original) {
    if (original == 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", 100.0 * double(packed) / double(original));
    return text;
}

std::string methodText(const MemberHeader& member) {
    std::string text(member.method, strnlen(member.method, sizeof member.method));
    if (member.isSymlink) text += ", a symbolic link";
    else if (member.isDirectory) text += ", a directory";
    return text;
}

// "2024-07-01 14:05:07 +02:00, Unix time 1719835507", "1993-06-15 12:15:58,
// DOS time (local)".
std::string timeText(const MemberHeader& member) {
    std::string iso = isoTimeOf(member);
    if (iso.empty()) return "none: the DOS stamp is no date";
    iso[10] = ' ';
    // Appended piece by piece: GCC 12 warns of an overlap that cannot be
    // (-Wrestrict) where a text is inserted into the middle of a string.
    std::string text = iso.substr(0, 19);
    if (!member.hasUnixTime) return text.append(", DOS time (local)");
    text.append(" ").append(iso, 19).append(", Unix time ").append(std::to_string(member.unixTime));
    return text;
}

std::string hexText(std::string_view bytes) {
    std::string text;
    char two[4];
    for (const char byte : bytes) {
        std::snprintf(two, sizeof two, "%02X", unsigned(static_cast<unsigned char>(byte)));
        if (!text.empty()) text += ' ';
        text += two;
    }
    return text;
}

// `utf8` in pieces of at most `columns` columns, a character never split;
// a hex dump is cut between its bytes.
std::vector<std::string> wrapped(const std::string& utf8, int columns) {
    std::vector<std::string> pieces(1);
    int used = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t i = 0; i < utf8.size();) {
        char32_t code = 0;
        size_t length = decodeUtf8(bytes + i, utf8.size() - i, code);
        if (length == 0) length = 1;
        const int width = displayWidth(code);
        if (used + width > columns) {
            pieces.emplace_back();
            used = 0;
        }
        pieces.back().append(utf8, i, length);
        used += width;
        i += length;
    }
    return pieces;
}

void add(std::vector<DetailLine>& lines, const char* label, const std::string& text) {
    bool first = true;
    for (std::string& piece : wrapped(text, kTextColumns)) {
        lines.push_back({first ? label : "", std::move(piece)});
        first = false;
    }
}

// A comment keeps its own line breaks.
void addComment(std::vector<DetailLine>& lines, std::string_view comment, TextEncoding encoding) {
    const char* label = "Comment";
    for (size_t start = 0; start <= comment.size();) {
        size_t end = comment.find('\n', start);
        if (end == std::string_view::npos) end = comment.size();
        add(lines, label, decodeToUtf8(comment.substr(start, end - start), encoding));
        label = "";
        start = end + 1;
    }
}

}  // namespace

std::vector<DetailLine> memberDetails(const MemberHeader& member, TextEncoding encoding) {
    std::vector<DetailLine> lines;
    const std::string path = joinMemberPath(member.dirPath, member.name);
    add(lines, "Path", decodeToUtf8(path, encoding));
    if (member.isSymlink) add(lines, "Link to", decodeToUtf8(member.linkTarget, encoding));
    add(lines, "Size", bytesText(member.originalSize));
    add(lines, "Packed", bytesText(member.packedSize));
    add(lines, "Ratio", ratioText(member.packedSize, member.originalSize));
    add(lines, "Method", methodText(member));
    add(lines, "Time", timeText(member));
    char crc[8];
    std::snprintf(crc, sizeof crc, "%04X", unsigned(member.crc));
    add(lines, "CRC", crc);
    add(lines, "OS", systemText(member.osId));
    add(lines, "Header level", std::to_string(member.level));
    add(lines, "Names", std::string(encodingTitle(encoding)));
    if (hasNonAscii(path)) add(lines, "Stored bytes", hexText(path));
    if (!member.comment.empty()) addComment(lines, member.comment, encoding);
    return lines;
}

void showMemberDetails(const char* archivePath, const ArchiveEntry& entry, TextEncoding encoding) {
    HeaderReader headers;
    headers.setPathBytes(pathBytesOf(encoding));
    const bool read = headers.open(archivePath) == HeaderReader::Opened::Yes &&
                      headers.at(entry.position) == HeaderStatus::Ok;
    const MemberHeader& member = headers.header();
    if (!read || member.name != entry.name || member.dirPath != entry.dirPath) {
        showError("The member's header cannot be read again:", "the archive has changed.");
        return;
    }
    const std::vector<DetailLine> details = memberDetails(member, encoding);
    std::vector<HelpLine> lines;
    lines.reserve(details.size());
    for (const DetailLine& line : details) lines.push_back({line.label.c_str(), line.text.c_str()});
    ScreenWait wait(MouseScreen::Details);
    showHelp(HelpText{"Member", lines}, boxColours(), wait);
}

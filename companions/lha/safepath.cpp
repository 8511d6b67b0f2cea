#include "safepath.h"

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isDriveLetter(std::string_view s) {
    return s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

// Splits at separators; `rooted` is set when the text started at a root.
void splitInto(std::string_view text, std::vector<std::string>& parts, bool& rooted) {
    if (parts.empty() && isDriveLetter(text)) {
        text.remove_prefix(2);
        rooted = true;
    }
    if (parts.empty() && !text.empty() && isSeparator(text[0])) rooted = true;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isSeparator(text[i])) continue;
        std::string_view part = text.substr(start, i - start);
        if (!part.empty() && part != ".") parts.emplace_back(part);
        start = i + 1;
    }
}

}  // namespace

PathVerdict safeMemberPath(std::string_view dirPath, std::string_view name, bool keepDirectories,
                           SafePath& out) {
    out = SafePath{};
    if (dirPath.find('\0') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return PathVerdict::Refused;
    std::vector<std::string> parts;
    bool rooted = false;
    splitInto(dirPath, parts, rooted);
    size_t directoryCount = parts.size();
    bool nameRooted = false;
    splitInto(name, parts, nameRooted);
    if (directoryCount == 0) rooted = rooted || nameRooted;
    if (parts.empty()) return rooted ? PathVerdict::Refused : PathVerdict::NamesTarget;
    if (parts.size() > directoryCount) {
        out.leaf = parts.back();
        parts.pop_back();
    }
    if (keepDirectories) out.directories = parts;
    // With e only the bare name is used, so only it can climb out.
    if (out.leaf == "..") return PathVerdict::Refused;
    for (const std::string& part : out.directories)
        if (part == "..") return PathVerdict::Refused;
    return rooted && keepDirectories ? PathVerdict::MadeRelative : PathVerdict::Ok;
}

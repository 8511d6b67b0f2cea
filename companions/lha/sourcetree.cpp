#include "sourcetree.h"

#include <dirent.h>
#include <glob.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_set>

#include "lhastate.h"
#include "safepath.h"
#include "platform/utf8.h"

namespace {

void sayLine(const char* what, const std::string& shown, const std::string& why) {
    std::fprintf(lha.out, "%-9s%s: %s\n", what, shownName(shown).c_str(), why.c_str());
}

// A component's bytes in the stored names' encoding; nothing, with `why`,
// for a name that cannot be stored so.
std::optional<std::string> storedBytes(const std::string& component, const SourceOptions& options,
                                       std::string& why) {
    if (component.find('\\') != std::string::npos) {
        why = "holds a \\, which the archive reads as a directory separator";
        return std::nullopt;
    }
    std::optional<std::string> bytes = component;
    if (options.encoding && !isValidUtf8(component)) {
        why = "the name is not UTF-8 (--names=raw stores its bytes)";
        return std::nullopt;
    }
    if (options.encoding && *options.encoding != TextEncoding::Utf8) {
        bytes = encodeText(utf8Text(component), *options.encoding);
        if (!bytes) {
            why = "the name cannot be written in " + std::string(encodingTitle(*options.encoding)) +
                  " (--names chooses the encoding)";
            return std::nullopt;
        }
    }
    // Readers split stored paths at 0xFF as they do at '\\' (a raw name's
    // byte, Latin-1's y with diaeresis, CP437's no-break space).
    if (bytes->find('\xFF') != std::string::npos) {
        why = "the byte 0xFF cannot be stored: the archive reads it as a directory separator";
        return std::nullopt;
    }
    return bytes;
}

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(from, slash - from);
        if (!part.empty() && part != ".") parts.push_back(part);
        from = slash + 1;
    }
    return parts;
}

bool hasWildcard(const std::string& word) { return word.find_first_of("*?") != std::string::npos; }

std::string joinText(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += '\\';
        text += part;
    }
    return text;
}

const char* specialKind(mode_t mode) {
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not added";
    if (S_ISFIFO(mode)) return "a FIFO, not added";
    if (S_ISSOCK(mode)) return "a socket, not added";
    return "not a regular file, not added";
}

class SourceCollector {
public:
    SourceCollector(const SourceOptions& options, SourceWalk& out) : options_(options), out_(out) {}
    void word(const std::string& word);

private:
    void path(const std::string& hostPath, const std::vector<std::string>& parts);
    void directory(const std::string& hostPath, const std::vector<std::string>& parts, const struct stat& info);
    void link(const std::string& hostPath, const std::vector<std::string>& parts, const struct stat& info);
    bool take(SourceKind kind, const std::string& hostPath, const std::vector<std::string>& parts,
              const struct stat& info, const std::string& linkTarget = {});
    bool takeBytes(SourceFile& file, const std::vector<std::string>& parts, const std::string& linkTarget);
    void refuse(const std::string& shown, const std::string& why) {
        std::fprintf(lha.out, "LHA: %s: %s\n", shownName(shown).c_str(), why.c_str());
        ++out_.failed;
    }

    const SourceOptions& options_;
    SourceWalk& out_;
    // Every member path met, taken or refused, viewed where it stays: in
    // its file in out_.files (a deque, whose elements never move) or in
    // refused_.
    std::unordered_set<std::string_view> seen_;
    std::deque<std::string> refused_;
    bool saidRelative_ = false;
};

void SourceCollector::word(const std::string& word) {
    const bool absolute = word[0] == '/';
    const std::string hostPath = absolute ? word : options_.base + word;
    struct stat info;
    if (!options_.literalWords && hasWildcard(word) && lstat(hostPath.c_str(), &info) != 0) {
        glob_t found{};
        const int result = glob(hostPath.c_str(), GLOB_NOESCAPE, nullptr, &found);
        if (result != 0) refuse(word, "no file matches");
        for (size_t i = 0; result == 0 && i < found.gl_pathc; ++i) {
            std::string match = found.gl_pathv[i];
            this->word(absolute ? match : match.substr(options_.base.size()));
        }
        globfree(&found);
        return;
    }
    std::vector<std::string> parts = splitPath(word);
    if (std::find(parts.begin(), parts.end(), "..") != parts.end()) {
        refuse(word, "a path with .. is not stored");
        return;
    }
    if ((absolute || word.starts_with("./")) && !saidRelative_) {
        std::fprintf(lha.out, "LHA: a leading / or ./ is dropped from the stored paths\n");
        saidRelative_ = true;
    }
    path(hostPath, parts);
}

void SourceCollector::path(const std::string& hostPath, const std::vector<std::string>& parts) {
    struct stat info;
    const std::string shown = parts.empty() ? hostPath : joinText(parts);
    if (lstat(hostPath.c_str(), &info) != 0) {
        refuse(hostPath, std::strerror(errno));
        return;
    }
    if (S_ISDIR(info.st_mode)) return directory(hostPath, parts, info);
    if (S_ISLNK(info.st_mode)) return link(hostPath, parts, info);
    if (!S_ISREG(info.st_mode)) return sayLine("Skipped", shown, specialKind(info.st_mode));
    if (options_.hasArchive && info.st_dev == options_.archiveDevice && info.st_ino == options_.archiveInode)
        return sayLine("Skipped", shown, "the archive itself");
    take(SourceKind::File, hostPath, parts, info);
}

void SourceCollector::directory(const std::string& hostPath, const std::vector<std::string>& parts,
                                const struct stat& info) {
    std::vector<std::string> names;
    DIR* listing = opendir(hostPath.c_str());
    if (!listing) {
        refuse(hostPath, std::strerror(errno));
        return;
    }
    errno = 0;
    while (const dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    }
    closedir(listing);
    std::sort(names.begin(), names.end());
    // The directories m may remove once their files went in: an empty one
    // only when it went in itself (one refused stays where it is).
    if (names.empty()) {
        if (!parts.empty() && take(SourceKind::Directory, hostPath, parts, info)) out_.directories.push_back(hostPath);
        return;
    }
    if (!parts.empty()) out_.directories.push_back(hostPath);
    const std::string prefix = hostPath.ends_with('/') ? hostPath : hostPath + "/";
    for (const std::string& name : names) {
        std::vector<std::string> below = parts;
        below.push_back(name);
        path(prefix + name, below);
    }
}

void SourceCollector::link(const std::string& hostPath, const std::vector<std::string>& parts,
                           const struct stat& info) {
    const std::string shown = joinText(parts);
    if (!options_.links) return sayLine("Skipped", shown, "a symbolic link, not added (/l stores links)");
    std::string target(size_t(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t n = readlink(hostPath.c_str(), target.data(), target.size());
    if (n < 0 || size_t(n) >= target.size()) {
        refuse(shown, n < 0 ? std::strerror(errno) : "the link changed while it was read");
        return;
    }
    target.resize(size_t(n));
    take(SourceKind::Link, hostPath, parts, info, target);
}

bool SourceCollector::take(SourceKind kind, const std::string& hostPath, const std::vector<std::string>& parts,
                           const struct stat& info, const std::string& linkTarget) {
    if (parts.empty()) return false;
    std::string text = joinText(parts);
    if (seen_.contains(text)) return false;
    SourceFile file{kind, hostPath, std::move(text), {}, {}, stampOf(info)};
    if (!takeBytes(file, parts, linkTarget)) {
        seen_.insert(refused_.emplace_back(std::move(file.text)));
        return false;
    }
    seen_.insert(out_.files.emplace_back(std::move(file)).text);
    return true;
}

// The stored bytes of the file's directories and name (and link target);
// false when one cannot be stored, said on lha.out.
bool SourceCollector::takeBytes(SourceFile& file, const std::vector<std::string>& parts,
                                const std::string& linkTarget) {
    const SourceKind kind = file.kind;
    const std::string& text = file.text;
    std::string why;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::optional<std::string> bytes = storedBytes(parts[i], options_, why);
        if (bytes && kind != SourceKind::Directory && i + 1 == parts.size()) {
            file.name = *bytes;
        } else if (bytes) {
            file.directories.append(*bytes).append(1, '\xFF');
        }
        if (!bytes) {
            refuse(text, why);
            return false;
        }
    }
    // Readers split a link's stored "path|target" at its first '|'.
    if (kind == SourceKind::Link &&
        (file.directories.find('|') != std::string::npos || file.name.find('|') != std::string::npos)) {
        refuse(text, "a link whose path holds | cannot be stored: the archive reads it as the start of the target");
        return false;
    }
    if (kind == SourceKind::Link) {
        std::optional<std::string> target = storedBytes(linkTarget, options_, why);
        if (!target) {
            refuse(text, "link target: " + why);
            return false;
        }
        file.name += '|';
        file.name += *target;
    }
    return true;
}

}  // namespace

std::vector<std::string> directoriesOf(const SourceFile& file) {
    std::vector<std::string> out;
    for (size_t from = 0; from < file.directories.size();) {
        const size_t end = file.directories.find('\xFF', from);
        out.push_back(file.directories.substr(from, end - from));
        from = end + 1;
    }
    return out;
}

void collectSources(const std::vector<std::string>& words, const SourceOptions& options, SourceWalk& out) {
    SourceCollector collector(options, out);
    for (const std::string& word : words)
        if (!word.empty()) collector.word(word);
}

#include "addmembers.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "archiveplace.h"
#include "decodepool.h"
#include "headerwriter.h"
#include "lhastate.h"
#include "memberlistfile.h"
#include "memberpack.h"
#include "memberwalk.h"
#include "patterns.h"
#include "safepath.h"
#include "selection.h"
#include "sourcetree.h"
#include "workfile.h"

namespace {

void sayLine(const char* what, const std::string& text, const char* why = nullptr) {
    std::fprintf(lha.out, "%-9s%s%s%s\n", what, shownName(text).c_str(), why ? ": " : "", why ? why : "");
}

// One piece of the new archive, in order: old bytes copied as they are, or
// a file packed as a member. A file that replaces a member keeps that
// member's bytes in reserve, written instead when the file cannot go in.
struct Piece {
    uint64_t from = 0, to = 0;           // old bytes (the member replaced, for a file)
    std::optional<size_t> source;        // index into the walk's files
};

struct Counts {
    size_t added = 0, replaced = 0, notNewer = 0, failed = 0;
};

// The old archive, when there is one, and what the command says of it.
struct OldArchive {
    bool exists = false;
    // An empty file in the archive's place (made by mktemp, or truncated):
    // an archive of no member, replaced like one, but with no walk.
    bool emptyFile = false;
    ArchiveWalk walk;
    struct stat info{};
    bool replaced() const { return exists || emptyFile; }
};

struct MemberLists {
    std::vector<std::string> memberListWords;  // "@FILE" of the browser's member lists
    std::vector<std::string> words;            // paths read from plain list files
};

// A member's own path as a FILE argument: the file x would write below the
// base directory (a root dropped), so that an archive from elsewhere with a
// member "\etc\passwd" brings in nothing from outside it. A path with ".."
// keeps it, for the walk to refuse; a member naming the base directory
// itself, or a root alone, has none (empty).
std::string memberFileWord(const MemberHeader& member, ArchiveWalk& walk) {
    SafePath below;
    safeMemberPath("", memberTextOf(member, walk), true, below);
    std::string word;
    for (const std::string& part : below.directories) word.append(part).push_back('/');
    return word + below.leaf;
}

// The list words: member lists (checked against the archive) or plain
// lists of files to add. kStatusUsage after a message for an unreadable one.
int readListWords(const LhaCommand& cmd, MemberLists& out) {
    for (const std::string& word : cmd.listWords) {
        const std::string path = word.substr(1);
        MemberRefs refs;
        switch (readMemberList(path, refs)) {
            case MemberListRead::Read: out.memberListWords.push_back(word); continue;
            case MemberListRead::Malformed:
                std::fprintf(lha.out, "LHA: %s: not a member list\n", shownName(path).c_str());
                return kStatusUsage;
            case MemberListRead::Unreadable:
            case MemberListRead::NotMemberList: break;
        }
        if (readListFile(path.c_str(), out.words) != 0) {
            std::fprintf(lha.out, "LHA: %s: %s\n", shownName(path).c_str(), std::strerror(errno));
            return kStatusUsage;
        }
    }
    return 0;
}

// Opens the archive when it exists; f needs one.
int openOld(const LhaCommand& cmd, OldArchive& old) {
    // Zero where stat fails otherwise than ENOENT: no empty file, and the
    // archive's opening says why.
    struct stat info{};
    if (stat(cmd.archive.c_str(), &info) != 0 && errno == ENOENT) {
        if (cmd.verb != LhaVerb::Freshen) return 0;
        std::fprintf(lha.out, "LHA: %s: no such archive\n", shownName(cmd.archive).c_str());
        return kStatusUsage;
    }
    if (S_ISREG(info.st_mode) && info.st_size == 0 && cmd.verb != LhaVerb::Freshen) {
        old.emptyFile = true;
        old.info = info;
        return 0;
    }
    if (int status = openCommandArchive(cmd, old.walk)) return status;
    old.exists = true;
    fstat(old.walk.headers.fd(), &old.info);
    settleNames(old.walk);
    return 0;
}

// The browser names the members that its run replaces: each must still be
// where it saw it, or the archive is another one by now. Each is replaced
// by the file of its path below the base directory (`paths`).
int checkMemberLists(const LhaCommand& cmd, const MemberLists& lists, OldArchive& old,
                     std::vector<std::string>& paths) {
    if (lists.memberListWords.empty()) return 0;
    if (!old.exists) {
        std::fprintf(lha.out, "LHA: %s: the archive is gone, nothing added\n", shownName(cmd.archive).c_str());
        return kStatusUsage;
    }
    LhaCommand listed = cmd;
    listed.verb = LhaVerb::Delete;
    listed.patterns.clear();
    listed.listWords = lists.memberListWords;
    listed.selectsAll = false;
    MemberChoice choice;
    if (int status = selectMembers(listed, old.walk, choice)) return status;
    if (choice.missing == 0) {
        forEachChosen(old.walk, choice, [&](const MemberHeader& member) {
            if (std::string word = memberFileWord(member, old.walk); !word.empty()) paths.push_back(word);
            return true;
        });
        return 0;
    }
    std::fprintf(lha.out, "LHA: %s: the archive changed since it was listed, nothing added\n",
                 shownName(cmd.archive).c_str());
    return kStatusUsage;
}

// u and f without files: the members' own paths.
std::vector<std::string> memberWords(OldArchive& old) {
    std::vector<std::string> words;
    if (!old.exists) return words;
    walkMembers(old.walk, [&](const MemberHeader& member) {
        if (std::string word = memberFileWord(member, old.walk); !word.empty()) words.push_back(word);
        return true;
    });
    return words;
}

// The listed members' paths that no file collected already has, but for
// case: that file replaces the member (the browser's "readme.txt" over a DOS
// archive's README.TXT), and the member's own path need name no file.
std::vector<std::string> notYetCollected(const std::vector<std::string>& listed, const SourceWalk& sources) {
    std::unordered_set<std::string_view, CaseBlindHash, CaseBlindEqual> collected;
    for (const SourceFile& file : sources.files) collected.insert(file.text);
    std::vector<std::string> words;
    for (const std::string& word : listed) {
        std::string text = word;
        for (char& c : text)
            if (c == '/') c = '\\';
        if (!collected.count(text)) words.push_back(word);
    }
    return words;
}

// New names go in the encoding asked; without one, in the encoding the
// archive's own names are read in when some are not ASCII (so that a reader
// choosing one encoding for the archive reads them all), else in UTF-8.
std::optional<TextEncoding> storedEncoding(const LhaCommand& cmd, const OldArchive& old) {
    if (cmd.rawNames) return std::nullopt;
    if (cmd.names.fixed) return cmd.names.fixed;
    if (old.exists && old.walk.sawNonAscii && old.walk.nameEncoding) return old.walk.nameEncoding;
    return TextEncoding::Utf8;
}

// Seconds: a member without a Unix time has the DOS time's two-second steps.
bool isNewer(const SourceFile& file, const MemberHeader& member) {
    const time_t memberTime = memberModificationTime(member);
    return file.info.modified.tv_sec > memberTime + (member.hasUnixTime ? 0 : 1);
}

// Which members the files replace and which they leave, in the old order,
// the new files after them in the walk's order.
std::vector<Piece> planPieces(const LhaCommand& cmd, OldArchive& old, const SourceWalk& sources, Counts& counts) {
    std::vector<Piece> pieces;
    std::vector<bool> placed(sources.files.size(), false);
    if (old.exists) {
        // Keyed by views of the files' own paths, which stay where they are.
        std::unordered_map<std::string_view, size_t, CaseBlindHash, CaseBlindEqual> byPath;
        for (size_t i = 0; i < sources.files.size(); ++i) byPath.emplace(sources.files[i].text, i);
        uint64_t from = 0;
        walkMembers(old.walk, [&](const MemberHeader& member) {
            auto found = byPath.find(memberTextOf(member, old.walk));
            if (found == byPath.end() || placed[found->second]) return true;
            const size_t index = found->second;
            placed[index] = true;
            const bool onlyNewer = cmd.verb == LhaVerb::Update || cmd.verb == LhaVerb::Freshen;
            if (onlyNewer && !isNewer(sources.files[index], member)) {
                sayLine("Skipped", sources.files[index].text, "not newer");
                ++counts.notNewer;
                return true;
            }
            if (member.position > from) pieces.push_back(Piece{from, member.position, std::nullopt});
            pieces.push_back(Piece{member.position, member.nextPosition, index});
            from = member.nextPosition;
            return true;
        });
        if (old.walk.endPosition > from) pieces.push_back(Piece{from, old.walk.endPosition, std::nullopt});
    }
    if (cmd.verb != LhaVerb::Freshen)
        for (size_t i = 0; i < sources.files.size(); ++i)
            if (!placed[i]) pieces.push_back(Piece{0, 0, i});
    return pieces;
}

bool addsAnything(const std::vector<Piece>& pieces) {
    for (const Piece& piece : pieces)
        if (piece.source) return true;
    return false;
}

std::optional<MemberOwner> ownerOf(const FileStamp& info) {
    MemberOwner owner;
    owner.uid = uint16_t(info.uid);
    owner.gid = uint16_t(info.gid);
    std::vector<char> buffer(16384);
    struct passwd pw, *pwFound = nullptr;
    if (getpwuid_r(info.uid, &pw, buffer.data(), buffer.size(), &pwFound) == 0 && pwFound)
        owner.user = pw.pw_name;
    struct group gr, *grFound = nullptr;
    if (getgrgid_r(info.gid, &gr, buffer.data(), buffer.size(), &grFound) == 0 && grFound)
        owner.group = gr.gr_name;
    return owner;
}

// Writes the pieces into the new archive, packing the files on the pool's
// threads a few members ahead of the one being written.
class ArchiveWriter {
public:
    ArchiveWriter(const LhaCommand& cmd, OldArchive& old, const SourceWalk& sources, int dirFd, int outFd)
        : cmd_(cmd), old_(old), sources_(sources), dirFd_(dirFd), copier_(startCopier(outFd)),
          pool_(lha.decodeThreads) {}
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // 0, or -1 with errno when the new archive could not be written.
    int write(const std::vector<Piece>& pieces, Counts& counts, std::vector<size_t>& wentIn);

private:
    void submitAhead(const std::vector<Piece>& pieces, size_t& next);
    int writeMember(const Piece& piece, PackedFile& packed, Counts& counts, std::vector<size_t>& wentIn);
    std::optional<std::string> headerOf(const SourceFile& file, const PackedFile& packed, std::string& why) const;

    const LhaCommand& cmd_;
    OldArchive& old_;
    const SourceWalk& sources_;
    int dirFd_;
    FileCopier copier_;
    std::vector<std::unique_ptr<PackedFile>> packed_;  // one per submitted file, in order
    // Last, so that it goes first: its threads may still be filling packed_.
    DecodePool pool_;
};

// Copies between the files do not stop the look ahead: only the window does.
void ArchiveWriter::submitAhead(const std::vector<Piece>& pieces, size_t& next) {
    for (; next < pieces.size() && !pool_.full(); ++next) {
        const Piece& piece = pieces[next];
        if (!piece.source) continue;
        const SourceFile& file = sources_.files[*piece.source];
        packed_.push_back(std::make_unique<PackedFile>());
        if (file.kind != SourceKind::File) {
            pool_.submitDone();
            continue;
        }
        PackedFile* out = packed_.back().get();
        const std::optional<LhEncodeMethod> method = packMethodOf(cmd_.add.method);
        const bool best = cmd_.add.best;
        const int dirFd = dirFd_;
        pool_.submit([out, &file, method, best, dirFd] {
            packFile(file.hostPath, file.info, method, best, dirFd, *out);
            return Decoded::Good;
        });
    }
}

std::optional<std::string> ArchiveWriter::headerOf(const SourceFile& file, const PackedFile& packed,
                                                   std::string& why) const {
    NewMemberHeader header;
    header.level = cmd_.add.level;
    header.directories = directoriesOf(file);
    header.name = file.name;
    header.unixTime = int64_t(file.info.modified.tv_sec);
    header.unixMode = uint16_t(file.info.mode & 0xFFFF);
    if (cmd_.add.owner) header.owner = ownerOf(file.info);
    if (file.kind == SourceKind::File) {
        std::memcpy(header.method, packed.method, 6);
        header.packedSize = packed.packedSize;
        header.originalSize = packed.originalSize;
        header.crc = packed.crc;
        header.unixMode = uint16_t(packed.read.st_mode & 0xFFFF);
        header.unixTime = int64_t(packed.read.st_mtime);
    } else {
        std::memcpy(header.method, "-lhd-", 6);
        if (file.kind == SourceKind::Link && cmd_.add.level == 0) {
            why = "a link needs header level 1 or 2";
            return std::nullopt;
        }
    }
    return memberHeaderBytes(header, why);
}

int ArchiveWriter::writeMember(const Piece& piece, PackedFile& packed, Counts& counts,
                               std::vector<size_t>& wentIn) {
    const SourceFile& file = sources_.files[*piece.source];
    std::string why = packed.why;
    std::optional<std::string> header;
    if (why.empty()) header = headerOf(file, packed, why);
    if (!header) {
        sayLine("Failed", file.text, why.c_str());
        ++counts.failed;
        // The member it was to replace stays.
        return piece.to > piece.from ? copyRange(copier_, old_.walk.headers.fd(), piece.from, piece.to - piece.from)
                                     : 0;
    }
    if (writeAll(copier_.outFd, header->data(), header->size()) != 0) return -1;
    if (file.kind == SourceKind::File && writePackedData(packed, copier_) != 0) return -1;
    sayLine("Freezing", file.text);
    ++(piece.to > piece.from ? counts.replaced : counts.added);
    wentIn.push_back(*piece.source);
    return 0;
}

int ArchiveWriter::write(const std::vector<Piece>& pieces, Counts& counts, std::vector<size_t>& wentIn) {
    size_t next = 0, collected = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        submitAhead(pieces, next);
        const Piece& piece = pieces[i];
        if (!piece.source) {
            if (copyRange(copier_, old_.walk.headers.fd(), piece.from, piece.to - piece.from) != 0) return -1;
            continue;
        }
        pool_.collect();
        std::unique_ptr<PackedFile> packed = std::move(packed_[collected++]);
        if (writeMember(piece, *packed, counts, wentIn) != 0) return -1;
    }
    const uint8_t endMark = 0;
    return writeAll(copier_.outFd, &endMark, 1);
}

// m: each file that went in and is as it was read goes, then the
// directories that are left empty, the deepest first.
void removeSources(const SourceWalk& sources, const std::vector<size_t>& wentIn) {
    for (size_t index : wentIn) {
        const SourceFile& file = sources.files[index];
        if (file.kind == SourceKind::Directory) continue;
        struct stat now;
        if (lstat(file.hostPath.c_str(), &now) != 0 || !sameFile(stampOf(now), file.info)) {
            sayLine("Kept", file.text, "changed since it was read");
            continue;
        }
        if (unlink(file.hostPath.c_str()) != 0) sayLine("Kept", file.text, std::strerror(errno));
    }
    for (auto dir = sources.directories.rbegin(); dir != sources.directories.rend(); ++dir) rmdir(dir->c_str());
}

void saySummary(const LhaCommand& cmd, const Counts& counts) {
    std::string line = std::to_string(counts.added) + " added, " + std::to_string(counts.replaced) + " replaced";
    if (counts.notNewer) line += ", " + std::to_string(counts.notNewer) + " not newer";
    if (counts.failed) line += ", " + std::to_string(counts.failed) + " failed";
    std::fprintf(lha.out, "LHA: %s: %s\n", shownName(cmd.archive).c_str(), line.c_str());
}

// What replaceArchive did.
enum class Replaced { Yes, NothingWentIn, Failed };

// The new archive, complete and synced, in the old one's place; or, with
// nothing changed, `why` it failed. Where there was no archive with members,
// one whose every file failed as it was written is not put in place: an end
// mark alone is no archive to any reader, nor one to add to later.
Replaced replaceArchive(const LhaCommand& cmd, OldArchive& old, const SourceWalk& sources,
                        const std::vector<Piece>& pieces, Counts& counts, std::vector<size_t>& wentIn,
                        std::string& why) {
    ArchivePlace place;
    const bool located = old.replaced() ? locateArchive(cmd.archive, place) : locateNewArchive(cmd.archive, place);
    if (!located) {
        why = std::strerror(errno);
        return Replaced::Failed;
    }
    FileHandle emptyFile(old.emptyFile ? open(cmd.archive.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1);
    const int oldFd = old.exists ? old.walk.headers.fd() : emptyFile.get();
    if (old.replaced() && isReadOnlyArchive(oldFd, place)) {
        why = "the archive is read-only";
        return Replaced::Failed;
    }
    bool nothingWentIn = false;
    auto write = [&](int fd) {
        ArchiveWriter writer(cmd, old, sources, place.dir.get(), fd);
        if (writer.write(pieces, counts, wentIn) != 0) return -1;
        nothingWentIn = !old.exists && wentIn.empty();
        return nothingWentIn ? -1 : 0;
    };
    if (writeReplacement(place, old.replaced() ? &old.info : nullptr, write, why) == 0) return Replaced::Yes;
    return nothingWentIn ? Replaced::NothingWentIn : Replaced::Failed;
}

}  // namespace

int addMembers(const LhaCommand& cmd) {
    MemberLists lists;
    if (int status = readListWords(cmd, lists)) return status;
    OldArchive old;
    if (int status = openOld(cmd, old)) return status;
    if (old.exists) {
        walkMembers(old.walk, [](const MemberHeader&) { return true; });
        if (old.walk.damaged) {
            // Rewriting would drop whatever lies behind the damage.
            reportDamage(cmd, old.walk);
            std::fprintf(lha.out, "LHA: %s: nothing added\n", shownName(cmd.archive).c_str());
            return kStatusUsage;
        }
    }
    std::vector<std::string> words = cmd.sources;
    words.insert(words.end(), lists.words.begin(), lists.words.end());
    std::vector<std::string> listed;
    if (int status = checkMemberLists(cmd, lists, old, listed)) return status;
    const bool membersOwnPaths = words.empty() && lists.memberListWords.empty();
    if (membersOwnPaths) words = memberWords(old);
    SourceOptions options{cmd.target, storedEncoding(cmd, old), cmd.add.links, old.replaced(), old.info.st_dev,
                          old.info.st_ino, membersOwnPaths};
    SourceWalk sources;
    collectSources(words, options, sources);
    collectSources(notYetCollected(listed, sources), options, sources);

    Counts counts;
    counts.failed = sources.failed;
    const std::vector<Piece> pieces = planPieces(cmd, old, sources, counts);
    std::vector<size_t> wentIn;
    if (addsAnything(pieces)) {
        std::string why;
        const Replaced replaced = replaceArchive(cmd, old, sources, pieces, counts, wentIn, why);
        if (replaced == Replaced::Failed) {
            std::fprintf(lha.out, "LHA: %s: %s; %s\n", shownName(cmd.archive).c_str(), why.c_str(),
                         old.replaced() ? "the archive is unchanged" : "no archive made");
            return kStatusSomeFailed;
        }
        if (replaced == Replaced::Yes && cmd.verb == LhaVerb::Move) removeSources(sources, wentIn);
    }
    saySummary(cmd, counts);
    return counts.failed ? kStatusSomeFailed : kStatusDone;
}

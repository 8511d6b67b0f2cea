#pragma once
// The archive's members, found by the catalogue's header reader, which also
// gives their Unix permissions and links. liblhasa only decodes the data,
// from the position we found: that reaches members its own reader would not
// find (self-extractors with a long stub, members after an empty stored
// directory). Nothing is kept per member: a command walks the headers and
// keeps what it needs of each.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/headerreader.h"
#include "catalogue/nameencoding.h"
#include "platform/filehandle.h"

struct ArchiveWalk {
    HeaderReader headers;  // owns the archive's descriptor, which the decoders read with pread
    int64_t firstHeader = -1;
    // What the last walk to the end found.
    size_t memberCount = 0;
    bool damaged = false;           // the walk met damage: it stopped there, or passed it
    bool stoppedAtDamage = false;   // at a header it could not read, or data cut off
    uint64_t endPosition = 0;       // where the walk stopped: the end mark, or the damage
    // The damaged bytes passed over to the next header: where, and how many.
    std::vector<std::pair<uint64_t, uint64_t>> skipped;
    // How the names are read: in this encoding, written and shown as UTF-8;
    // none (--names=raw) keeps the stored bytes.
    std::optional<TextEncoding> nameEncoding = TextEncoding::Cp437;
    // The encoding is to be chosen from the names (--names=auto) and is
    // CP437 until then: names of ASCII bytes read alike in every encoding,
    // so an archive of such names needs no walk of its own to choose.
    bool namesUnsettled = false;
    bool sawNonAscii = false;  // some walk met a path with a byte above 0x7F
    bool walkedToEnd = false;  // some walk met every member
    size_t settlingCount = 0;  // the members the walk that chose the encoding met
};

// 0, or -1 with `error` set when the file cannot be opened or holds no
// archive, kNotRegularFile for a FIFO, device or directory (refused without
// waiting on it). The archive stays open as long as the walk.
constexpr int kNotRegularFile = -2;
int openArchive(const char* path, ArchiveWalk& walk, std::string& error);

// Hands each member's header to `visit`, in archive order, until it returns
// false; a walk that reaches the end or the damage sets memberCount,
// damaged, stoppedAtDamage, endPosition and skipped. A damaged header later
// on is not an error: the members before it are walked, and those after it
// when a header follows (found as the browser's reader finds it). `visit`
// must not read headers itself.
using MemberVisit = std::function<bool(const MemberHeader&)>;
void walkMembers(ArchiveWalk& walk, const MemberVisit& visit);

// walkMembers while the names' encoding is still to be chosen (readNamesAs
// left it so): members are visited as read in CP437 until the first one for
// which `needsNames` holds; the encoding is chosen then (settleNames), and
// the walk goes on at that member in it. What the walk found is that of one
// walk. A lister whose rows of ASCII paths read alike in every encoding
// needs no walk of its own to choose.
void walkMembersSettlingNames(ArchiveWalk& walk, const MemberVisit& needsNames, const MemberVisit& visit);

// The member's path as the browser names it: dirPath '\' name.
std::string memberPathOf(const MemberHeader& member);

// Sets the walk's name encoding: the one fixed, or one to be chosen from
// the names (the browser chooses alike), and has the paths split as it
// reads them. Raw names are split as single bytes.
void readNamesAs(ArchiveWalk& walk, bool raw, const NamesSetting& names);
// Chooses the encoding that readNamesAs left to be chosen: at once when a
// walk to the end met only ASCII paths, else from a walk of the names.
// True when it is other than the CP437 read until then.
bool settleNames(ArchiveWalk& walk);
// Stored bytes (a path, a name, a comment) as text: UTF-8 in the walk's
// encoding, or the bytes themselves for raw names.
std::string nameTextOf(std::string_view bytes, const ArchiveWalk& walk);
// memberPathOf as text: what lines show, and what files are named after.
std::string memberTextOf(const MemberHeader& member, const ArchiveWalk& walk);

// The time the catalogue shows: the Unix time where the header has one,
// else the DOS date and time, which are local times.
time_t memberModificationTime(const MemberHeader& member);

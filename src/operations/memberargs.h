#pragma once
// How members are named to the archiver. Names come from the archive, so a
// hostile one must reach the archiver as that member and nothing else: our
// own LHA gets every member by its header offset and exact path in a member
// list; another archiver gets a member only when its path passes to it
// unchanged and names no other member, and is refused otherwise.
#include <string>
#include <vector>

struct ArchiveEntry;
class Catalogue;
class ListView;
struct RunContext;

using EntryRefs = std::vector<const ArchiveEntry*>;

// True when the archiver chosen for this operation (chooseArchiver) is the
// LHA we ship, which reads member lists.
bool archiverTakesMemberList(const RunContext& run);
// The marked entries, in list order.
EntryRefs markedEntries(const Catalogue& catalogue);
// The marked entries `view` shows of its catalogue, in list order: what
// Extract and Delete of the marked take. With a filter or in the directory
// view the marks out of sight are not acted on.
EntryRefs markedShownEntries(const ListView& view);
// Writes the list file naming `members` in the form the archiver takes
// (see above). Returns the handle number the file had, or -1 when it could
// not be written.
int writeListFile(RunContext& run, const EntryRefs& members);
// The list file of the catalogue's marked members.
int writeListFile(RunContext& run, const Catalogue& catalogue);
// Sets `fileArg`, the archiver's file argument for the run, to "@" and the
// list file naming exactly `members`. False,
// with nothing to run, when the list file cannot be written or a member
// cannot be named to the archiver exactly (a message box then names it).
// The members are entries of `catalogue`.
bool nameMembers(RunContext& run, const Catalogue& catalogue, const EntryRefs& members, std::string& fileArg);
// The same for one member; another archiver gets its path as a word.
bool nameMember(RunContext& run, const Catalogue& catalogue, const ArchiveEntry* entry, std::string& fileArg);
// For an archiver run once per member with the bare name: false, after the
// message box, when some name would not name that member alone.
bool bareNamesPass(const RunContext& run, const Catalogue& catalogue, const EntryRefs& members);
// The file argument for every member: none for our LHA (no file means all,
// and no member named "*.*" can narrow it), "*.*" for another archiver.
std::string allMembersArg(const RunContext& run);
// Appends what ends the options before the archive's path: "--" for our
// LHA, which a member or archive path starting with '-' or '/' could
// otherwise look like; nothing for another archiver, which may not know it.
void endOptions(const RunContext& run, std::vector<std::string>& argv);

// A path another archiver takes as that path: printable ASCII without
// blanks, quotes or wildcards, not read as a switch or response file, no
// "." or ".." component and no trailing separator.
bool passesExactly(const std::string& path);

#include "selection.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lhastate.h"
#include "memberlistfile.h"
#include "patterns.h"
#include "safepath.h"
#include "catalogue/memberpath.h"
#include "platform/textcodec.h"

namespace {

using Hits = std::vector<ChosenMember>;

// One name of the command: a FILE argument or an entry of a plain list
// file, which names the members of that exact path or else those DOS
// matching takes; or an "@NAME" that may be a member's own path, which
// names that member alone.
//
// The browser names one member by its exact path. Should that path hold
// '*' or '?', differ from another only in case, or be a bare name that
// other directories hold too, DOS matching would take those others as
// well, and d would delete them: an exact path names its members alone.
struct NameTerm {
    std::string pattern;  // normalized
    bool dosMatching;
    Hits exact, dos;

    // Once a member has the exact path, what DOS matching takes does not
    // count, and is not kept.
    void addExact(const ChosenMember& member) {
        exact.push_back(member);
        Hits().swap(dos);
    }
    void addDos(const ChosenMember& member) {
        if (exact.empty()) dos.push_back(member);
    }
    const Hits& hits() const { return exact.empty() ? dos : exact; }
    void forget() {
        Hits().swap(exact);
        Hits().swap(dos);
    }
};

// The entries of one member list, and the member each found (a
// nextPosition of 0, which no member has, where it found none).
struct ListedMembers {
    MemberRefs refs;
    std::vector<ChosenMember> found;
    bool isFound(size_t k) const { return found[k].nextPosition != 0; }
};

// Matches every member of one walk against all the names at once. Plain
// names are looked up by the member's bare name first, so that a member
// whose bare name none of them has costs one lookup; wildcards are tried
// on each member; a member list's entries are met in the order of their
// offsets, which is the walk's.
//
// A name typed or listed may be the stored bytes or the text the user sees
// (the path decoded in the walk's encoding): both are tried, a '?' standing
// for one character of either. A member list names members by their stored
// bytes alone.
class NameMatcher {
public:
    explicit NameMatcher(std::optional<TextEncoding> decodeAs)
        : decodeAs_(decodeAs), storedText_(storedPatternText(decodeAs)) {}
    // Both stay where they are until the walk is over.
    void add(NameTerm& term);
    void add(ListedMembers& list);
    void visit(const MemberHeader& member);
    // True when the member, read with its paths as stored, surely matches
    // nothing: its stored name's last component is no name's bare name,
    // and no member list has an entry at its offset.
    bool passesBy(const MemberHeader& stored);

private:
    using Terms = std::vector<NameTerm*>;
    struct ListCursor {
        ListedMembers* list;
        // Entry indexes sorted by offset; empty when the list is in that
        // order already, as the browser writes it.
        std::vector<size_t> byPosition;
        size_t next;
        size_t entry(size_t k) const { return byPosition.empty() ? k : byPosition[k]; }
    };
    // The cursor's first entry at or after `position` is at it.
    static bool listsEntryAt(ListCursor& cursor, uint64_t position);

    const std::string& pathOf(const MemberHeader& member);
    bool hasBareName(std::string_view bare) const;
    void lookUp(const std::string& path, const ChosenMember& at);
    void matchText(const std::string& text, const ChosenMember& at);
    void meet(ListCursor& cursor, const MemberHeader& member, const ChosenMember& at);

    std::unordered_set<std::string, CaseBlindHash, CaseBlindEqual> bareNames_;  // of every term
    // The same while they are few: a million members of which one is
    // wanted cost a compare each, that mostly ends at its first bytes,
    // instead of a hash of the whole name.
    static constexpr size_t kFewNames = 4;
    std::vector<std::string> fewBareNames_;
    bool fewNamesPlain_ = true;  // none of them empty or holding a separator
    std::unordered_map<std::string, Terms> exact_;
    std::unordered_map<std::string, Terms, CaseBlindHash, CaseBlindEqual> dosPaths_, dosBareNames_;
    Terms scanned_;
    std::vector<ListCursor> lists_;
    std::string path_;  // the member's, made when needed and reused
    bool pathIsSet_ = false;
    std::optional<TextEncoding> decodeAs_;
    PatternText storedText_;

    static PatternText storedPatternText(std::optional<TextEncoding> encoding) {
        if (encoding == TextEncoding::Utf8) return PatternText::Utf8;
        if (encoding == TextEncoding::ShiftJis) return PatternText::ShiftJis;
        return PatternText::Bytes;
    }
};

void NameMatcher::add(NameTerm& term) {
    if (bareNames_.emplace(bareName(term.pattern)).second) {
        if (bareNames_.size() <= kFewNames) fewBareNames_.emplace_back(bareName(term.pattern));
        else fewBareNames_.clear();
        const std::string_view bare = bareName(term.pattern);
        if (bare.empty() || bare.find_first_of("\\/\xFF") != std::string_view::npos) fewNamesPlain_ = false;
    }
    exact_[term.pattern].push_back(&term);
    if (!term.dosMatching) return;
    if (needsScan(term.pattern)) scanned_.push_back(&term);
    else if (term.pattern.find('\\') != std::string::npos) dosPaths_[term.pattern].push_back(&term);
    else dosBareNames_[term.pattern].push_back(&term);
}

void NameMatcher::add(ListedMembers& list) {
    const MemberRefs& refs = list.refs;
    list.found.assign(refs.size(), ChosenMember{0, 0});
    ListCursor cursor{&list, {}, 0};
    bool sorted = true;
    for (size_t i = 1; i < refs.size() && sorted; ++i) sorted = refs.position(i - 1) <= refs.position(i);
    if (!sorted) {
        cursor.byPosition.resize(refs.size());
        for (size_t i = 0; i < cursor.byPosition.size(); ++i) cursor.byPosition[i] = i;
        std::stable_sort(cursor.byPosition.begin(), cursor.byPosition.end(),
                         [&](size_t a, size_t b) { return refs.position(a) < refs.position(b); });
    }
    lists_.push_back(std::move(cursor));
}

// A member whose bare name some term has: its whole path decides.
void NameMatcher::lookUp(const std::string& path, const ChosenMember& at) {
    if (auto found = exact_.find(normalizePattern(path)); found != exact_.end())
        for (NameTerm* term : found->second) term->addExact(at);
    if (auto found = dosPaths_.find(std::string_view(path)); found != dosPaths_.end())
        for (NameTerm* term : found->second) term->addDos(at);
    if (auto found = dosBareNames_.find(bareName(path)); found != dosBareNames_.end())
        for (NameTerm* term : found->second) term->addDos(at);
}

void NameMatcher::meet(ListCursor& cursor, const MemberHeader& member, const ChosenMember& at) {
    const MemberRefs& refs = cursor.list->refs;
    while (cursor.next < refs.size() && refs.position(cursor.entry(cursor.next)) < member.position) ++cursor.next;
    for (size_t k = cursor.next; k < refs.size() && refs.position(cursor.entry(k)) == member.position; ++k)
        if (refs.path(cursor.entry(k)) == pathOf(member)) cursor.list->found[cursor.entry(k)] = at;
}

const std::string& NameMatcher::pathOf(const MemberHeader& member) {
    if (!pathIsSet_) joinMemberPathInto(path_, member.dirPath, member.name);
    pathIsSet_ = true;
    return path_;
}

// Eight bytes at a time with bit 5 set in each, which folds case and a
// little more: what passes is then compared case-blind.
bool mayBeSameName(std::string_view a, std::string_view b) {
    constexpr uint64_t kFold = 0x2020202020202020u;
    if (a.size() != b.size()) return false;
    size_t i = 0;
    for (; i + 8 <= a.size(); i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if ((x | kFold) != (y | kFold)) return false;
    }
    for (; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    return true;
}

bool NameMatcher::hasBareName(std::string_view bare) const {
    if (bareNames_.empty()) return false;
    if (bareNames_.size() > kFewNames) return bareNames_.find(bare) != bareNames_.end();
    const CaseBlindEqual same;
    return std::any_of(fewBareNames_.begin(), fewBareNames_.end(),
                       [&](const std::string& name) { return mayBeSameName(name, bare) && same(name, bare); });
}

bool NameMatcher::listsEntryAt(ListCursor& cursor, uint64_t position) {
    const MemberRefs& refs = cursor.list->refs;
    while (cursor.next < refs.size() && refs.position(cursor.entry(cursor.next)) < position) ++cursor.next;
    return cursor.next < refs.size() && refs.position(cursor.entry(cursor.next)) == position;
}

bool NameMatcher::passesBy(const MemberHeader& stored) {
    if (!stored.pathsDeferred || !scanned_.empty() || stored.nonAsciiPath) return false;
    for (ListCursor& cursor : lists_)
        if (listsEntryAt(cursor, stored.position)) return false;
    if (bareNames_.empty()) return true;
    // A file's name is what follows the stored name's last separator; an
    // ASCII path splits alike in every encoding.
    auto separator = [](char c) { return c == '\\' || c == '/' || c == '\xFF'; };
    const std::string_view field = stored.storedName;
    if (field.empty() || separator(field.back())) return false;  // the name is the directory's last
    if (bareNames_.size() <= kFewNames) {
        // A few names without separators of their own: a member has one of
        // them when its stored name ends in it, after a separator or whole.
        if (fewNamesPlain_)
            return std::none_of(fewBareNames_.begin(), fewBareNames_.end(), [&](const std::string& bare) {
                if (bare.size() > field.size()) return false;
                const size_t start = field.size() - bare.size();
                const std::string_view end = field.substr(start);
                return (start == 0 || separator(field[start - 1])) && mayBeSameName(end, bare) &&
                       CaseBlindEqual()(end, bare);
            });
    }
    size_t start = field.size();
    while (start > 0 && !separator(field[start - 1])) --start;
    return !hasBareName(field.substr(start));
}

void NameMatcher::visit(const MemberHeader& member) {
    const ChosenMember at{member.position, member.nextPosition};
    pathIsSet_ = false;
    // A bare name is the name, or a directory entry's last component.
    std::string_view bare = member.name.empty() ? bareName(member.dirPath) : std::string_view(member.name);
    if (hasBareName(bare)) lookUp(pathOf(member), at);
    for (NameTerm* term : scanned_)
        if (matchPath(term->pattern, pathOf(member), storedText_)) term->addDos(at);
    for (ListCursor& cursor : lists_) meet(cursor, member, at);
    const bool named = !bareNames_.empty() || !scanned_.empty();
    if (named && decodeAs_ && member.nonAsciiPath)
        matchText(decodeNameToUtf8(pathOf(member), *decodeAs_), at);
}

// A member found by both its forms is chosen once: the choice keeps one of
// each position.
void NameMatcher::matchText(const std::string& text, const ChosenMember& at) {
    if (hasBareName(bareName(text))) lookUp(text, at);
    for (NameTerm* term : scanned_)
        if (matchPath(term->pattern, text, PatternText::Utf8)) term->addDos(at);
}

// One "@NAME" word. A member list is read before the walk; any other word
// may be a member's own path, which the walk looks for, and only when no
// member has it is NAME read as a list file.
struct ListWord {
    std::string path;  // NAME
    MemberListRead read;
    ListedMembers listed;
    NameTerm asMember;
};

// Most members are passed by on their stored name alone, before their
// paths are split or their time read: one member wanted of a million costs
// little more than a walk of the headers.
void matchInOneWalk(ArchiveWalk& walk, NameMatcher& matcher) {
    walk.headers.setDetail(HeaderDetail::StoredPaths);
    walkMembers(walk, [&](const MemberHeader& member) {
        if (!matcher.passesBy(member)) matcher.visit(walk.headers.wholeHeader());
        return true;
    });
    walk.headers.setDetail(HeaderDetail::Whole);
}

void take(const NameTerm& term, Hits& chosen) {
    const Hits& hits = term.hits();
    if (hits.empty()) std::fprintf(lha.out, "No member matches %s\n", shownName(term.pattern).c_str());
    chosen.insert(chosen.end(), hits.begin(), hits.end());
}

NameTerm dosTerm(std::string pattern) { return NameTerm{std::move(pattern), true, {}, {}}; }

class Selection {
public:
    explicit Selection(const LhaCommand& cmd);
    // One walk for the FILE arguments, the member lists and the words that
    // may be members; nothing is said. A match again, once the names'
    // encoding is chosen, forgets what the last one found.
    void match(ArchiveWalk& walk);
    // Says what matched nothing, in the command's order, reading the plain
    // list files on the way. 0, or kStatusUsage after a message.
    int choose(ArchiveWalk& walk, MemberChoice& choice);

private:
    int takeWord(ListWord& word, ArchiveWalk& walk, Hits& chosen, size_t& missing);
    int takePlainList(const ListWord& word, ArchiveWalk& walk, Hits& chosen);

    std::vector<NameTerm> names_;
    std::vector<ListWord> words_;
};

Selection::Selection(const LhaCommand& cmd) {
    for (const std::string& pattern : cmd.patterns) names_.push_back(dosTerm(pattern));
    for (const std::string& text : cmd.listWords) {
        ListWord word{text.substr(1), MemberListRead::NotMemberList, {}, {normalizePattern(text), false, {}, {}}};
        word.read = readMemberList(word.path, word.listed.refs);
        words_.push_back(std::move(word));
    }
}

void Selection::match(ArchiveWalk& walk) {
    NameMatcher matcher(walk.nameEncoding);
    for (NameTerm& term : names_) {
        term.forget();
        matcher.add(term);
    }
    for (ListWord& word : words_) {
        word.asMember.forget();
        if (word.read == MemberListRead::Read) matcher.add(word.listed);
        if (word.read == MemberListRead::NotMemberList) matcher.add(word.asMember);
    }
    matchInOneWalk(walk, matcher);
}

// A list file typed by a user: its names, matched in a walk of their own.
int Selection::takePlainList(const ListWord& word, ArchiveWalk& walk, Hits& chosen) {
    std::vector<std::string> listed;
    if (readListFile(word.path.c_str(), listed) != 0) {
        std::fprintf(lha.out, "LHA: cannot read list file %s\n", shownName(word.path).c_str());
        return kStatusUsage;
    }
    std::vector<NameTerm> terms;
    for (const std::string& entry : listed)
        if (std::string pattern = normalizePattern(entry); !pattern.empty()) terms.push_back(dosTerm(pattern));
    NameMatcher matcher(walk.nameEncoding);
    for (NameTerm& term : terms) matcher.add(term);
    if (!terms.empty()) matchInOneWalk(walk, matcher);
    for (const NameTerm& term : terms) take(term, chosen);
    return 0;
}

// A member list the browser wrote, else the member of that very path (a
// member the browser names must not make LHA read some other file), else
// a list file typed by a user.
int Selection::takeWord(ListWord& word, ArchiveWalk& walk, Hits& chosen, size_t& missing) {
    switch (word.read) {
        case MemberListRead::Read: break;
        case MemberListRead::Malformed:
            std::fprintf(lha.out, "LHA: list file %s: not a valid member list\n", shownName(word.path).c_str());
            return kStatusUsage;
        case MemberListRead::Unreadable:
            std::fprintf(lha.out, "LHA: cannot read list file %s\n", shownName(word.path).c_str());
            return kStatusUsage;
        case MemberListRead::NotMemberList:
            if (word.asMember.exact.empty()) return takePlainList(word, walk, chosen);
            chosen.insert(chosen.end(), word.asMember.exact.begin(), word.asMember.exact.end());
            return 0;
    }
    // The members found close up in place, and become the choice itself
    // when nothing was chosen before: a million of them are not copied.
    ListedMembers& listed = word.listed;
    size_t kept = 0;
    for (size_t k = 0; k < listed.refs.size(); ++k) {
        if (listed.isFound(k)) {
            listed.found[kept++] = listed.found[k];
            continue;
        }
        std::fprintf(lha.out, "LHA: no member %s at offset %" PRIu64 "; the archive has changed\n",
                     shownName(listed.refs.path(k)).c_str(), listed.refs.position(k));
        ++missing;
    }
    listed.found.resize(kept);
    if (chosen.empty()) chosen.swap(listed.found);
    else chosen.insert(chosen.end(), listed.found.begin(), listed.found.end());
    // Taken: what the entries held goes before the members are acted on.
    listed.refs.release();
    std::vector<ChosenMember>().swap(listed.found);
    return 0;
}

int Selection::choose(ArchiveWalk& walk, MemberChoice& choice) {
    Hits chosen;
    for (const NameTerm& term : names_) take(term, chosen);
    for (ListWord& word : words_)
        if (int status = takeWord(word, walk, chosen, choice.missing)) return status;
    auto byPosition = [](const ChosenMember& a, const ChosenMember& b) { return a.position < b.position; };
    auto samePosition = [](const ChosenMember& a, const ChosenMember& b) { return a.position == b.position; };
    std::sort(chosen.begin(), chosen.end(), byPosition);
    chosen.erase(std::unique(chosen.begin(), chosen.end(), samePosition), chosen.end());
    choice.members = std::move(chosen);
    return 0;
}

}  // namespace

int selectMembers(const LhaCommand& cmd, ArchiveWalk& walk, MemberChoice& choice, const WalkCheck& checkWalk) {
    choice = MemberChoice{};
    if (cmd.selectsAll) {
        settleNames(walk);
        choice.all = true;
        return 0;
    }
    Selection selection(cmd);
    selection.match(walk);
    // The names were matched as CP437, which holds for ASCII paths; when
    // the archive's names read otherwise they are matched again.
    if (settleNames(walk)) selection.match(walk);
    if (checkWalk)
        if (int status = checkWalk(walk)) return status;
    return selection.choose(walk, choice);
}

void forEachChosen(ArchiveWalk& walk, const MemberChoice& choice, const MemberVisit& visit) {
    if (choice.all) {
        walkMembers(walk, visit);
        return;
    }
    for (const ChosenMember& chosen : choice.members) {
        if (walk.headers.at(chosen.position) != HeaderStatus::Ok ||
            walk.headers.header().nextPosition != chosen.nextPosition) {
            walk.damaged = walk.stoppedAtDamage = true;
            walk.endPosition = chosen.position;
            return;
        }
        if (!visit(walk.headers.header())) return;
    }
}

std::vector<std::string> damageTexts(const ArchiveWalk& walk) {
    std::vector<std::string> texts;
    for (const auto& [offset, length] : walk.skipped) texts.push_back(skippedDamageText(offset, length));
    if (walk.stoppedAtDamage)
        texts.push_back("damaged header at offset " + std::to_string(walk.endPosition) + ", after " +
                        std::to_string(walk.memberCount) + " members");
    return texts;
}

void reportDamage(const LhaCommand& cmd, const ArchiveWalk& walk) {
    const std::string archive = shownName(cmd.archive);
    for (const std::string& text : damageTexts(walk))
        std::fprintf(lha.out, "LHA: %s: %s\n", archive.c_str(), text.c_str());
}

int openCommandArchive(const LhaCommand& cmd, ArchiveWalk& walk) {
    std::string error;
    int result = openArchive(cmd.archive.c_str(), walk, error);
    if (result == 0) {
        readNamesAs(walk, cmd.rawNames, cmd.names);
        return kStatusDone;
    }
    std::fprintf(lha.out, "LHA: %s: %s\n", shownName(cmd.archive).c_str(), error.c_str());
    return result == kNotRegularFile ? kStatusSomeFailed : kStatusUsage;
}

int openAndChoose(const LhaCommand& cmd, ArchiveWalk& walk, MemberChoice& choice, const WalkCheck& checkWalk) {
    if (int status = openCommandArchive(cmd, walk)) return status;
    return selectMembers(cmd, walk, choice, checkWalk);
}

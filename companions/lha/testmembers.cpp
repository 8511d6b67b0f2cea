#include "testmembers.h"

#include <cerrno>
#include <cstdio>
#include <deque>
#include <string>

#include "decodepool.h"
#include "lhastate.h"
#include "memberdecode.h"
#include "memberwalk.h"
#include "progress.h"
#include "safepath.h"
#include "selection.h"

namespace {

// A directory or link entry has no data to decode.
bool hasData(const MemberHeader& member) { return !member.isDirectory; }

struct TestedMember {
    std::string shown;
    PackedMember packed;
    uint64_t span;
};

// The members are decoded on the pool's threads and reported in archive
// order as their outcomes come back.
class Testing {
public:
    Testing(ArchiveWalk& walk, Progress& progress)
        : walk_(walk), archive_(walk.headers.fd()), progress_(progress), pool_(lha.decodeThreads) {}
    void test(const MemberHeader& member);
    void finishAll();
    size_t tested() const { return tested_; }
    size_t bad() const { return bad_; }

private:
    void finishOldest();

    const ArchiveWalk& walk_;
    const int archive_;
    Progress& progress_;
    std::deque<TestedMember> waiting_;
    DecodePool pool_;
    size_t tested_ = 0, bad_ = 0;
};

void Testing::test(const MemberHeader& member) {
    if (pool_.full()) finishOldest();
    ++tested_;
    waiting_.push_back(TestedMember{shownName(memberTextOf(member, walk_)), packedMemberOf(member), spanOf(member)});
    if (!hasData(member)) {
        pool_.submitDone();
        return;
    }
    const PackedMember& packed = waiting_.back().packed;
    pool_.submitDecodeOnly([archive = archive_, packed] {
        return decodePacked(archive, packed, [](const uint8_t*, size_t) { return true; });
    }, packed.packedSize);
}

void Testing::finishOldest() {
    TestedMember member = std::move(waiting_.front());
    waiting_.pop_front();
    DecodePool::Outcome outcome = pool_.collect();
    errno = outcome.error;
    if (outcome.decoded == Decoded::Good) {
        progress_.member(progress_.wantsLines() ? "Tested   " + member.shown + "\n" : std::string(), member.span);
        return;
    }
    ++bad_;
    const std::string why = decodedWhy(outcome.decoded, member.packed);
    progress_.member("Failed   " + member.shown + ": " + why + "\n", member.span, true);
}

void Testing::finishAll() {
    while (!waiting_.empty()) finishOldest();
}

// Entries of a member list that name no member were not tested: such a run
// is not "all good" however the others went.
std::string summaryOf(size_t tested, size_t bad, size_t missing) {
    std::string summary = "LHA: " + std::to_string(tested) + (tested == 1 ? " member" : " members") + " tested";
    if (bad) summary += ", " + std::to_string(bad) + " bad";
    if (missing) summary += ", " + std::to_string(missing) + " missing";
    if (!bad && !missing) summary += ", all good";
    return summary;
}

}  // namespace

int testMembers(const LhaCommand& cmd) {
    ArchiveWalk walk;
    MemberChoice choice;
    if (int status = openAndChoose(cmd, walk, choice)) return status;
    Progress progress(lha.out, totalsOf(walk, choice));
    Testing run(walk, progress);
    forEachChosen(walk, choice, [&](const MemberHeader& member) {
        run.test(member);
        return true;
    });
    run.finishAll();
    progress.finish();
    const size_t tested = run.tested(), bad = run.bad();
    const bool noneChosen = tested == 0 && choice.missing == 0 && !cmd.selectsAll;
    std::fprintf(lha.out, "%s\n", noneChosen ? "LHA: no member to test" : summaryOf(tested, bad, choice.missing).c_str());
    reportDamage(cmd, walk);
    if (tested == 0 && choice.missing == 0 && !cmd.selectsAll) return kStatusUsage;
    return bad || walk.damaged || choice.missing ? kStatusSomeFailed : kStatusDone;
}

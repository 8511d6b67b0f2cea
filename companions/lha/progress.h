#pragma once
// The lines of a long run on a terminal: a line a member for the first
// screenful, then one line rewritten in place with the members and bytes
// done of the total and the rate, so that a million members do not scroll a
// million lines past. A failure still gets its line, above the progress
// line, and a question a line of its own. Output that is no terminal (a
// pipe, a file, the tests) gets every line as before.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

struct ArchiveWalk;
struct MemberChoice;
struct MemberHeader;

// What a run will go through: its members and the archive bytes they span
// (headers and packed data). A count of 0 is not known yet (every member,
// before a walk to the end counted them).
struct ProgressTotals {
    uint64_t members = 0;
    uint64_t bytes = 0;
};
ProgressTotals totalsOf(const ArchiveWalk& walk, const MemberChoice& choice);
// 7014 as "7,014", as the summaries and the progress line count.
std::string groupedCount(uint64_t count);
// The archive bytes one member spans.
uint64_t spanOf(const MemberHeader& member);

class Progress {
public:
    // On `out` as a terminal of its own size (24 rows, 80 columns when it
    // does not say); `terminal` false keeps every line.
    Progress(FILE* out, ProgressTotals totals);
    Progress(FILE* out, ProgressTotals totals, bool terminal, unsigned rows, unsigned columns);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // A member done: its lines (each ending in '\n', perhaps none) and the
    // archive bytes it spans, 0 for more lines of a member counted already.
    // `standsOut` lines (a failure) are always written.
    void member(std::string_view lines, uint64_t span, bool standsOut = false);
    // Whether a member's ordinary lines would be written now: when not,
    // the caller need not make them.
    bool wantsLines() const { return !folding_ && !(terminal_ && linesLeft_ == 0); }
    // Before a question on `out`: it starts on a line of its own.
    void clearLine();
    // The progress line, if one was shown, in its last state and ended, so
    // that the summary follows on a line of its own.
    void finish();

private:
    void write(std::string_view lines);
    void draw();
    std::string text(double seconds) const;

    FILE* out_;
    ProgressTotals totals_;
    bool terminal_;
    unsigned linesLeft_;  // of the first screenful
    unsigned columns_;
    bool folding_ = false;  // past the first screenful: members go into the progress line
    bool shown_ = false;    // the progress line is on the screen, the cursor at its end
    uint64_t members_ = 0, bytes_ = 0;
    std::chrono::steady_clock::time_point start_, drawn_;
};

#include "progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "catalogue/memberjson.h"
#include "memberwalk.h"
#include "selection.h"

namespace {

// Often enough to look alive, seldom enough that the terminal's time is
// nothing beside the work.
constexpr auto kRedraw = std::chrono::milliseconds(100);
// The clock is read once in so many members: a million members of a few
// bytes each pass faster than the clock is worth reading for each.
constexpr uint64_t kClockEvery = 64;

struct TerminalSize {
    unsigned rows = 24, columns = 80;
};

TerminalSize sizeOf(int fd) {
    TerminalSize size;
    struct winsize ws{};
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0) {
        if (ws.ws_row) size.rows = ws.ws_row;
        if (ws.ws_col) size.columns = ws.ws_col;
    }
    return size;
}

// Bytes as MB with one decimal, in integer arithmetic.
std::string megabytes(uint64_t bytes) {
    const uint64_t tenths = (bytes * 10 + 524288) / 1048576;
    return groupedCount(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace

std::string groupedCount(uint64_t count) {
    const std::string digits = std::to_string(count);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

uint64_t spanOf(const MemberHeader& member) {
    return member.nextPosition > member.position ? member.nextPosition - member.position : 0;
}

ProgressTotals totalsOf(const ArchiveWalk& walk, const MemberChoice& choice) {
    ProgressTotals totals;
    if (!choice.all) {
        totals.members = choice.members.size();
        for (const ChosenMember& member : choice.members)
            totals.bytes = clampedSum(totals.bytes, member.nextPosition - member.position);
        return totals;
    }
    // Without a walk that counted them the members' total is not known;
    // the archive's length stands for their bytes.
    const uint64_t first = walk.firstHeader > 0 ? uint64_t(walk.firstHeader) : 0;
    const uint64_t end = walk.headers.fileLength();
    if (walk.walkedToEnd) totals.members = walk.memberCount ? walk.memberCount : walk.settlingCount;
    totals.bytes = end > first ? end - first : 0;
    return totals;
}

Progress::Progress(FILE* out, ProgressTotals totals)
    : Progress(out, totals, isatty(fileno(out)) != 0, sizeOf(fileno(out)).rows, sizeOf(fileno(out)).columns) {}

Progress::Progress(FILE* out, ProgressTotals totals, bool terminal, unsigned rows, unsigned columns)
    : out_(out),
      totals_(totals),
      terminal_(terminal),
      // The line that started the run, and the progress line itself.
      linesLeft_(rows > 2 ? rows - 2 : 1),
      columns_(std::max(columns, 20u)),
      start_(std::chrono::steady_clock::now()),
      drawn_(start_) {}

void Progress::write(std::string_view lines) {
    if (lines.empty()) return;
    if (shown_) {
        std::fputs("\r\033[K", out_);
        shown_ = false;
    }
    std::fwrite(lines.data(), 1, lines.size(), out_);
    const auto count = unsigned(std::count(lines.begin(), lines.end(), '\n'));
    linesLeft_ = count < linesLeft_ ? linesLeft_ - count : 0;
}

void Progress::member(std::string_view lines, uint64_t span, bool standsOut) {
    if (span) {
        ++members_;
        bytes_ += span;
    }
    // A run of just a screenful shows no progress line.
    if (!wantsLines()) folding_ = true;
    if (!folding_ || standsOut) {
        const bool wasShown = shown_;
        write(lines);
        if (wasShown) draw();
        return;
    }
    if (!shown_ || members_ % kClockEvery == 0) {
        const auto now = std::chrono::steady_clock::now();
        if (!shown_ || now - drawn_ >= kRedraw) draw();
    }
}

void Progress::clearLine() {
    if (!shown_) return;
    std::fputs("\r\033[K", out_);
    std::fflush(out_);
    shown_ = false;
}

void Progress::draw() {
    drawn_ = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(drawn_ - start_).count();
    std::string line = text(seconds);
    // A line that wrapped would not be rewritten in place.
    if (line.size() >= columns_) line.resize(columns_ - 1);
    std::fputs("\r", out_);
    std::fputs(line.c_str(), out_);
    std::fputs("\033[K", out_);
    std::fflush(out_);
    shown_ = true;
}

std::string Progress::text(double seconds) const {
    std::string line = groupedCount(members_);
    if (totals_.members) line += " of " + groupedCount(totals_.members);
    line += members_ == 1 && !totals_.members ? " member, " : " members, ";
    line += megabytes(bytes_);
    if (totals_.bytes) line += " of " + megabytes(std::max(bytes_, totals_.bytes));
    line += " MB";
    if (seconds >= 0.05) line += ", " + megabytes(uint64_t(double(bytes_) / seconds)) + " MB/s";
    return line;
}

void Progress::finish() {
    if (!folding_) return;
    draw();
    std::fputs("\n", out_);
    std::fflush(out_);
    shown_ = false;
}

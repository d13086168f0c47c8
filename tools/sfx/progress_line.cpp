/*
 * Keeps one line on the terminal current by erasing and rewriting it in place. Update stores the
 * latest figures and draws when the interval allows; Clear takes the line away and resets shown_,
 * which lets the next Update draw at once. Format only builds the text and touches no terminal.
 */
#include "sfx/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/codepages/code_pages.h"
#include "terminal/progress_figures.h"

namespace sfx {

namespace codepages = platform::codepages;

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kDefaultWidth = 80;               // when the terminal does not say
constexpr const char* kClearLine = "\r\033[K";  // to the line's start, and erase it

int TerminalWidth(std::FILE* terminal) {
    winsize size{};
    // Zero columns count as no answer: Format would cut every line to nothing.
    if (ioctl(fileno(terminal), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return kDefaultWidth;
}

}  // namespace

ProgressLine::ProgressLine(std::FILE* terminal, bool enabled)
    : terminal_(terminal), enabled_(enabled) {}

ProgressLine::~ProgressLine() {
    Clear();
}

std::string ProgressLine::Format(const Progress& progress, double seconds, int width) {
    // The division rounds down, so 999 permille still reads 99% and 100% needs the full 1000.
    const std::string percent = std::to_string(progress.permille / 10) + "%";
    std::string line = "sfx: ";
    if (progress.volume > 0) {
        line += "volume " + std::to_string(progress.volume) + " at " + percent;
    } else {
        line += percent;
    }
    if (progress.member > 0) {
        line += progress.members > 0 ? ", " + std::to_string(progress.member) + "/" +
                                           std::to_string(progress.members) + " members"
                                     : ", member " + std::to_string(progress.member);
    }
    line += ", " + terminal::ProgressFigures(progress.bytesDone, progress.bytesTotal, seconds);
    // The name comes from the archive: escaped, it cannot move the cursor.
    if (!progress.name.empty()) line += "  " + codepages::PrintableText(progress.name);

    std::string cut;
    // The loop counts code points, not bytes, so a cut never splits a UTF-8 character: width 80
    // leaves room for 79 of them.
    int room = width - 1;
    for (size_t at = 0; at < line.size() && room > 0; --room) {
        const size_t start = at;
        codepages::NextCodePoint(line, at);
        cut.append(line, start, at - start);
    }
    return cut;
}

void ProgressLine::Update(const Progress& progress) {
    if (!enabled_) return;
    progress_ = progress;
    const auto now = Clock::now();
    // Time runs from the first update, not from construction, so the first line is drawn with 0
    // seconds elapsed.
    if (startedAt_ == Clock::time_point{}) startedAt_ = now;
    // The figures are already stored, but nothing draws them later by itself: that takes another
    // Update.
    if (shown_ && now - drawnAt_ < kRedrawInterval) return;
    drawnAt_ = now;
    Draw();
}

void ProgressLine::Draw() {
    const double seconds = std::chrono::duration<double>(drawnAt_ - startedAt_).count();
    const std::string line = Format(progress_, seconds, TerminalWidth(terminal_));
    std::fprintf(terminal_, "%s%s", kClearLine, line.c_str());
    std::fflush(terminal_);
    shown_ = true;
}

void ProgressLine::Clear() {
    if (!enabled_ || !shown_) return;
    std::fputs(kClearLine, terminal_);
    std::fflush(terminal_);
    shown_ = false;
}

}  // namespace sfx

#include "mksfx/writing/progress.h"

#include <unistd.h>

#include <cstdio>

#include "terminal/progress_figures.h"

namespace mksfx {
namespace {

constexpr auto kInterval = std::chrono::milliseconds(250);

}  // namespace

std::string FormatProgress(uint64_t bytesDone, uint64_t bytesTotal, size_t membersDone,
                           size_t membersTotal, double seconds) {
    return "mksfx: " + std::to_string(membersDone) + "/" + std::to_string(membersTotal) +
           " members, " + terminal::ProgressFigures(bytesDone, bytesTotal, seconds);
}

ProgressMeter::ProgressMeter(bool show, uint64_t bytesTotal, size_t membersTotal)
    : enabled_(show && ::isatty(STDERR_FILENO) == 1),
      bytesTotal_(bytesTotal),
      membersTotal_(membersTotal),
      start_(Clock::now()),
      last_(start_) {}

void ProgressMeter::Update(uint64_t bytesDone, size_t membersDone) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    if (now - last_ < kInterval) return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // \r goes back to the start of the line, \x1b[K erases what a longer line left behind.
    std::fprintf(
        stderr, "\r%s\x1b[K",
        FormatProgress(bytesDone, bytesTotal_, membersDone, membersTotal_, seconds).c_str());
    std::fflush(stderr);
    shown_ = true;
}

void ProgressMeter::Clear() {
    if (!shown_) return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

}  // namespace mksfx

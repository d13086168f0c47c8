#include "mksfx/writing/progress.h"

#include <unistd.h>

#include <cstdio>

namespace mksfx {
namespace {

constexpr auto kInterval = std::chrono::milliseconds(250);
constexpr double kMegabyte = 1e6;

}  // namespace

std::string FormatProgress(uint64_t bytesDone, uint64_t bytesTotal, size_t membersDone,
                           size_t membersTotal, double seconds) {
    char line[160];
    int n = std::snprintf(line, sizeof line, "mksfx: %zu/%zu members, %.1f of %.1f MB", membersDone,
                          membersTotal, static_cast<double>(bytesDone) / kMegabyte,
                          static_cast<double>(bytesTotal) / kMegabyte);
    if (seconds >= 0.5 && bytesDone > 0 && n > 0) {
        const double rate = static_cast<double>(bytesDone) / seconds;
        const double left =
            static_cast<double>(bytesTotal > bytesDone ? bytesTotal - bytesDone : 0) / rate;
        const auto whole = static_cast<unsigned long long>(left + 0.5);
        if (whole >= 3600) {
            std::snprintf(line + n, sizeof line - static_cast<size_t>(n),
                          ", %.1f MB/s, %llu:%02llu:%02llu left", rate / kMegabyte, whole / 3600,
                          whole / 60 % 60, whole % 60);
        } else {
            std::snprintf(line + n, sizeof line - static_cast<size_t>(n),
                          ", %.1f MB/s, %llu:%02llu left", rate / kMegabyte, whole / 60,
                          whole % 60);
        }
    }
    return line;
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

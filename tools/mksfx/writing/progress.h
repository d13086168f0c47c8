// Progress of a long build on stderr: one line, rewritten in place, with the members and bytes
// done, the rate and the time left. Shown only when stderr is a terminal, so that logs and pipes
// get the closing summary alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace mksfx {

// "mksfx: 120/5006 members, 81.2 of 230.4 MB, 95.3 MB/s, 0:02 left"; before a rate can be told
// (under half a second, or nothing done yet), the rate and the time left are left out.
std::string FormatProgress(uint64_t bytesDone, uint64_t bytesTotal, size_t membersDone,
                           size_t membersTotal, double seconds);

class ProgressMeter {
public:
    // `show`: the caller wants progress (not quiet); it is shown only on a terminal.
    ProgressMeter(bool show, uint64_t bytesTotal, size_t membersTotal);
    ~ProgressMeter() { Clear(); }
    ProgressMeter(const ProgressMeter&) = delete;
    ProgressMeter& operator=(const ProgressMeter&) = delete;

    // Rewrites the line, at most a few times a second.
    void Update(uint64_t bytesDone, size_t membersDone);
    // Erases the line, so that a message or the summary stands alone.
    void Clear();

private:
    using Clock = std::chrono::steady_clock;
    bool enabled_ = false, shown_ = false;
    uint64_t bytesTotal_ = 0;
    size_t membersTotal_ = 0;
    Clock::time_point start_, last_;
};

}  // namespace mksfx

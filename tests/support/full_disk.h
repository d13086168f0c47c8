// A disk that fills up: the process may grow no file beyond a limit (RLIMIT_FSIZE, its signal
// ignored), so a write past it stores what fits and then nothing, as on a full disk. It holds
// for the whole process while the object lives.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>

namespace testsupport {

class FullDisk {
public:
    explicit FullDisk(uint64_t room) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        savedSignal_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = static_cast<rlim_t>(room);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, savedSignal_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    sighandler_t savedSignal_ = SIG_DFL;
};

}  // namespace testsupport

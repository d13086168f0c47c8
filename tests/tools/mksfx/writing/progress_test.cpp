// The progress line: members and bytes done, the rate and the time left once it can be told.
#include <gtest/gtest.h>

#include "mksfx/writing/progress.h"

namespace {

TEST(ProgressTest, LineTellsMembersBytesRateAndTimeLeft) {
    struct Case {
        uint64_t done, total;
        size_t members, membersTotal;
        double seconds;
        const char* line;
    };
    // MB means 1000000 bytes. At 0.2 s no rate is shown yet. 10 MB in 10 s is 1 MB/s, so the other
    // 990 MB take 990 s, or 16:30; 7999 MB at that rate take 7999 s, which brings in hours:
    // 2:13:19. The last case shows that 5000 bytes round to 0.0.
    const Case cases[] = {
        {0, 230000000, 0, 5006, 0.0, "mksfx: 0/5006 members, 0.0 of 230.0 MB"},
        {1000000, 230000000, 12, 5006, 0.2, "mksfx: 12/5006 members, 1.0 of 230.0 MB"},
        {115000000, 230000000, 2500, 5006, 1.0,
         "mksfx: 2500/5006 members, 115.0 of 230.0 MB, 115.0 MB/s, 0:01 left"},
        {10000000, 1000000000, 0, 1, 10.0,
         "mksfx: 0/1 members, 10.0 of 1000.0 MB, 1.0 MB/s, 16:30 left"},
        {1000000, 8000000000, 0, 1, 1.0,
         "mksfx: 0/1 members, 1.0 of 8000.0 MB, 1.0 MB/s, 2:13:19 left"},
        {5000, 5000, 3, 3, 2.0, "mksfx: 3/3 members, 0.0 of 0.0 MB, 0.0 MB/s, 0:00 left"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mksfx::FormatProgress(c.done, c.total, c.members, c.membersTotal, c.seconds),
                  c.line)
            << c.line;
    }
}

}  // namespace

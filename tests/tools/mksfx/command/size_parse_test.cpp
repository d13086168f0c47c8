// Volume sizes as floppy disks are labelled: k = 1024, m = 1000k, the result a whole number of
// bytes.
#include <gtest/gtest.h>

#include <string>

#include "mksfx/builder.h"

namespace {

TEST(ParseSizeTest, FloppySizesAndPlainBytes) {
    struct Case {
        const char* text;
        uint64_t bytes;  // 0: refused
    };
    const Case cases[] = {
        {"1.44m", 1474560}, {"1440k", 1474560},
        {"1.44M", 1474560}, {"1.2m", 1228800},
        {"720k", 737280},   {"360K", 368640},
        {"65536", 65536},   {"0.5k", 512},
        {"1.3k", 0},        {"", 0},
        {"k", 0},           {"12x", 0},
        {"1.44mb", 0},      {"-5", 0},
        {"1..2k", 0},
    };
    for (const Case& c : cases) {
        uint64_t bytes = 0;
        std::string error;
        const bool ok = mksfx::ParseSize(c.text, &bytes, &error);
        EXPECT_EQ(ok, c.bytes != 0) << "'" << c.text << "': " << error;
        if (ok) {
            EXPECT_EQ(bytes, c.bytes) << "'" << c.text << "'";
        }
    }
}

}  // namespace

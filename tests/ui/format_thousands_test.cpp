/*
 * Checks the text FormatThousands writes into a caller's buffer: commas between groups of three
 * for values from 1000 up, and none for negative values. The rows sit around the points where a
 * group is added and at both ends of int32_t.
 */
#include "ui/format_thousands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(FormatThousands, GroupsOfThree) {
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1001, "1,001"},
        {105013, "105,013"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {1002003, "1,002,003"},  // inner groups are padded to three digits
        {1000500, "1,000,500"},  // and written when they are zero
        {999999999, "999,999,999"},
        {1000000000, "1,000,000,000"},
        {1234567890, "1,234,567,890"},
        {2147483647, "2,147,483,647"},
        {-1, "-1"},  // negative values are written plainly
        {-1234567, "-1234567"},
        {INT32_MIN, "-2147483648"},
    };
    for (const auto& c : cases) {
        char out[kThousandsSize + 4];
        // The filler ensures that the terminator found is one FormatThousands wrote.
        memset(out, 'x', sizeof out);
        FormatThousands(c.value, out);
        EXPECT_EQ(std::string(out), c.text) << c.value;
        // Strictly less, to leave room for the terminator; the longest text here has 13
        // characters.
        EXPECT_LT(strlen(out), static_cast<size_t>(kThousandsSize)) << c.value;
    }
}

}  // namespace

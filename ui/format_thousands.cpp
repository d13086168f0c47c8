// Thousands separators for the byte count of the welcome page.
#include "ui/format_thousands.h"

#include <stdio.h>
#include <string.h>

namespace {

constexpr int kGroupSize = 20;  // scratch room for one formatted group

/* Appends one group to out: zero-padded to three digits once a group stands before it, and
   followed by a comma unless it is the last one. */
void AppendGroup(char* out, int32_t group, int grouped, int last) {
    char scratch[kGroupSize];  // the group as formatted
    if (grouped) {
        snprintf(scratch, sizeof scratch, last ? "%03ld" : "%03ld,", static_cast<long>(group));
    } else {
        snprintf(scratch, sizeof scratch, last ? "%ld" : "%ld,", static_cast<long>(group));
    }
    strncat(out, scratch, kThousandsSize - 1 - strlen(out));
}

}  // namespace

/* The groups are split off from the top with signed 32-bit divisions. Once a group has been
   written every lower group is written too, zeros included: 1000000 is "1,000,000", not
   "1,000". A negative value passes every comparison by and is written whole by the last
   step. */
void FormatThousands(int32_t value, char* out) {
    constexpr int32_t kDivisors[] = {1000000000, 1000000, 1000};
    out[0] = '\0';
    int grouped = 0;  // a group has been written
    for (int32_t divisor : kDivisors) {
        if (grouped || value > divisor - 1) {
            const int32_t group = value / divisor;
            AppendGroup(out, group, grouped, 0);
            value -= group * divisor;
            grouped = 1;
        }
    }
    AppendGroup(out, value, grouped, 1);
}

/*
 * Formats byte counts and elapsed time as short texts for people, in decimal units. SizeText picks
 * the unit by magnitude, while ProgressFigures stays in MB throughout, so that the part done, the
 * total and the rate can be compared at a glance.
 */
#include "terminal/progress_figures.h"

#include <cstdio>

namespace terminal {
namespace {

constexpr double kKilobyte = 1e3;
constexpr double kMegabyte = 1e6;
constexpr double kGigabyte = 1e9;

// "1:05", or "2:13:19" from an hour on.
std::string Duration(double seconds) {
    // Rounded to whole seconds before the split, so 59.6 becomes 60 and shows as "1:00", never as
    // "0:60".
    const auto whole = static_cast<unsigned long long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", whole / 3600, whole / 60 % 60,
                      whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%llu:%02llu", whole / 60, whole % 60);
    }
    return text;
}

std::string OneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace

std::string SizeText(uint64_t bytes) {
    const auto value = static_cast<double>(bytes);
    if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    if (value < kMegabyte) return OneDecimal(value / kKilobyte) + " kB";
    if (value < kGigabyte) return OneDecimal(value / kMegabyte) + " MB";
    return OneDecimal(value / kGigabyte) + " GB";
}

std::string ProgressFigures(uint64_t bytesDone, uint64_t bytesTotal, double seconds) {
    const auto done = static_cast<double>(bytesDone);
    std::string figures = OneDecimal(done / kMegabyte);
    if (bytesTotal > 0) figures += " of " + OneDecimal(static_cast<double>(bytesTotal) / kMegabyte);
    figures += " MB";
    // Past this point the rate is above zero, which the division for the time left relies on.
    if (seconds < 0.5 || bytesDone == 0) return figures;
    const double rate = done / seconds;
    figures += ", " + OneDecimal(rate / kMegabyte) + " MB/s";
    if (bytesTotal > 0) {
        // The counts are unsigned: with more done than the total, the difference would wrap to a
        // huge number, so zero is used and "0:00 left" shown. Otherwise 149.2 MB left at 95.3 MB/s
        // is 1.57 seconds, shown as "0:02 left".
        const double left =
            static_cast<double>(bytesTotal > bytesDone ? bytesTotal - bytesDone : 0);
        figures += ", " + Duration(left / rate) + " left";
    }
    return figures;
}

}  // namespace terminal

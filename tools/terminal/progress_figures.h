// The figures both tools give of work under way and done: sizes in powers of 1000, as disks and
// downloads count them, the rate and the time left.
#pragma once

#include <cstdint>
#include <string>

namespace terminal {

// "0 bytes", "999 bytes", "81.2 kB", "52.3 MB", "1.2 GB".
std::string SizeText(uint64_t bytes);

// "81.2 of 230.4 MB, 95.3 MB/s, 0:02 left" after `seconds` of work; without a total (0) as far
// as the work is known, "81.2 MB, 95.3 MB/s". Before a rate can be told (under half a second,
// or nothing done yet), the rate and the time left are left out.
std::string ProgressFigures(uint64_t bytesDone, uint64_t bytesTotal, double seconds);

}  // namespace terminal

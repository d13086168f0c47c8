// The extraction's progress on a terminal: one line on stderr, rewritten in place, in the words
// of mksfx's: how far the wizard's bar is, the member under way among all of them, the bytes
// written, the rate and the time left, and the member's name below the destination. It is
// redrawn at most ten times a second, so that the progress messages of a large archive cost
// nothing worth measuring.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace sfx {

// Where the extraction is.
struct Progress {
    int permille = 0;         // the wizard's bar: of the whole archive, or of the open volume
    int member = 0;           // the member under way, counted from 1; 0 before the first
    int members = 0;          // the archive's members; 0 when not known before the end
    int volume = 0;           // a spanned archive: the volume the bar is of; 0 otherwise
    uint64_t bytesDone = 0;   // written so far
    uint64_t bytesTotal = 0;  // to write in all; 0 when not known
    std::string name;         // the member under way, UTF-8
};

class ProgressLine {
public:
    // Draws on terminal (a terminal's stream) when enabled; otherwise every call does nothing.
    ProgressLine(std::FILE* terminal, bool enabled);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Update(const Progress& progress);
    // Takes the line away, so that a message can be written on the terminal; the next update
    // draws it again.
    void Clear();

    // The line for a terminal of the given width, `seconds` after the first update, UTF-8, cut
    // to width - 1 characters so that it never wraps:
    //   "sfx: 45%, 3/11 members, 23.5 of 52.3 MB, 20.1 MB/s, 0:02 left  Daten/Zufall.bin"
    //   "sfx: volume 2 at 45%, member 3, 23.5 MB, 20.1 MB/s  Daten/Zufall.bin"
    static std::string Format(const Progress& progress, double seconds, int width);

private:
    void Draw();

    using Clock = std::chrono::steady_clock;
    std::FILE* terminal_;
    bool enabled_;
    bool shown_ = false;
    Progress progress_;
    Clock::time_point startedAt_{};
    Clock::time_point drawnAt_{};
};

}  // namespace sfx

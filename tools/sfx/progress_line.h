// The progress page's state on a terminal: one line on stderr, the per mille and the status
// line, rewritten in place. It is redrawn at most ten times a second, so that the progress
// messages of a large archive cost nothing worth measuring.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

namespace sfx {

class ProgressLine {
public:
    // Draws on terminal (a terminal's stream) when enabled; otherwise every call does nothing.
    ProgressLine(std::FILE* terminal, bool enabled);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // The bar's per mille and, when status is not null, a new status line (code page 1252).
    void Update(int permille, const std::string* status);
    // Takes the line away, so that a message can be written on the terminal; the next update
    // draws it again.
    void Clear();

    // The line as drawn for a terminal of the given width: "NNN‰ STATUS", UTF-8, cut to
    // width - 1 characters so that it never wraps.
    static std::string Format(int permille, std::string_view status, int width);

private:
    void Draw();

    std::FILE* terminal_;
    bool enabled_;
    bool shown_ = false;
    int permille_ = 0;
    std::string status_;  // code page 1252
    std::chrono::steady_clock::time_point drawnAt_{};
};

}  // namespace sfx

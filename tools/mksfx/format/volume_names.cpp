/*
 * Builds the search pattern for further volumes from the first volume's name and picks
 * continuation names that this pattern finds. ContinuationVolumeName makes up to two candidates
 * and tests each with the same matcher, so a name is handed out only if it fits the pattern and,
 * for an 8.3 first name, is itself 8.3.
 */
#include "mksfx/format/volume_names.h"

#include <algorithm>
#include <cctype>

namespace mksfx {
namespace {

bool SameLetter(char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) ==
           std::toupper(static_cast<unsigned char>(b));
}

}  // namespace

std::string VolumeSearchPattern(std::string_view firstName) {
    const size_t n = firstName.size();
    if (n < 5) return {};
    // Taking at most n - 4 characters keeps the head from overlapping the last four: A.EXE gives
    // A*.EXE.
    const size_t head = std::min<size_t>(4, n - 4);
    return std::string(firstName.substr(0, head)) + "*" + std::string(firstName.substr(n - 4));
}

bool MatchesVolumePattern(std::string_view pattern, std::string_view fileName) {
    // Iterative wildcard match with backtracking to the last '*'.
    size_t p = 0, f = 0, starP = std::string_view::npos, starF = 0;
    while (f < fileName.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star first stands for an empty run; its place and the current file position are
            // kept for a retry.
            starP = p++;
            starF = f;
        } else if (p < pattern.size() && SameLetter(pattern[p], fileName[f])) {
            ++p;
            ++f;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last star takes one more character and matching restarts right
            // behind it. starF only grows, so the loop ends.
            p = starP + 1;
            f = ++starF;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameLetter);
}

bool IsShortName(std::string_view fileName) {
    const size_t dot = fileName.find('.');
    const std::string_view base = fileName.substr(0, dot);
    if (base.empty() || base.size() > 8) return false;
    // Without a dot the base alone decides; with one, the extension must not be empty, so "SETUP."
    // is no short name.
    if (dot == std::string_view::npos) return true;
    const std::string_view ext = fileName.substr(dot + 1);
    return !ext.empty() && ext.size() <= 3 && ext.find('.') == std::string_view::npos;
}

bool ContinuationVolumeName(std::string_view firstName, unsigned number, std::string* name,
                            std::string* error) {
    const std::string pattern = VolumeSearchPattern(firstName);
    if (pattern.empty()) {
        *error =
            "output name '" + std::string(firstName) +
            "' is too short: the extractor looks for further volumes only beside names of 5 or "
            "more characters";
        return false;
    }
    const std::string digits = std::to_string(number);
    const bool shortName = IsShortName(firstName);
    const size_t n = firstName.size();
    const size_t dot = firstName.rfind('.');
    std::string candidates[2];
    // True only for a last dot followed by exactly three characters; otherwise the first candidate
    // stays empty and is skipped below.
    if (dot != std::string_view::npos && n - dot == 4) {
        std::string base(firstName.substr(0, dot));
        // Shortens the base just enough for the digits: INSTALLS with 2 becomes INSTALL2, with 10
        // INSTAL10.
        if (shortName && base.size() + digits.size() > 8)
            base.resize(8 - std::min<size_t>(8, digits.size()));
        candidates[0] = base + digits + std::string(firstName.substr(dot));
    }
    // The pattern is not empty here, so n is at least 5 and n - 4 cannot wrap.
    candidates[1] =
        std::string(firstName.substr(0, n - 4)) + digits + std::string(firstName.substr(n - 4));
    for (const std::string& candidate : candidates) {
        // Shortening can cut into the pattern's head: volume 10000 of SETUP.EXE gives
        // SET10000.EXE, which SETU*.EXE does not match. The second candidate, SETUP10000.EXE,
        // matches but is no 8.3 name, so the call fails.
        if (candidate.empty() || !MatchesVolumePattern(pattern, candidate)) continue;
        if (shortName && !IsShortName(candidate)) continue;
        *name = candidate;
        return true;
    }
    *error = "no name for volume " + digits + " of '" + std::string(firstName) +
             "' matches the search pattern " + pattern +
             (shortName ? " and stays an 8.3 name" : "");
    return false;
}

}  // namespace mksfx

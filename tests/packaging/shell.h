// Shell commands for the tests of the installed tools: their status and what they printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

namespace packaging {

struct Ran {
    int status = -1;  // -1 when the command did not exit by itself
    std::string out;  // stdout and stderr together
};

inline Ran Shell(const std::string& command) {
    Ran ran;
    std::FILE* pipe = ::popen(("{ " + command + "; } 2>&1").c_str(), "r");
    if (!pipe) return ran;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) ran.out.append(buffer, got);
    const int raw = ::pclose(pipe);
    ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return ran;
}

inline std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string Quote(const std::filesystem::path& path) {
    return Quote(path.string());
}

inline bool HaveTool(const std::string& name) {
    return Shell("command -v " + Quote(name) + " > /dev/null").status == 0;
}

// The lines of a text, without empty ones.
inline std::set<std::string> LineSet(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.insert(line);
    return lines;
}

// The options named in an option column: each line whose first character is a '-' at an
// indent from `least` to `most` blanks starts one, naming one or two options ("-q, --quiet")
// up to two blanks; descriptions run on deeper, and values ("TEXT") are not part of the names.
inline std::set<std::string> ColumnOptions(const std::string& text, size_t least, size_t most) {
    std::set<std::string> options;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || start < least || start > most || line[start] != '-')
            continue;
        const std::string column = line.substr(start, line.find("  ", start) - start);
        // A page may set a short one's description one blank behind it: the names end where
        // a piece does not start with '-'.
        for (size_t at = 0; at < column.size() && column[at] == '-';) {
            size_t end = column.find(", ", at);
            if (end == std::string::npos) end = column.size();
            const std::string option = column.substr(at, end - at);
            options.insert(option.substr(0, option.find_first_of(" =")));
            at = end + 2;
        }
    }
    return options;
}

// The options a tool's -h lists, in its columns of two to six blanks.
inline std::set<std::string> HelpOptions(const std::string& help) {
    return ColumnOptions(help, 2, 6);
}

inline std::string Joined(const std::set<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : " ") + item;
    return text;
}

}  // namespace packaging

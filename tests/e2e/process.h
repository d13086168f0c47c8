// Running the project's programs (sfx, mksfx) as a user runs them, for the tests of whole runs:
// a child process in a folder of the test's, without a display and without the layer's own
// environment variables, its output kept. stderr may be a pseudo-terminal, as on a console.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;  // exit status; -1 when the process did not exit by itself
    std::string out;
    std::string err;
};

struct Process {
    std::string program;
    std::vector<std::string> arguments;
    fs::path folder;                       // working folder; stdout and stderr are kept there
    std::vector<std::string> environment;  // "NAME=value" added to the filtered environment
    bool terminal = false;                 // stderr on a pseudo-terminal of 80 columns
    int timeoutSeconds = 120;              // then the process is killed
};

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The test's environment without a display and the layer's own variables, with extra
// ("NAME=value") over it; the shell launches nothing unless extra says otherwise.
inline std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
    const auto named = [](const std::string& entry, const std::string& prefix) {
        return entry.rfind(prefix, 0) == 0;
    };
    const auto given = [&](const std::string& entry) {
        for (const std::string& e : extra)
            if (named(entry, e.substr(0, e.find('=') + 1))) return true;
        return false;
    };
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (named(entry, "DISPLAY=") || named(entry, "WAYLAND_DISPLAY=") || named(entry, "SFX_") ||
            named(entry, "MKSFX_") || given(entry))
            continue;
        environment.push_back(entry);
    }
    if (!given("SFX_SHELL_LAUNCH=")) environment.push_back("SFX_SHELL_LAUNCH=0");
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
}

// In the child: the folder, stdin from /dev/null, the output to the files given, then the program.
[[noreturn]] inline void ExecChild(const Process& p, const std::vector<std::string>& environment,
                                   int outFile, int errFile) {
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, 0);
    dup2(outFile, 1);
    dup2(errFile, 2);
    std::vector<char*> argv{const_cast<char*>(p.program.c_str())};
    for (const std::string& a : p.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(p.program.c_str(), argv.data(), envp.data());
    _exit(121);
}

// A process started and not yet waited for (no terminal): its id and where its output goes.
struct Started {
    pid_t pid = -1;
    fs::path out, err;
};

inline Started Start(const Process& p) {
    Started started{-1, p.folder / "process.out", p.folder / "process.err"};
    std::vector<std::string> environment = ChildEnvironment(p.environment);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(p.folder.c_str()) != 0) _exit(120);
        ExecChild(p, environment, open(started.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                  open(started.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    }
    started.pid = child;
    return started;
}

// Waits for a started process, killing it after timeoutSeconds.
inline Outcome Finish(const Started& started, int timeoutSeconds = 120) {
    Outcome outcome;
    int raw = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (waitpid(started.pid, &raw, WNOHANG) != started.pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(started.pid, SIGKILL);
            waitpid(started.pid, &raw, 0);
            outcome.err = "(killed after " + std::to_string(timeoutSeconds) + " s) ";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = ReadText(started.out);
    outcome.err += ReadText(started.err);
    return outcome;
}

inline Outcome Run(const Process& p) {
    const fs::path out = p.folder / "process.out";
    const fs::path err = p.folder / "process.err";
    std::vector<std::string> environment = ChildEnvironment(p.environment);
    int master = -1, slave = -1;
    if (p.terminal) {
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 24;
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(p.folder.c_str()) != 0) _exit(120);
        const int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFile =
            p.terminal ? slave : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (master >= 0) close(master);
        ExecChild(p, environment, outFile, errFile);
    }
    Outcome outcome;
    std::string terminalText;
    if (slave >= 0) {
        close(slave);
        fcntl(master, F_SETFL, O_NONBLOCK);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(p.timeoutSeconds);
    int raw = 0;
    bool exited = false;
    for (;;) {
        if (master >= 0) {
            char buffer[4096];
            ssize_t got;
            while ((got = read(master, buffer, sizeof buffer)) > 0)
                terminalText.append(buffer, got);
        }
        if (exited) break;
        if (waitpid(child, &raw, WNOHANG) == child) {
            exited = true;  // one more read takes what the terminal still holds
            continue;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &raw, 0);
            outcome.err = "(killed after " + std::to_string(p.timeoutSeconds) + " s) ";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (master >= 0) close(master);
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = ReadText(out);
    outcome.err += p.terminal ? terminalText : ReadText(err);
    return outcome;
}

// sfx and mksfx of this build.
inline Outcome RunSfx(const fs::path& folder, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment = {}, bool terminal = false) {
    return Run({SFX_COMMAND_PATH, arguments, folder, environment, terminal});
}

inline Outcome RunMksfx(const fs::path& folder, const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment = {}) {
    return Run({SFX_MKSFX_PATH, arguments, folder, environment});
}

inline size_t Lines(const std::string& text) {
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

}  // namespace e2e

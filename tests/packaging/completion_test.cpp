// The completions of sfx and mksfx, loaded in bash (with bash-completion) and in zsh (its
// completion system, driven in a pseudo-terminal as a user types): the values of the options
// that take a few, archives for the argument, and the options the tools' -h lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "packaging/shell.h"
#include "support/scratch.h"
#include "support/volume_files.h"

namespace {

namespace fs = std::filesystem;
using packaging::Quote;
using packaging::Shell;

const fs::path kCompletions = fs::path(SFX_SOURCE_DIR) / "packaging" / "completion";
constexpr const char* kBashCompletion = "/usr/share/bash-completion/bash_completion";

// bash: the words of a command line (the last one is completed) given to the tool's completion
// function as bash gives them; what it offers, a line each.
constexpr const char* kBashDriver = R"SH(
source "$1" || exit 2
source "$2/sfx" && source "$2/mksfx" || exit 2
shift 2
COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
COMPREPLY=()
function=$(complete -p "$1" | sed 's/.*-F \([^ ]*\).*/\1/')
"$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
printf '%s\n' "${COMPREPLY[@]}"
)SH";

// zsh: an interactive zsh in a pseudo-terminal with the completion folder in its fpath; the
// line is typed with a Tab behind it, and compadd writes what it adds to a file.
constexpr const char* kZshDriver = R"SH(
zmodload zsh/zpty || exit 2
zpty z zsh -f -i
zpty -w z "fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D -d /dev/null"
zpty -w z "compadd() { local -a new; builtin compadd -O new \"\$@\"; print -rl -- \$new >> $3; builtin compadd \"\$@\" }"
zpty -w z "__done() { print -r -- ':done' >> $3 }; comppostfuncs=(__done); : > $3.ready"
for i in {1..300}; do [[ -e $3.ready ]] && break; sleep 0.1; done
sleep 0.2
zpty -n -w z "$2"$'\t'
for i in {1..300}; do grep -qx ':done' $3 2>/dev/null && break; sleep 0.1; done
zpty -d z
grep -vx ':done' $3
)SH";

class Completion : public ::testing::Test {
protected:
    Completion() : folder_(SFX_TEST_TMP, testsupport::CurrentTestName()) {
        std::ofstream(folder_ / "bash_driver.sh") << kBashDriver;
        std::ofstream(folder_ / "zsh_driver.zsh") << kZshDriver;
        // What the argument may be completed to: archives and folders, not other files.
        fs::create_directories(folder_ / "work" / "Unterordner");
        for (const char* file : {"SETUP.EXE", "alt.exe", "Liesmich.txt"})
            std::ofstream(folder_ / "work" / file) << "x";
    }

    // The tools of this build come first in PATH: bash's completion asks them for --help.
    std::string InWork() const {
        return "cd " + Quote(folder_ / "work") + " && PATH=" +
               Quote(fs::path(SFX_COMMAND_PATH).parent_path().string() + ":" +
                     fs::path(SFX_MKSFX_PATH).parent_path().string() + ":/usr/bin:/bin") +
               " ";
    }

    std::set<std::string> Bash(const std::vector<std::string>& words) const {
        std::string command = InWork() + "bash " + Quote(folder_ / "bash_driver.sh") + " " +
                              Quote(std::string(kBashCompletion)) + " " + Quote(kCompletions);
        for (const std::string& word : words) command += " " + Quote(word);
        const packaging::Ran ran = Shell(command);
        EXPECT_EQ(ran.status, 0) << ran.out;
        return packaging::LineSet(ran.out);
    }

    std::set<std::string> Zsh(const std::string& line) const {
        const fs::path offers = folder_ / ("offers" + std::to_string(++zshRuns_));
        const packaging::Ran ran =
            Shell(InWork() + "zsh -f " + Quote(folder_ / "zsh_driver.zsh") + " " +
                  Quote(kCompletions) + " " + Quote(line) + " " + Quote(offers));
        EXPECT_EQ(ran.status, 0) << ran.out;
        return packaging::LineSet(ran.out);
    }

    testsupport::ScratchFolder folder_;
    mutable int zshRuns_ = 0;
};

struct Case {
    std::vector<std::string> words;  // the last is completed
    std::set<std::string> offers;    // empty: the long options of the tool's -h
};

std::vector<Case> Cases() {
    return {
        {{"sfx", "--overwrite", ""}, {"ask", "all", "none"}},
        {{"sfx", "--winver", ""}, {"3.10", "3.95"}},
        {{"sfx", "--overwrite", "a"}, {"ask", "all"}},
        {{"sfx", ""}, {"SETUP.EXE", "alt.exe", "Unterordner"}},
        {{"sfx", "--"}, {}},
        {{"mksfx", "--level", ""}, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {{"mksfx", "--list", ""}, {"SETUP.EXE", "alt.exe", "Unterordner"}},
        {{"mksfx", "--"}, {}},
    };
}

// The offers of a case; for "--" the long options of the tool's -h (bash and zsh offer the
// long one of "-q, --quiet").
std::set<std::string> Expected(const Case& c) {
    if (!c.offers.empty()) return c.offers;
    std::set<std::string> options;
    const char* tool = c.words[0] == "sfx" ? SFX_COMMAND_PATH : SFX_MKSFX_PATH;
    for (const std::string& option :
         packaging::HelpOptions(Shell(Quote(std::string(tool)) + " -h").out))
        if (option.rfind("--", 0) == 0) options.insert(option);
    return options;
}

std::string Line(const Case& c) {
    std::string line;
    for (const std::string& word : c.words) line += (line.empty() ? "" : " ") + word;
    return line;
}

TEST_F(Completion, InBash) {
    if (!fs::exists(kBashCompletion) || !packaging::HaveTool("bash"))
        GTEST_SKIP() << "bash-completion is missing (package bash-completion)";
    for (const Case& c : Cases()) {
        EXPECT_EQ(packaging::Joined(Bash(c.words)), packaging::Joined(Expected(c))) << Line(c);
    }
}

TEST_F(Completion, InZsh) {
    if (!packaging::HaveTool("zsh")) GTEST_SKIP() << "zsh is missing (package zsh)";
    for (const Case& c : Cases()) {
        EXPECT_EQ(packaging::Joined(Zsh(Line(c))), packaging::Joined(Expected(c))) << Line(c);
    }
}

}  // namespace

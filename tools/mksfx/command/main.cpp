// mksfx: command-line front of the archive builder.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>

#include <iostream>
#include <string>
#include <vector>

#include "mksfx/builder.h"
#include "mksfx/command/options.h"
#include "mksfx/command/title_fit.h"
#include "mksfx/command/trial_extraction.h"
#include "mksfx/files/input_file.h"
#include "mksfx/format/settings_block.h"
#include "mksfx/format/stub.h"
#include "platform/codepages/code_pages.h"

namespace mksfx {
namespace {

// Exit statuses, as sfx has them (sysexits.h where one fits).
constexpr int kExitOk = 0;
constexpr int kExitUsage = 64;         // EX_USAGE
constexpr int kExitDataError = 65;     // EX_DATAERR: refused, damaged, no such archive
constexpr int kExitNoInput = 66;       // EX_NOINPUT: an input cannot be read
constexpr int kExitCannotCreate = 73;  // EX_CANTCREAT: an output cannot be made or written
// The longest intro file that can still give 999 characters: three bytes of UTF-8 for each, and
// the one trailing line break that is dropped.
constexpr size_t kIntroFileMax = 3 * kIntroMax + 2;
constexpr size_t kPasswordFileMax = 64 * 1024;  // the first line is taken; the rest may be anything
constexpr const char* kVersionText = "mksfx " MKSFX_VERSION
                                     "\nBuilds self-extracting archives for 16-bit Windows (3.1 "
                                     "and 95), and lists and tests them.\n";

// Messages name files and members, which may hold control characters: they are printed escaped,
// a line each (several refusals come as several lines).
int Fail(const std::string& message, int status) {
    if (message.empty()) return status;
    for (size_t start = 0; start <= message.size();) {
        const size_t end = std::min(message.find('\n', start), message.size());
        std::cerr << "mksfx: "
                  << platform::codepages::PrintableText(message.substr(start, end - start)) << "\n";
        start = end + 1;
    }
    if (status == kExitUsage) std::cerr << "mksfx: try 'mksfx -h'\n";
    return status;
}

// An option's file that cannot be read is missing input; one that can but holds what the archive
// cannot take is refused.
int FileFault(const std::string& path) {
    return access(path.c_str(), R_OK) != 0 ? kExitNoInput : kExitDataError;
}

int StatusOf(BuildFault fault) {
    switch (fault) {
        case BuildFault::kInput:
            return kExitNoInput;
        case BuildFault::kOutput:
            return kExitCannotCreate;
        default:
            return kExitDataError;
    }
}

std::string TextFromFile(const std::string& path, std::string* error) {
    Bytes bytes;
    if (!ReadFileUpTo(path, kIntroFileMax,
                      "an intro text of " + std::to_string(kIntroMax) + " characters", &bytes,
                      error)) {
        return {};
    }
    std::string text(bytes.begin(), bytes.end());
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) {
        text.resize(text.size() - 2);
    } else if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

// The first line of a password file, without its line break (LF or CR LF), as sfx reads it.
std::string PasswordFromFile(const std::string& path, std::string* error) {
    Bytes bytes;
    if (!ReadFileUpTo(path, kPasswordFileMax, "a password file", &bytes, error)) return {};
    std::string text(bytes.begin(), bytes.end());
    text = text.substr(0, text.find('\n'));
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty()) *error = path + " holds no password in its first line";
    return text;
}

// The options, then one of --test, --list, --from-zip or packing; returns the exit status.
int Run(int argc, char** argv) {
    // The compressing threads free buffers of about 1 MiB all the time. glibc raises its mmap
    // threshold past such a size after the first free and then keeps the freed memory in each
    // thread's arena; a fixed threshold hands it back and keeps the peak memory down.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    CommandLine line;
    if (const std::string usage = ParseCommandLine(argc, argv, &line); !usage.empty()) {
        return Fail(usage, kExitUsage);
    }
    if (line.help) {
        std::cout << HelpText();
        return kExitOk;
    }
    if (line.version) {
        std::cout << kVersionText;
        return kExitOk;
    }
    std::string error;
    if (line.passwordFile && !line.options.password.empty()) {
        return Fail("--password and --password-file cannot be combined", kExitUsage);
    }
    if (line.passwordFile && line.fromZip)
        return Fail("--password-file cannot be combined with --from-zip", kExitUsage);
    if (line.test) {
        if (line.positional.size() != 1 || line.fromZip || line.list)
            return Fail("--test takes one archive and nothing else", kExitUsage);
        if (!line.options.password.empty())
            return Fail("--test takes the password from --password-file", kExitUsage);
        const TestOptions test{line.positional[0], line.passwordFile.value_or(""),
                               line.options.quiet};
        const int status = TestArchive(test, std::cout, &error);
        Fail(error, status);
        return status;
    }
    if ((line.namesOnly || line.json) && !line.list)
        return Fail(std::string(line.json ? "--json" : "-1") + " needs --list", kExitUsage);
    if (line.list) {
        if (line.positional.size() != 1 || line.fromZip)
            return Fail("--list takes one archive and nothing else", kExitUsage);
        if (line.namesOnly && line.json)
            return Fail("-1 and --json cannot be combined", kExitUsage);
        const std::string& archive = line.positional[0];
        const ListFormat format = line.json        ? ListFormat::Json
                                  : line.namesOnly ? ListFormat::Names
                                                   : ListFormat::Table;
        std::vector<std::string> problems;
        if (ListArchive(archive, std::cout, &problems, format)) return kExitOk;
        std::cout.flush();
        const int status = FileFault(archive) == kExitNoInput ? kExitNoInput : kExitDataError;
        for (const std::string& problem : problems) Fail(problem, status);
        return status;
    }
    Options& o = line.options;
    if (line.passwordFile) {
        o.password = PasswordFromFile(*line.passwordFile, &error);
        if (!error.empty()) return Fail("--password-file: " + error, FileFault(*line.passwordFile));
    }
    if (line.introFile) {
        o.settings.intro = TextFromFile(*line.introFile, &error);
        if (!error.empty()) return Fail("--intro: " + error, FileFault(*line.introFile));
    }
    if (line.stubFile && !ReadFileUpTo(*line.stubFile, kLargestProgramImage,
                                       "a program image in front of an archive", &o.stub, &error)) {
        return Fail("--stub: " + error, FileFault(*line.stubFile));
    }
    if (line.stubFile && o.stub.empty())
        return Fail("--stub: " + *line.stubFile + " is empty", kExitDataError);

    bool built = false;
    BuildFault fault = BuildFault::kNone;
    std::vector<std::string> volumes;
    if (line.fromZip) {
        if (line.positional.size() != 1)
            return Fail("--from-zip takes exactly one OUTPUT", kExitUsage);
        if (!o.password.empty())
            return Fail("--password cannot be combined with --from-zip", kExitUsage);
        if (line.levelGiven) return Fail("--level cannot be combined with --from-zip", kExitUsage);
        built = BuildFromZip(o, line.positional[0], *line.fromZip, &error, &volumes, &fault);
    } else {
        if (line.positional.size() < 2)
            return Fail("need an OUTPUT and at least one INPUT", kExitUsage);
        const std::vector<std::string> inputs(line.positional.begin() + 1, line.positional.end());
        built = BuildFromPaths(o, line.positional[0], inputs, &error, &volumes, &fault);
    }
    if (!built) return Fail(error, StatusOf(fault));
    if (!o.quiet && !o.settings.title.empty()) {
        if (const std::string warning = TitleWarning(line.positional[0]); !warning.empty())
            std::cerr << "mksfx: warning: " << warning << "\n";
    }
    return kExitOk;
}

}  // namespace
}  // namespace mksfx

int main(int argc, char** argv) {
    return mksfx::Run(argc, argv);
}

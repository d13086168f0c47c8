/*
 * Checks a --run name against the archive's member names and words the refusal. The name is turned
 * to '/' first, as the members are written, and the suggestion goes back to '\' for display. An
 * empty result means there is nothing to refuse.
 */
#include "mksfx/format/run_after.h"

#include <algorithm>

#include "platform/codepages/code_pages.h"

namespace mksfx {
namespace {

std::string WithSlashes(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

std::string WithBackslashes(std::string name) {
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

std::string LastPart(const std::string& name) {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

std::string RunAfterFault(const std::string& runAfter, const std::vector<std::string>& members) {
    if (runAfter.empty()) return {};
    const std::string wanted = WithSlashes(runAfter);
    // Names with a leading slash or a colon lie elsewhere, so the member list cannot decide on
    // them.
    if (wanted.front() == '/' || wanted.find(':') != std::string::npos) return {};
    using platform::codepages::EqualIgnoringCase;
    const std::string* alike = nullptr;  // a file of the same name in another folder
    for (const std::string& member : members) {
        if (member.empty() || member.back() == '/') continue;
        if (EqualIgnoringCase(member, wanted)) return {};
        // Keeps the first namesake only; the loop goes on because a later full match still wins.
        if (!alike && EqualIgnoringCase(LastPart(member), LastPart(wanted))) alike = &member;
    }
    std::string fault = "--run " + runAfter + " is not a member";
    if (alike) return fault + "; did you mean " + WithBackslashes(*alike) + "?";
    return fault + " of the archive: name the file as it lies below the destination folder";
}

}  // namespace mksfx

// What became of each member in an unattended run, told from what the wizard shows: a member
// begins when its status line " Kopiert: PATH" comes, fails when the error question about it
// comes, and has been extracted when the next member begins or the walk ends without a
// question about it. One that was skipped (an existing file kept) is told so when the next one
// begins, unless the error question about it comes first: a folder member kept as a file fails.
//
// With a report, every member's outcome is a line on the report stream:
//   OK      NAME
//   FAILED  NAME: REASON
//   SKIPPED NAME: REASON
// Without one, only failures are told, as "sfx: NAME: REASON" lines on stderr.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace sfx {

class MemberOutcomes {
public:
    // say writes one line of its own on stderr (the progress line makes room for it); report is
    // null without a report.
    MemberOutcomes(std::function<void(const std::string&)> say, std::FILE* report);

    // A member's status line came. path is what the status line shows (code page 1252), name
    // the member's name to tell (UTF-8).
    void Began(std::string path, std::string name);
    // The error question came. It names the member begun last when it shows that member's
    // path; otherwise it is about a directory entry without a name. reason is UTF-8.
    void Failed(const std::string& question, const std::string& reason);
    // The member begun last gets nothing, for this reason (UTF-8).
    void Skipped(const std::string& reason);
    // The archive itself cannot be extracted, for this reason (UTF-8): a failure of its own,
    // named after the archive.
    void ArchiveFailed(const std::string& archive, const std::string& reason);
    // The walk has ended: the member begun last was extracted.
    void WalkEnded();
    // The run stopped while a member was under way: it was not extracted, for this reason
    // (told in the report only: without one, the run's own message says it).
    void Stopped(const std::string& reason);

    // Called with the path (code page 1252) of each member told as extracted.
    void OnExtracted(std::function<void(const std::string& path)> hook) {
        extracted_ = std::move(hook);
    }

    int Failures() const { return failures_; }
    int Skips() const { return skips_; }
    // The member under way, if any (UTF-8).
    const std::string* Current() const { return pending_ ? &pending_->name : nullptr; }

private:
    struct Member {
        std::string path;     // code page 1252
        std::string name;     // UTF-8
        std::string skipped;  // why it was skipped, or empty
    };
    void Tell(const char* outcome, const std::string& name, const std::string& reason);
    // The member begun last was extracted, or skipped when it was.
    void Done();

    std::function<void(const std::string&)> say_;
    std::FILE* report_;
    std::optional<Member> pending_;
    std::function<void(const std::string&)> extracted_;
    int failures_ = 0;
    int skips_ = 0;
};

}  // namespace sfx

#include "sfx/member_outcomes.h"

#include "platform/codepages/code_pages.h"

namespace sfx {

namespace codepages = platform::codepages;

MemberOutcomes::MemberOutcomes(std::function<void(const std::string&)> say, std::FILE* report)
    : say_(std::move(say)), report_(report) {}

void MemberOutcomes::Tell(const char* outcome, const std::string& name, const std::string& reason) {
    const bool failed = outcome[0] == 'F';
    if (failed) ++failures_;
    if (report_) {
        std::string line = std::string(outcome);
        line.resize(8, ' ');
        line += name;
        if (!reason.empty()) line += (name.empty() ? "" : ": ") + reason;
        std::fprintf(report_, "%s\n", codepages::PrintableText(line).c_str());
        std::fflush(report_);
    } else if (failed) {
        say_(name.empty() ? reason : name + ": " + reason);
    }
}

// The member begun last was extracted, or skipped when it was.
void MemberOutcomes::Done() {
    if (!pending_) return;
    if (!pending_->skipped.empty()) {
        ++skips_;
        Tell("SKIPPED", pending_->name, pending_->skipped);
    } else {
        Tell("OK", pending_->name, "");
        if (extracted_) extracted_(pending_->path);
    }
    pending_.reset();
}

void MemberOutcomes::Began(std::string path, std::string name) {
    Done();
    pending_ = Member{std::move(path), std::move(name), {}};
}

void MemberOutcomes::Failed(const std::string& question, const std::string& reason) {
    if (pending_ && question.find(pending_->path) != std::string::npos) {
        Tell("FAILED", pending_->name, reason);
        pending_.reset();
        return;
    }
    Done();
    Tell("FAILED", "", reason);
}

// Told when the next member begins: the error question about the same member may come first
// (a folder member whose place holds a file that is kept fails).
void MemberOutcomes::Skipped(const std::string& reason) {
    if (pending_) pending_->skipped = reason;
}

void MemberOutcomes::ArchiveFailed(const std::string& archive, const std::string& reason) {
    Done();
    Tell("FAILED", archive, reason);
}

void MemberOutcomes::WalkEnded() {
    Done();
}

void MemberOutcomes::Stopped(const std::string& reason) {
    if (pending_ && !pending_->skipped.empty()) {
        Done();
        return;
    }
    if (!pending_) return;
    // Without a report the run's own message says why it stopped.
    if (report_) {
        Tell("FAILED", pending_->name, reason);
    } else {
        ++failures_;
    }
    pending_.reset();
}

}  // namespace sfx

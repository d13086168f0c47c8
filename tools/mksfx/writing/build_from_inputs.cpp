// BuildFromMembers and BuildFromPaths: members from memory or from the host's files.
#include <algorithm>
#include <filesystem>
#include <iostream>

#include "mksfx/builder.h"
#include "mksfx/files/host_files.h"
#include "mksfx/format/run_after.h"
#include "mksfx/format/settings_block.h"
#include "mksfx/format/volume_names.h"
#include "mksfx/files/input_file.h"
#include "mksfx/writing/archive_writer.h"

namespace mksfx {
namespace {

MemberInput Describe(const std::string& name, bool folder, uint16_t dosTime, uint16_t dosDate,
                     uint8_t attributes, uint64_t size) {
    MemberInput input;
    input.name = name;
    input.folder = folder;
    input.dosTime = dosTime;
    input.dosDate = dosDate;
    input.attributes = attributes;
    input.size = size;
    return input;
}

constexpr size_t kRefusalsTold = 100;  // a tree of thousands of bad names is not listed whole

void Note(BuildFault* fault, BuildFault what) {
    if (fault) *fault = what;
}

// Every member is checked before the output is begun, so that a refusal (a name, a size, the
// number of members, the file to open at the end) leaves nothing behind and costs no packing.
// Every refusal is told, a line each, so that a tree with several bad names is mended in one go.
// *inputFailed is set by an input that cannot be opened while packing.
bool Build(const Options& options, const std::string& outputPath,
           const std::vector<MemberInput>& inputs, std::string* error,
           std::vector<std::string>* volumes, BuildFault* fault, const bool* inputFailed) {
    ArchiveWriter writer(options);
    std::vector<PreparedMember> prepared(inputs.size());
    std::vector<std::string> refusals, names;
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::string refusal;
        if (!writer.Prepare(inputs[i], &prepared[i], &refusal)) refusals.push_back(refusal);
        const std::string& name = inputs[i].name;
        names.push_back(inputs[i].folder && (name.empty() || name.back() != '/') ? name + "/"
                                                                                 : name);
    }
    // A name too long for the settings block is refused by the settings' own check.
    const std::string& runAfter = options.settings.runAfter;
    if (const std::string run = RunAfterFault(runAfter, names);
        options.runAfterIsMember && !run.empty() && runAfter.size() <= kRunAfterMax)
        refusals.push_back(run);
    if (!refusals.empty()) {
        error->clear();
        for (size_t i = 0; i < refusals.size() && i < kRefusalsTold; ++i)
            *error += (i == 0 ? "" : "\n") + refusals[i];
        if (refusals.size() > kRefusalsTold)
            *error += "\n" + std::to_string(refusals.size() - kRefusalsTold) + " more refused";
        Note(fault, BuildFault::kRefused);
        return false;
    }
    if (writer.Begin(outputPath, error) && writer.Pack(inputs, prepared, error) &&
        writer.Finish(volumes, error))
        return true;
    BuildFault why = BuildFault::kRefused;
    if (writer.OutputFailed()) {
        why = BuildFault::kOutput;
    } else if (inputFailed && *inputFailed) {
        why = BuildFault::kInput;
    }
    Note(fault, why);
    return false;
}

// Whether an entry of the inputs is the output itself, or a further volume of an earlier build
// of it, which an input folder that holds the output would otherwise pack.
class OutputFiles {
public:
    explicit OutputFiles(const std::string& outputPath) {
        std::error_code ignored;
        const std::filesystem::path output = std::filesystem::absolute(outputPath, ignored);
        paths_.push_back(std::filesystem::weakly_canonical(output, ignored));
        const std::string first = output.filename().string();
        for (unsigned number = 2; number <= 0xFFFF; ++number) {
            std::string name, unused;
            if (!ContinuationVolumeName(first, number, &name, &unused)) break;
            const std::filesystem::path volume = output.parent_path() / name;
            if (!std::filesystem::exists(volume, ignored)) break;
            paths_.push_back(std::filesystem::weakly_canonical(volume, ignored));
        }
    }
    bool Holds(const std::string& path) const {
        std::error_code ignored;
        const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ignored);
        return std::find(paths_.begin(), paths_.end(), canonical) != paths_.end();
    }

private:
    std::vector<std::filesystem::path> paths_;
};

}  // namespace

bool BuildFromMembers(const Options& options, const std::string& outputPath,
                      const std::vector<Member>& members, std::string* error,
                      std::vector<std::string>* volumes, BuildFault* fault) {
    std::vector<MemberInput> inputs;
    for (const Member& member : members) {
        MemberInput input = Describe(member.name, member.folder, member.dosTime, member.dosDate,
                                     member.attributes, member.data.size());
        input.method = member.method;
        const ByteView data(member.data);
        const std::string name = member.name;
        input.open = [data, name](std::shared_ptr<const ByteSource>* source, std::string*) {
            *source = std::make_shared<MemoryByteSource>(data, "member '" + name + "'");
            return true;
        };
        inputs.push_back(std::move(input));
    }
    return Build(options, outputPath, inputs, error, volumes, fault, nullptr);
}

bool BuildFromPaths(const Options& options, const std::string& outputPath,
                    const std::vector<std::string>& inputPaths, std::string* error,
                    std::vector<std::string>* volumes, BuildFault* fault) {
    std::vector<HostEntry> entries;
    if (!CollectInputs(inputPaths, options.quiet, &entries, error)) {
        Note(fault, BuildFault::kInput);
        return false;
    }
    const OutputFiles output(outputPath);
    auto inputFailed = std::make_shared<bool>(false);
    std::vector<MemberInput> inputs;
    for (const HostEntry& entry : entries) {
        if (!entry.folder && output.Holds(entry.path)) {
            if (!options.quiet)
                std::cerr << "mksfx: warning: leaving out " << entry.path
                          << ", the output itself\n";
            continue;
        }
        MemberInput input = Describe(entry.name, entry.folder, entry.dosTime, entry.dosDate,
                                     entry.attributes, entry.size);
        const std::string path = entry.path;
        const uint64_t size = entry.size;
        input.open = [path, size, inputFailed](std::shared_ptr<const ByteSource>* source,
                                               std::string* error) {
            auto file = std::make_shared<InputFile>();
            if (!file->Open(path, error)) {
                *inputFailed = true;
                return false;
            }
            if (file->Size() < size) {
                *error = path + " has shrunk to " + std::to_string(file->Size()) +
                         " bytes since it was listed with " + std::to_string(size);
                return false;
            }
            *source = std::move(file);
            return true;
        };
        inputs.push_back(std::move(input));
    }
    return Build(options, outputPath, inputs, error, volumes, fault, inputFailed.get());
}

}  // namespace mksfx

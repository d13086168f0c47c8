// BuildFromMembers and BuildFromPaths: members from memory or from the host's files.
#include "mksfx/builder.h"
#include "mksfx/files/host_files.h"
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

// Every member is checked before the output is begun, so that a refusal (a name, a size, the
// number of members) leaves nothing behind and costs no packing.
bool Build(const Options& options, const std::string& outputPath,
           const std::vector<MemberInput>& inputs, std::string* error,
           std::vector<std::string>* volumes) {
    ArchiveWriter writer(options);
    std::vector<PreparedMember> prepared(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (!writer.Prepare(inputs[i], &prepared[i], error)) return false;
    }
    return writer.Begin(outputPath, error) && writer.Pack(inputs, prepared, error) &&
           writer.Finish(volumes, error);
}

}  // namespace

bool BuildFromMembers(const Options& options, const std::string& outputPath,
                      const std::vector<Member>& members, std::string* error,
                      std::vector<std::string>* volumes) {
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
    return Build(options, outputPath, inputs, error, volumes);
}

bool BuildFromPaths(const Options& options, const std::string& outputPath,
                    const std::vector<std::string>& inputPaths, std::string* error,
                    std::vector<std::string>* volumes) {
    std::vector<HostEntry> entries;
    if (!CollectInputs(inputPaths, options.quiet, &entries, error)) return false;
    std::vector<MemberInput> inputs;
    for (const HostEntry& entry : entries) {
        MemberInput input = Describe(entry.name, entry.folder, entry.dosTime, entry.dosDate,
                                     entry.attributes, entry.size);
        const std::string path = entry.path;
        const uint64_t size = entry.size;
        input.open = [path, size](std::shared_ptr<const ByteSource>* source, std::string* error) {
            auto file = std::make_shared<InputFile>();
            if (!file->Open(path, error)) return false;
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
    return Build(options, outputPath, inputs, error, volumes);
}

}  // namespace mksfx

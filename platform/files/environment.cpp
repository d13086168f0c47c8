// The control functions of dos_environment.h: drive mapping, start-up from the host, the TEMP
// variable, path conversion for tests, and the reset to the start state.
#include "platform/files/dos_environment.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/codepages/code_pages.h"
#include "platform/files/dos_path.h"
#include "platform/files/find_files.h"
#include "platform/files/folder_watch.h"
#include "platform/files/handle_table.h"
#include "platform/files/layer_reset.h"
#include "platform/files/pinned_files.h"
#include "platform/files/selectors.h"

namespace platform::files {
namespace {

constexpr const char* kTempName = "TEMP";

// The TEMP value this layer wrote last, so that a second start-up takes the host's own value
// and not the DOS form it put there itself.
struct TempMemory {
    std::string written;
    std::optional<std::string> hostValue;
};

// One copy lives for the whole process, so the remembered value outlasts a single start-up.
TempMemory& Temp() {
    static TempMemory memory;
    return memory;
}

// "3.10", "3.1", "3.95", "4.0": major and minor as Windows counts them (3.1 is 3.10).
bool ParseVersion(const char* text, int& major, int& minor) {
    if (text == nullptr) return false;
    const char* dot = std::strchr(text, '.');
    // The major part takes one or two digits, so ".1" and "310" are refused. The digit loop below
    // also turns away a second dot, as in "3.1.1".
    if (dot == nullptr || dot == text || dot - text > 2) return false;
    const size_t minorDigits = std::strlen(dot + 1);
    if (minorDigits < 1 || minorDigits > 2) return false;
    for (const char* c = text; *c != '\0'; ++c) {
        if (c != dot && (*c < '0' || *c > '9')) return false;
    }
    major = std::atoi(text);
    // A single minor digit counts tens: "3.1" gives 1 * 10 = 10, the same as "3.10", while "3.95"
    // stays 95.
    minor = std::atoi(dot + 1) * (minorDigits == 1 ? 10 : 1);
    return true;
}

// Looks at the first two characters alone; whether the drive is mapped or the folder exists is not
// asked.
bool LooksLikeDosPath(std::string_view value) {
    return value.size() >= 2 && value[1] == ':' && DriveOfLetter(value[0]).has_value();
}

void SeedTempVariable() {
    TempMemory& memory = Temp();
    std::optional<std::string> hostTemp;
    if (const char* now = std::getenv(kTempName)) {
        // When TEMP still holds what was written here, the remembered host value stands in for it,
        // so the DOS form is worked out again from the host path under the present drives and name
        // form.
        hostTemp =
            (now == memory.written && memory.hostValue) ? *memory.hostValue : std::string(now);
    }
    memory.hostValue = hostTemp;
    // Tried in this order: the host's TEMP, TMPDIR, then "/tmp". One that is empty, has no DOS
    // form or exceeds kMaxDosPath gives way to the next; if none fits, TEMP keeps its value.
    std::optional<std::string> candidates[3] = {hostTemp, std::nullopt, std::string("/tmp")};
    if (const char* tmpdir = std::getenv("TMPDIR")) candidates[1] = std::string(tmpdir);
    for (const auto& candidate : candidates) {
        if (!candidate || candidate->empty()) continue;
        std::string dosPath = LooksLikeDosPath(*candidate) ? *candidate : DosPathOf(*candidate);
        if (dosPath.empty() || dosPath.size() > kMaxDosPath) continue;
        setenv(kTempName, dosPath.c_str(), 1);
        memory.written = std::move(dosPath);
        return;
    }
}

}  // namespace

void MapDrive(char letter, std::string hostFolder) {
    if (const auto drive = DriveOfLetter(letter)) MapDriveFolder(*drive, hostFolder);
}

void UnmapDrive(char letter) {
    if (const auto drive = DriveOfLetter(letter)) UnmapDriveFolder(*drive);
}

void InitializeFromHost() {
    constexpr int kDriveC = 2;
    // A mapping of C: made before start-up is kept here, though SFX_DRIVE_C can still replace it
    // in the loop below.
    if (!IsDriveMapped(kDriveC)) MapDriveFolder(kDriveC, "/");
    std::string variable = "SFX_DRIVE_A";
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        variable.back() = letter;
        if (const char* folder = std::getenv(variable.c_str());
            folder != nullptr && *folder != '\0') {
            MapDrive(letter, folder);
        }
    }
    int major = 0;
    int minor = 0;
    if (ParseVersion(std::getenv("SFX_WINVER"), major, minor)) SetWindowsVersion(major, minor);
    // The order matters from here: the working folder is looked up through the drives mapped
    // above, and the TEMP value depends on those drives and on the version, which decides between
    // long and short names.
    AdoptHostWorkingFolder();
    SeedTempVariable();
}

void LookForHostChangesAfterYields(bool afterYields) {
    FolderWatch::The().LookAfterYields(afterYields);
}

void ProgramYielded() {
    FolderWatch::The().Yielded();
}

void ClearTempVariable() {
    unsetenv(kTempName);
    // Forgetting the written value as well makes the next start-up take TEMP as it then finds it.
    Temp() = TempMemory{};
}

std::string HostPathOf(std::string_view dosPath) {
    ResolvedPath resolved;
    // A missing last component still resolves, so a file yet to be created has a host path too.
    // Failure and a memory drive both give "".
    if (ResolveDosPath(dosPath, CodePage::Oem850, resolved) != kDosOk) return {};
    return resolved.HostPath();
}

std::string DosPathOf(std::string_view hostPath) {
    const auto resolved = ResolveHostPath(hostPath);
    if (!resolved) return {};
    return DosFormOf(*resolved, ProgramNameForm()).value_or(std::string());
}

void ResetForTests() {
    CloseAllHandles();
    ResetSearches();
    ResetSelectors();
    ResetDrives();
    ResetModulePath();
    ResetPins();
    LookForHostChangesAfterYields(false);
    SetWindowsVersion(3, 95);
}

}  // namespace platform::files

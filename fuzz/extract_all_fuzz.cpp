// Fuzzes the whole walk: the input is cut into one to four volume files (fuzz/volume_set.h; the
// first one's data is the settings block and the ZIP data behind it), put on a memory drive,
// read by LoadSettings as the program's start reads its own file, and ExtractAll extracts them
// unattended into the scratch folder DEST, which may hold files, folders and links before
// (fuzz/destination.h). Every prompt is answered as a user might: a password
// first wrongly ("falsch"), then rightly ("geheim", the seeds' password), then given up; Nein to
// the error question, OK to a message; Abbrechen to a disk or part-location prompt, Nein to an
// overwrite question.
//
// After each input: the walk has ended, with WM_EXTRACT_DONE (1) once or abandoned; nothing was
// written outside DEST and the volumes are as they were; every member ExtractMember wrote with
// success (watched through the linker's --wrap) has, on the drive, the CRC-32 its header
// records; and when the archive asks before replacing a file (the user here never lets it),
// every file that was in DEST before holds what it held.
//
// Harness flags (bits 3-7 of byte 0): bit 0 Windows 3.1 (no long file names), bit 1 the volumes
// on floppy drive A: (a missing one is asked for as a disk) rather than on C:, bit 2 the input
// ends with the destination's entries.
//
//   fuzz/extract_all_fuzz fuzz/corpus/extract_all -max_total_time=300
#include <direct.h>
#include <io.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "archive/extract_all.h"
#include "decode/extract_member.h"
#include "fuzz/destination.h"
#include "fuzz/volume_set.h"
#include "platform/files/dos_environment.h"
#include "platform/screen/screen.h"
#include "platform/windowing/windowing.h"
#include "common/globals.h"
#include "startup/load_settings.h"
#include "support/program_windows.h"
#include "support/prompt_script.h"
#include "common/window_messages.h"

namespace {

constexpr const char* kErrorCaption = "Entpackungs Fehler";
constexpr const char* kWrongPassword = "falsch";
constexpr const char* kRightPassword = "geheim";

char drive = 'C';                  // the drive of the run's volumes
char destDrive = 'C';              // the drive of DEST: the volumes' or the host's (kHostDrive)
std::filesystem::path hostFolder;  // the host folder shown as kHostDrive, made once
int doneMessages = 0;              // WM_EXTRACT_DONE with 1
int abandonMessages = 0;           // WM_EXTRACT_DONE with 0

[[noreturn]] void Fault(const char* what, const std::string& detail = {}) {
    fprintf(stderr, "extract_all_fuzz: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    abort();
}

LRESULT CALLBACK RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_EXTRACT_DONE) {
        ++(wParam == 1 ? doneMessages : abandonMessages);
        return 0;
    }
    if (message == WM_EXTRACT_PROGRESS) return 0;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The answers of a user: how often each member's password has been asked for in this run.
class User {
public:
    std::optional<testsupport::PromptAnswer> Choose(const testsupport::PromptCall& call) {
        using testsupport::Prompt;
        if (call.prompt == Prompt::kPassword) {
            const int asked = ++passwordAsked_[call.text];
            if (asked <= 2) {
                return testsupport::PromptAnswer{
                    .prompt = Prompt::kPassword,
                    .result = 1,
                    .text = asked == 1 ? kWrongPassword : kRightPassword};
            }
        }
        return std::nullopt;  // Nein to an error question, else declined: Abbrechen, Nein to an
                              // overwrite, OK to a message
    }

private:
    std::map<std::string, int> passwordAsked_;
};

}  // namespace

// ExtractMember, watched: a member written with success must be, on the drive, what its header
// says it is. The linker sends the walk's calls here (-Wl,--wrap in fuzz/harness_links.cmake);
// should the function's signature change, __real_ no longer links.
extern "C" int16_t __real__Z13ExtractMemberPK6Member(const Member* member);
extern "C" int16_t __wrap__Z13ExtractMemberPK6Member(const Member* member) {
    const int16_t ok = __real__Z13ExtractMemberPK6Member(member);
    if (!ok) return ok;
    const char* outPath = member->outPath;
    // The file is made through _lcreat under the path in the Windows character set, so an OEM
    // character that set lacks has its stand-in in the name ('+' for a box corner).
    std::string made(strlen(member->outPathAnsi) + 1, '\0');
    AnsiToOem(member->outPathAnsi, made.data());
    const std::optional<std::string> where = platform::files::DrivePathOf(made.c_str());
    if (!where || where->rfind("DEST/", 0) != 0)
        Fault("a member was written outside DEST", outPath);
    if (member->crcKnown) {
        std::optional<std::vector<uint8_t>> bytes;
        if (destDrive == drive) {
            bytes = platform::files::ReadMemoryFile(drive, *where);
        } else if (std::ifstream in(hostFolder / *where, std::ios::binary); in) {
            bytes = std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
        }
        if (!bytes) Fault("a member written with success is not on the drive", outPath);
        if (crc32(0, bytes->data(), static_cast<uInt>(bytes->size())) != member->crc) {
            Fault("a member written with success has another CRC-32 than its header records",
                  outPath);
        }
    }
    return ok;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::files::ResetForTests();
    platform::files::MapMemoryDrive('A');
    platform::files::MapMemoryDrive('C');
    // The host folder for destinations with links, removed when the fuzzer ends.
    char folder[] = "/tmp/extract_all_fuzz.XXXXXX";
    if (mkdtemp(folder) == nullptr) Fault("no scratch folder");
    hostFolder = folder;
    atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(hostFolder, ignored);
    });
    platform::files::MapDrive(fuzzing::kHostDrive, hostFolder.string());
    // The window manager on a screen whose pixels nobody reads (the prompts are read and
    // answered by their windows and texts), hInst with the program's resources, and an owner
    // window that records the end messages, made once: windows cost more to make than most
    // walks.
    platform::windowing::StartWindowing(platform::screen::MakeUnseenScreen(640, 480));
    static testsupport::ProgramWindows windows;
    WNDCLASS recorder{};
    recorder.lpfnWndProc = RecorderProc;
    recorder.hInstance = hInst;
    recorder.lpszClassName = "FuzzRecorder";
    RegisterClass(&recorder);
    hwndMain = CreateWindow("FuzzRecorder", "Recorder", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                            nullptr, nullptr, hInst, nullptr);
    if (hwndMain == nullptr) Fault("no owner window");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Destination destination;
    if (size > 0 && (data[0] >> 3) & 4) size = fuzzing::TakeDestination(data, size, &destination);
    const fuzzing::VolumeSet set = fuzzing::CutVolumes(data, size);
    if (set.files.empty()) return 0;
    drive = (set.flags & 2) ? 'A' : 'C';
    destDrive = destination.links ? fuzzing::kHostDrive : drive;
    fuzzing::PutVolumes(drive, set);
    if (destination.links) {
        std::filesystem::create_directory(hostFolder / "DEST");
    } else if (!platform::files::PutMemoryFolder(drive, "DEST")) {
        abort();
    }
    const std::vector<fuzzing::DestinationEntry> before =
        fuzzing::PutDestination(destination, drive, hostFolder);
    _chdrive(drive - 'A' + 1);
    platform::files::SetWindowsVersion(3, (set.flags & 1) ? 10 : 95);

    const HWND owner = hwndMain;
    const HINSTANCE instance = hInst;
    ResetGlobalState();
    hwndMain = owner;
    hInst = instance;
    longNames = platform::files::LongNamesAvailable() ? 1 : 0;
    doneMessages = abandonMessages = 0;

    User user;
    testsupport::PromptScript prompts;
    prompts.CancelUnscripted();
    prompts.Always(kErrorCaption, IDNO);
    prompts.ChooseBy([&user](const testsupport::PromptCall& call) { return user.Choose(call); });

    const char root[] = {drive, ':', '\\', 0};
    strcpy(archivePath, root);
    strcat(archivePath, "SETUP.EXE");
    LoadSettings();
    if (archiveHandle < 0) Fault("the first volume does not open");
    const char destRoot[] = {destDrive, ':', '\\', 0};
    strcpy(destPath, destRoot);
    strcat(destPath, "DEST");
    ExtractAll();
    if (archiveHandle >= 0) _close(archiveHandle);
    archiveHandle = -1;

    if (cancelRequested ? doneMessages != 0 || abandonMessages > 1
                        : doneMessages != 1 || abandonMessages != 0) {
        Fault("the walk did not end once",
              std::to_string(doneMessages) + " ends, " + std::to_string(abandonMessages) +
                  " abandoned, cancelRequested " + std::to_string(cancelRequested));
    }
    size_t volumes = 0;
    for (const auto& entry : platform::files::ListMemoryDrive(drive)) {
        const bool inDest = entry.path == "DEST" || entry.path.rfind("DEST/", 0) == 0;
        if (inDest && destDrive == drive) continue;
        bool volume = false;
        for (size_t i = 0; i < set.files.size(); ++i) {
            if (entry.path != fuzzing::VolumeName(i)) continue;
            if (platform::files::ReadMemoryFile(drive, entry.path) != set.files[i]) {
                Fault("a volume was changed", entry.path);
            }
            volume = true;
            ++volumes;
        }
        if (!volume) Fault("something was written outside DEST", entry.path);
    }
    if (volumes != set.files.size()) Fault("a volume is gone");
    if (destination.links) {
        for (const auto& entry : std::filesystem::directory_iterator(hostFolder)) {
            if (entry.path().filename() != "DEST")
                Fault("something was written outside DEST", entry.path().string());
        }
    }
    // Asked before each existing file is replaced, the user said Nein every time.
    if (set.files[0].size() > fuzzing::kFirstDataAt && set.files[0][fuzzing::kFirstDataAt] != 0) {
        for (const fuzzing::DestinationEntry& e : before) {
            if (e.kind != 'f' && e.kind != 'r') continue;
            const auto now = fuzzing::EntryBytes(e, destination.links, drive, hostFolder);
            if (!now || std::string(now->begin(), now->end()) != e.path)
                Fault("a file in DEST was replaced though the user declined", e.path);
        }
    }
    // Every run gives back what it took, so that libFuzzer sees no leak to hunt for: the files,
    // and the dialogs, which the window manager frees when the queue is next looked at.
    platform::files::ClearMemoryDrive(drive);
    if (destination.links) {
        std::error_code ignored;
        std::filesystem::remove_all(hostFolder / "DEST", ignored);
    }
    MSG message;
    PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);
    return 0;
}

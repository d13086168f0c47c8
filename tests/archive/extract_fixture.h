// A fixture for whole extraction runs: drive C: is a scratch folder, the window manager runs on a
// headless screen, a recording window stands in for the wizard (hwndMain), archives are built
// with the builder or put behind the program by a small prefixing helper, and the message boxes
// the walk shows are answered by caption.
#pragma once

// The platform's <direct.h> before any host header (see support/volume_files.cpp).
#include <direct.h>
#include <dos.h>
#include <io.h>
#include <string.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "archive/extract_all.h"
#include "platform/files/dos_environment.h"
#include "platform/responder/responder.h"
#include "platform/screen/screen.h"
#include "platform/windowing/windowing.h"
#include "common/globals.h"
#include "startup/load_settings.h"
#include "support/prompt_script.h"
#include "support/volume_files.h"
#include "tools/mksfx/builder.h"
#include "common/window_messages.h"

namespace extract_test {

using Bytes = std::vector<uint8_t>;

// A message the walk sent to the wizard window.
struct Sent {
    UINT message;
    int permille;      // WM_EXTRACT_PROGRESS: wParam; WM_EXTRACT_DONE: wParam
    bool hasText;      // lParam was not 0
    std::string text;  // the status text, in the Windows character set
};

inline std::vector<Sent>& SentMessages() {
    static std::vector<Sent> sent;
    return sent;
}

inline LRESULT CALLBACK RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_EXTRACT_PROGRESS || message == WM_EXTRACT_DONE) {
        const char* text = reinterpret_cast<const char*>(lParam);
        SentMessages().push_back(
            {message, static_cast<int>(wParam), text != nullptr, text != nullptr ? text : ""});
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The texts of the message boxes a script answered, in order.
inline std::vector<std::string> BoxTexts(const testsupport::PromptScript& script) {
    std::vector<std::string> texts;
    for (const testsupport::PromptCall& call : script.Calls()) {
        if (call.prompt == testsupport::Prompt::kMessageBox) texts.push_back(call.text);
    }
    return texts;
}

// Whether a message box of the script named name.
inline bool Named(const testsupport::PromptScript& script, const std::string& name) {
    for (const std::string& text : BoxTexts(script)) {
        if (text.find(name) != std::string::npos) return true;
    }
    return false;
}

// How many of the script's calls were of this prompt.
inline size_t CallsOf(const testsupport::PromptScript& script, testsupport::Prompt prompt) {
    size_t n = 0;
    for (const testsupport::PromptCall& call : script.Calls()) n += call.prompt == prompt;
    return n;
}

inline constexpr const char* kErrorCaption = "Entpackungs Fehler";

inline uint16_t Le16(const Bytes& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
inline uint32_t Le32(const Bytes& b, size_t at) {
    return Le16(b, at) | (static_cast<uint32_t>(Le16(b, at + 2)) << 16);
}
inline void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Puts a ZIP archive behind a minimal program image and a settings block (confirm-overwrite
// byte, spanned byte 0, four empty texts), adding the shift to every offset it records, as a
// self-extractor's builder does. The ZIP's own bytes stay as they are (flag bit 11, data
// descriptors, extra fields).
inline Bytes PrefixZip(const Bytes& zip, bool confirmOverwrite = false) {
    Bytes out(0xA500, 0);
    out[0] = 'M';
    out[1] = 'Z';
    out[0x1E0] = 1;
    out.push_back(confirmOverwrite ? 1 : 0);
    out.push_back(0);
    for (int i = 0; i < 4; ++i) out.push_back(0);
    const uint32_t shift = static_cast<uint32_t>(out.size());
    Bytes shifted = zip;
    size_t end = zip.size() >= 22 ? zip.size() - 22 : 0;
    while (end > 0 && Le32(zip, end) != 0x06054B50) --end;
    const uint16_t entries = Le16(zip, end + 10);
    size_t at = Le32(zip, end + 16);
    Put32(shifted, end + 16, static_cast<uint32_t>(at) + shift);
    for (uint16_t i = 0; i < entries; ++i) {
        Put32(shifted, at + 42, Le32(zip, at + 42) + shift);
        at += 46 + Le16(zip, at + 28) + Le16(zip, at + 30) + Le16(zip, at + 32);
    }
    out.insert(out.end(), shifted.begin(), shifted.end());
    return out;
}

inline Bytes ReadHostFile(const std::filesystem::path& path) {
    return testsupport::ReadFileBytes(path);
}

// The host tools the peer tests run; the test is skipped when one is missing.
inline bool HaveTool(const char* name) {
    const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

inline int Shell(const std::string& command) {
    return std::system(command.c_str());
}

class ExtractFixture : public testsupport::DriveFixture {
protected:
    explicit ExtractFixture(char letter = 'C') : DriveFixture(letter) {}

    void SetUp() override {
        DriveFixture::SetUp();
        platform::windowing::StartWindowing(platform::screen::MakeHeadlessScreen(640, 480));
        testsupport::RefuseUnscriptedDialogs();
        WNDCLASS recorder{};
        recorder.lpfnWndProc = RecorderProc;
        recorder.lpszClassName = "ExtractRecorder";
        RegisterClass(&recorder);
        recorder_ = CreateWindow("ExtractRecorder", "Recorder", WS_POPUP | WS_VISIBLE, 0, 0, 100,
                                 100, nullptr, nullptr, nullptr, nullptr);
        hwndMain = recorder_;
        longNames = 1;  // as the program's start finds it on Windows 95
        SentMessages().clear();
        std::filesystem::create_directories(Host("DEST"));
    }

    // For the next row of a table: the program's state afresh, the archive closed, an empty
    // destination folder; the mapped drive and the files in it stay.
    void Restart() {
        if (archiveHandle >= 0) _close(archiveHandle);
        ResetGlobalState();
        hwndMain = recorder_;
        longNames = platform::files::LongNamesAvailable() ? 1 : 0;
        SentMessages().clear();
        std::filesystem::remove_all(Host("DEST"));
        std::filesystem::create_directories(Host("DEST"));
    }

    // Builds SETUP.EXE (and its further volumes) in the mapped folder.
    void Build(const std::vector<mksfx::Member>& members, mksfx::Options options = {}) {
        std::string error;
        ASSERT_TRUE(mksfx::BuildFromMembers(options, Host("SETUP.EXE").string(), members, &error,
                                            &volumes_))
            << error;
    }

    // The archive as the builder reads it back (headers only), for tests that damage it.
    mksfx::ArchiveContents Contents() const {
        mksfx::ArchiveContents contents;
        mksfx::ParseOptions parse;
        parse.readData = false;
        std::string error;
        EXPECT_TRUE(mksfx::ParseArchive(Host("SETUP.EXE").string(), parse, &contents, &error))
            << error;
        return contents;
    }
    // File offset of a member's data (its encryption header, if any) in its volume.
    static size_t DataOffset(const mksfx::ParsedMember& m) {
        return m.localHeaderOffset + 30 + m.rawName.size();
    }

    // Puts a prefixed archive in place as SETUP.EXE.
    void Install(const Bytes& archive) { Put("SETUP.EXE", archive); }

    // What the program's start does: the archive is its own file, read by LoadSettings.
    void StartUp() {
        const char path[] = {letter_, ':', '\\', 'S', 'E', 'T', 'U', 'P', '.', 'E', 'X', 'E', 0};
        strcpy(archivePath, path);
        LoadSettings();
        ASSERT_GE(archiveHandle, 0);
    }

    // Extracts into dest (a DOS path), as the folder page hands over.
    void Extract(const char* dest) {
        strncpy(destPath, dest, kPathSize - 1);
        ExtractAll();
    }
    void Extract() {
        const char dest[] = {letter_, ':', '\\', 'D', 'E', 'S', 'T', 0};
        Extract(dest);
    }

    std::filesystem::path Dest(const std::string& name) const { return Host("DEST/" + name); }

    // Every path under the mapped folder (relative, '/' separators, folders ending in '/'),
    // sorted: what a run left on the drive.
    std::vector<std::string> Listing() const {
        std::vector<std::string> paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_.Path())) {
            std::string p =
                std::filesystem::relative(entry.path(), folder_.Path()).generic_string();
            if (entry.is_directory()) p += '/';
            paths.push_back(p);
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    std::string ListingText() const {
        std::string text;
        for (const std::string& p : Listing()) text += p + "\n";
        return text;
    }

    // The status texts of the per-member progress messages, in order.
    static std::vector<std::string> StatusTexts() {
        std::vector<std::string> texts;
        for (const Sent& s : SentMessages()) {
            if (s.message == WM_EXTRACT_PROGRESS && s.hasText) texts.push_back(s.text);
        }
        return texts;
    }
    // The wParam of the end message, or -1 when none was sent (and -2 for more than one).
    static int DoneWith() {
        int done = -1;
        for (const Sent& s : SentMessages()) {
            if (s.message == WM_EXTRACT_DONE) done = done == -1 ? s.permille : -2;
        }
        return done;
    }

    // Date and time of a file (int 21h 5700h), or 0 when it does not open.
    static uint32_t DosStamp(const char* dosPath) {
        union _REGS in = {}, out = {};
        struct _SREGS segs = {};
        in.x.ax = 0x3D00;
        segs.ds = _FP_SEG(dosPath);
        in.x.dx = _FP_OFF(dosPath);
        _intdosx(&in, &out, &segs);
        if (out.x.cflag) return 0;
        const uint16_t handle = out.x.ax;
        in = {};
        in.x.ax = 0x5700;
        in.x.bx = handle;
        _intdosx(&in, &out, &segs);
        const uint32_t stamp = (static_cast<uint32_t>(out.x.dx) << 16) | out.x.cx;
        in = {};
        in.x.ax = 0x3E00;
        in.x.bx = handle;
        _intdosx(&in, &out, &segs);
        return stamp;
    }
    // MS-DOS attributes of a path (int 21h 4300h), or -1.
    static int DosAttributes(const char* dosPath) {
        union _REGS in = {}, out = {};
        struct _SREGS segs = {};
        in.x.ax = 0x4300;
        segs.ds = _FP_SEG(dosPath);
        in.x.dx = _FP_OFF(dosPath);
        _intdosx(&in, &out, &segs);
        return out.x.cflag ? -1 : out.x.cx;
    }

    std::vector<std::string> volumes_;
    HWND recorder_ = nullptr;
};

inline mksfx::Member FileMember(const std::string& name, Bytes data, int method = -1,
                                uint8_t attributes = 0x20) {
    mksfx::Member m;
    m.name = name;
    m.data = std::move(data);
    m.method = method;
    m.attributes = attributes;
    m.dosDate = static_cast<uint16_t>(((2024 - 1980) << 9) | (5 << 5) | 17);
    m.dosTime = static_cast<uint16_t>((13 << 11) | (45 << 5) | 10);
    return m;
}

inline mksfx::Member FolderMember(const std::string& name) {
    mksfx::Member m;
    m.name = name;
    m.folder = true;
    m.attributes = 0x10;
    return m;
}

inline Bytes TextBytes(size_t count, uint32_t seed) {
    static const char* const words[] = {"Datei ", "Archiv ",   "Ordner ",
                                        "Teil ",  "Kennwort ", "Diskette\r\n"};
    Bytes bytes;
    const Bytes noise = testsupport::NoiseBytes(count + 1, seed);
    for (size_t i = 0; bytes.size() < count; ++i) {
        const char* w = words[noise[i % noise.size()] % 6];
        bytes.insert(bytes.end(), w, w + strlen(w));
    }
    bytes.resize(count);
    return bytes;
}

}  // namespace extract_test

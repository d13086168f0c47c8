#include "support/prompt_reading.h"

#include <optional>
#include <string_view>
#include <vector>

#include "platform/codepages/code_pages.h"
#include "platform/controls/controls.h"
#include "platform/controls/window_strings.h"

namespace testsupport {

namespace {

// The prompts' texts in code page 1252 (\xDC Ü, \xE4 ä, \xFC ü).
constexpr std::string_view kProgramCaption = "Kalvero Selbstentpackendes Archiv";
constexpr std::string_view kOverwriteCaption =
    "\xDC"
    "berschreiben Confirmieren";
constexpr std::string_view kAbandonCaption = "Entpackung Abbrechen";
constexpr std::string_view kDiskBefore = "Bitte legen Sie Datentr\xE4ger ";
constexpr std::string_view kDiskDrive = " in Laufwerk ";
constexpr std::string_view kDiskAfter = ": ein";
constexpr std::string_view kPartBefore = "Bitte geben Sie den Standort von Teil ";
constexpr std::string_view kPartAfter = " des Archivs an.";
constexpr std::string_view kPasswordBefore = "Die Datei ";
constexpr std::string_view kPasswordAfter =
    " ist verschl\xFCsselt.  Bitte geben Sie das Entschl\xFCsselungskennwort an.";
constexpr std::string_view kOverwriteBefore = "Die Datei \"";
constexpr std::string_view kOverwriteAfter =
    "\" existiert bereits.  \xDC"
    "berschreiben?";

constexpr int kAnswerEdit = 111;  // the edit of dialogs 110 and 120
constexpr int kAbandonButton = 108;
constexpr int kContinueButton = 109;

// The texts of the dialog's visible static controls, icons left out, one line each.
std::string StaticTexts(HWND dialog) {
    std::string texts;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const DWORD kind = static_cast<DWORD>(GetWindowLong(child, GWL_STYLE)) & 0x0F;
        if (WindowClass(child) != "STATIC" || kind == SS_ICON || !IsWindowVisible(child)) continue;
        const std::string text = WindowText(child);
        if (text.empty()) continue;
        if (!texts.empty()) texts += '\n';
        texts += text;
    }
    return texts;
}

// What stands between before and after when text is just that.
std::optional<std::string> Between(std::string_view text, std::string_view before,
                                   std::string_view after) {
    if (text.size() < before.size() + after.size() || !text.starts_with(before) ||
        !text.ends_with(after)) {
        return std::nullopt;
    }
    return std::string(text.substr(before.size(), text.size() - before.size() - after.size()));
}

// A number of one to five decimal digits.
std::optional<int16_t> NumberOf(std::string_view digits) {
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 32767) return std::nullopt;
    return static_cast<int16_t>(value);
}

// "Bitte legen Sie Datenträger N in Laufwerk X: ein" into the call's number and drive.
bool ReadDiskQuestion(const std::string& message, PromptCall& call) {
    const auto middle = Between(message, kDiskBefore, kDiskAfter);
    if (!middle) return false;
    const size_t at = middle->find(kDiskDrive);
    if (at == std::string::npos || middle->size() != at + kDiskDrive.size() + 1) return false;
    const auto number = NumberOf(std::string_view(*middle).substr(0, at));
    const char drive = middle->back();
    if (!number || drive < 'A' || drive > 'Z') return false;
    call.prompt = Prompt::kForDisk;
    call.number = *number;
    call.driveIndex = static_cast<int16_t>(drive - 'A');
    call.text.clear();
    return true;
}

// Dialogs 110 and 120, told apart by their questions.
bool ReadEditDialog(HWND dialog, const std::string& message, PromptCall& call) {
    if (const auto part = Between(message, kPartBefore, kPartAfter)) {
        const auto number = NumberOf(*part);
        if (!number) return false;
        call.prompt = Prompt::kPartLocation;
        call.number = *number;
        call.text = WindowText(GetDlgItem(dialog, kAnswerEdit));
        return true;
    }
    if (const auto name = Between(message, kPasswordBefore, kPasswordAfter)) {
        call.prompt = Prompt::kPassword;
        call.text = *name;
        return true;
    }
    return false;
}

}  // namespace

std::string WindowText(HWND hwnd) { return platform::controls::WindowTextOf(hwnd); }

std::string WindowClass(HWND hwnd) { return platform::controls::ClassNameOf(hwnd); }

bool IsDialogWindow(HWND hwnd) {
    return hwnd && IsWindow(hwnd) && IsWindowVisible(hwnd) &&
           WindowClass(hwnd) == platform::controls::kDialogClass;
}

PromptCall ReadPrompt(HWND dialog) {
    PromptCall call{.prompt = Prompt::kMessageBox};
    call.caption = WindowText(dialog);
    call.message = StaticTexts(dialog);
    call.text = call.message;
    const bool hasEdit = GetDlgItem(dialog, kAnswerEdit) != nullptr;
    if (call.caption == kProgramCaption) {
        if (hasEdit) {
            ReadEditDialog(dialog, call.message, call);
        } else {
            ReadDiskQuestion(call.message, call);
        }
    } else if (call.caption == kOverwriteCaption) {
        if (const auto path = Between(call.message, kOverwriteBefore, kOverwriteAfter)) {
            call.prompt = Prompt::kOverwrite;
            call.text = *path;
        }
    } else if (call.caption == kAbandonCaption && GetDlgItem(dialog, kAbandonButton) &&
               GetDlgItem(dialog, kContinueButton)) {
        call.prompt = Prompt::kConfirmCancel;
        call.text.clear();
    }
    return call;
}

std::string Describe(const PromptCall& call) {
    using platform::codepages::CodePage;
    using platform::codepages::DecodeToUtf8;
    return std::string(PromptName(call.prompt)) + "(number " + std::to_string(call.number) +
           ", drive " + std::to_string(call.driveIndex) + ", text \"" +
           DecodeToUtf8(call.text, CodePage::Ansi1252) + "\", caption \"" +
           DecodeToUtf8(call.caption, CodePage::Ansi1252) + "\", message \"" +
           DecodeToUtf8(call.message, CodePage::Ansi1252) + "\")";
}

}  // namespace testsupport

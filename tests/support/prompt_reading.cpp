/*
 * Reads an open dialog into a PromptCall and formats such a record for messages. ReadPrompt leaves
 * recognising the window to sfx::ReadProgramWindow and maps the kind it reports onto the test's
 * own prompts. Texts stay in the window's code page until Describe converts them to UTF-8.
 */
#include "support/prompt_reading.h"

#include "platform/codepages/code_pages.h"
#include "platform/controls/window_reading.h"
#include "platform/controls/window_strings.h"
#include "sfx/wizard_reading.h"

namespace testsupport {

std::string WindowText(HWND hwnd) {
    return platform::controls::WindowTextOf(hwnd);
}

std::string WindowClass(HWND hwnd) {
    return platform::controls::ClassNameOf(hwnd);
}

bool IsDialogWindow(HWND hwnd) {
    // The null test comes first because there may be no active window to ask about; a window
    // destroyed since it was found counts as no dialog.
    return hwnd && IsWindow(hwnd) && IsWindowVisible(hwnd) && platform::controls::IsDialog(hwnd);
}

PromptCall ReadPrompt(HWND dialog) {
    using sfx::ProgramWindow;
    const sfx::WindowReading reading = sfx::ReadProgramWindow(dialog);
    // The record starts as a message box whose text is the whole message; a recognised kind
    // overrides this, and an unrecognised one keeps it.
    PromptCall call{
        .prompt = Prompt::kMessageBox, .caption = reading.caption, .message = reading.text};
    call.text = call.message;
    switch (reading.kind) {
        case ProgramWindow::Disk:
            call.prompt = Prompt::kForDisk;
            call.number = static_cast<int16_t>(reading.number);
            call.driveIndex = static_cast<int16_t>(reading.driveIndex);
            call.text.clear();
            break;
        case ProgramWindow::PartLocation:
            call.prompt = Prompt::kPartLocation;
            call.number = static_cast<int16_t>(reading.number);
            call.text = reading.name;
            break;
        case ProgramWindow::Password:
            call.prompt = Prompt::kPassword;
            call.text = reading.name;
            break;
        case ProgramWindow::Overwrite:
            call.prompt = Prompt::kOverwrite;
            call.text = reading.name;
            break;
        case ProgramWindow::Abandon:
            call.prompt = Prompt::kConfirmCancel;
            call.text.clear();
            break;
        default:
            break;
    }
    return call;
}

std::string Describe(const PromptCall& call) {
    using platform::codepages::CodePage;
    using platform::codepages::DecodeToUtf8;
    // Each text is converted on its own: the byte E4 becomes the two bytes C3 A4.
    return std::string(PromptName(call.prompt)) + "(number " + std::to_string(call.number) +
           ", drive " + std::to_string(call.driveIndex) + ", text \"" +
           DecodeToUtf8(call.text, CodePage::Ansi1252) + "\", caption \"" +
           DecodeToUtf8(call.caption, CodePage::Ansi1252) + "\", message \"" +
           DecodeToUtf8(call.message, CodePage::Ansi1252) + "\")";
}

}  // namespace testsupport

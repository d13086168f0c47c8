#include "platform/loader/program_start.h"

#include <utility>

#include "platform/controls/resources.h"
#include "platform/files/dos_environment.h"
#include "platform/user/idle_hook.h"
#include "platform/windowing/windowing.h"

namespace platform::loader {
namespace {

constexpr uintptr_t kInstanceValue = 0x0F2E;  // any nonzero 16-bit value: handles are opaque
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

}  // namespace

HINSTANCE ProgramInstance() {
    return reinterpret_cast<HINSTANCE>(kInstanceValue);
}

int RunProgram(ProgramStart start) {
    files::InitializeFromHost();
    files::SetModulePath(start.archive);
    // The program yields once per member at least: the file services look at others' changes
    // then, and not at each of its file calls.
    files::LookForHostChangesAfterYields(true);
    user::SetYieldHook(&files::ProgramYielded);

    if (!start.screen) start.screen = screen::MakeHeadlessScreen(kDefaultWidth, kDefaultHeight);
    windowing::StartWindowing(std::move(start.screen));
    controls::RegisterResources(ProgramInstance(), programResources);

    std::unique_ptr<responder::Responder> responder;
    std::function<void()> idle = std::move(start.idle);
    if (start.script) {
        responder = std::make_unique<responder::Responder>(std::move(*start.script),
                                                           std::move(start.responderOptions));
    }
    // The caller's idle work and the script share the idle moments; the first of them with a
    // window active also tells the caller that the program has shown its window.
    std::function<void(HWND)> shown = std::move(start.shown);
    if (shown || idle || responder) {
        user::SetIdleHook([&shown, &idle, script = responder.get()] {
            if (shown) {
                if (HWND active = GetActiveWindow()) std::exchange(shown, nullptr)(active);
            }
            if (idle) idle();
            if (script) script->Tick();
        });
    }

    char commandLine[] = "";
    const int status = WinMain(ProgramInstance(), nullptr, commandLine, SW_SHOWNORMAL);

    if (responder) responder->Finish();
    user::SetIdleHook(nullptr);
    user::SetYieldHook(nullptr);
    files::LookForHostChangesAfterYields(false);
    return status;
}

}  // namespace platform::loader

#include "platform/screen/window_screen.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace platform::screen {
namespace {

constexpr const char* kModuleName = "sfx-window.so";

// Where the module lies: beside the running program in a build tree, else in the folder an
// installation puts it in, relative to the program's own (SFX_WINDOW_MODULE_DIR, e.g.
// ../libexec/sfx from bin/), so that an installed tree can be moved as a whole.
std::filesystem::path ModulePath() {
    std::error_code ignored;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
    const std::filesystem::path beside = self.parent_path() / kModuleName;
#ifdef SFX_WINDOW_MODULE_DIR
    if (!std::filesystem::exists(beside, ignored)) {
        const std::filesystem::path installed =
            (self.parent_path() / SFX_WINDOW_MODULE_DIR / kModuleName).lexically_normal();
        if (std::filesystem::exists(installed, ignored)) return installed;
    }
#endif
    return beside;
}

}  // namespace

std::unique_ptr<Screen> OpenWindowScreen(int width, int height, int scale,
                                         const WindowIdentity& identity, std::string* error) {
    const std::string module = ModulePath().string();
    // Loaded for good: the screen's code must stay while the screen lives.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error) *error = std::string("cannot load the window module: ") + dlerror();
        return nullptr;
    }
    const auto entry = reinterpret_cast<WindowEntry>(dlsym(handle, kWindowEntry));
    if (!entry) {
        if (error) *error = module + " has no " + kWindowEntry;
        return nullptr;
    }
    return std::unique_ptr<Screen>(entry(width, height, scale, identity, error));
}

}  // namespace platform::screen

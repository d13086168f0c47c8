#include "platform/screen/window_screen.h"

#include <dlfcn.h>

#include <filesystem>

namespace platform::screen {

std::unique_ptr<Screen> OpenWindowScreen(int width, int height, int scale, std::string* error) {
    std::error_code ignored;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
    const std::string module = (self.parent_path() / "sfx-window.so").string();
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
    return std::unique_ptr<Screen>(entry(width, height, scale, error));
}

}  // namespace platform::screen

// Per-window state of one kind of control, made at WM_NCCREATE and dropped at WM_NCDESTROY.
#pragma once

#include <memory>
#include <unordered_map>

#include <windows.h>

namespace platform::controls {

template <typename State>
class StateTable {
public:
    State* Find(HWND hwnd) {
        auto it = states_.find(hwnd);
        return it == states_.end() ? nullptr : it->second.get();
    }
    State& Make(HWND hwnd) {
        auto& slot = states_[hwnd];
        slot = std::make_unique<State>();
        return *slot;
    }
    void Drop(HWND hwnd) { states_.erase(hwnd); }
    void Clear() { states_.clear(); }
    // The state of hwnd as its procedure sees a message: made at WM_NCCREATE, dropped at
    // WM_NCDESTROY (null then, as for a window without one), so that the procedure hands the
    // last message and every message of a window it does not know to DefWindowProc.
    State* ForMessage(HWND hwnd, UINT message) {
        if (message == WM_NCCREATE) return &Make(hwnd);
        if (message == WM_NCDESTROY) {
            Drop(hwnd);
            return nullptr;
        }
        return Find(hwnd);
    }

private:
    std::unordered_map<HWND, std::unique_ptr<State>> states_;
};

}  // namespace platform::controls

// Window longs and words: negative indices name the window's own fields, others its extra
// bytes. A procedure read as GWL_WNDPROC is a token (a LONG cannot hold a pointer here) that
// SetWindowLong takes back.
#include <algorithm>
#include <cstring>

#include "platform/user/window_tree.h"

namespace platform::user {
namespace {

// A token is a position in this list, so entries are appended and never removed singly; a token
// stays good until ResetProcedureTokens empties the list.
std::vector<WNDPROCPTR>& ProcedureTokens() {
    static std::vector<WNDPROCPTR> tokens;  // GWL_WNDPROC values handed out
    return tokens;
}

}  // namespace

// Undoes LongFromProcedure: 0x40000002 gives index 2, the third procedure. The subtraction is
// unsigned, so a value below the base wraps to a huge index and fails the same test as one past
// the end.
WNDPROCPTR ProcedureFromLong(LONG value) {
    auto& tokens = ProcedureTokens();
    uint32_t index = static_cast<uint32_t>(value) - 0x40000000u;
    if (index < tokens.size()) return tokens[index];
    return nullptr;
}

// A procedure seen before gets its earlier token back, so repeated reads agree and the list grows
// only by distinct procedures.
LONG LongFromProcedure(WNDPROCPTR procedure) {
    auto& tokens = ProcedureTokens();
    auto found = std::find(tokens.begin(), tokens.end(), procedure);
    if (found == tokens.end()) {
        tokens.push_back(procedure);
        found = tokens.end() - 1;
    }
    return static_cast<LONG>(0x40000000u + static_cast<uint32_t>(found - tokens.begin()));
}

void ResetProcedureTokens() {
    ProcedureTokens().clear();
}

}  // namespace platform::user

using namespace platform::user;

LONG GetWindowLong(HWND hwnd, int index) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return 0;
    switch (index) {
        case GWL_STYLE:
            return static_cast<LONG>(w->style);
        case GWL_EXSTYLE:
            return static_cast<LONG>(w->exStyle);
        case GWL_WNDPROC:
            return LongFromProcedure(w->procedure);
        default:
            break;
    }
    // The sign is tested first because a negative index would wrap in the cast: -1 + 4 comes to 3
    // and could pass. With 8 extra bytes, index 4 is the last that fits.
    if (index < 0 || static_cast<size_t>(index) + 4 > w->extraBytes.size()) return 0;
    uint32_t value = 0;
    std::memcpy(&value, w->extraBytes.data() + index, 4);
    return static_cast<LONG>(value);
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return 0;
    // Read before the write. For GWL_WNDPROC this also gives the present procedure its token, so a
    // program that replaces it can put it back later.
    LONG old = GetWindowLong(hwnd, index);
    switch (index) {
        case GWL_STYLE:
            w->style = static_cast<DWORD>(value);
            return old;
        case GWL_EXSTYLE:
            w->exStyle = static_cast<DWORD>(value);
            return old;
        case GWL_WNDPROC:
            // A value that is no token leaves the procedure as it was; the old token is returned
            // all the same.
            if (WNDPROCPTR procedure = ProcedureFromLong(value)) w->procedure = procedure;
            return old;
        default:
            break;
    }
    if (index < 0 || static_cast<size_t>(index) + 4 > w->extraBytes.size()) return 0;
    uint32_t bits = static_cast<uint32_t>(value);
    std::memcpy(w->extraBytes.data() + index, &bits, 4);
    return old;
}

WORD GetWindowWord(HWND hwnd, int index) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return 0;
    switch (index) {
        case GWW_ID:
            return static_cast<WORD>(w->id);
        case GWW_HINSTANCE:
            return static_cast<WORD>(reinterpret_cast<uintptr_t>(w->instance));
        case GWW_HWNDPARENT:
            return static_cast<WORD>(reinterpret_cast<uintptr_t>(GetParent(hwnd)));
        default:
            break;
    }
    if (index < 0 || static_cast<size_t>(index) + 2 > w->extraBytes.size()) return 0;
    uint16_t value = 0;
    std::memcpy(&value, w->extraBytes.data() + index, 2);
    return value;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return 0;
    WORD old = GetWindowWord(hwnd, index);
    // GWW_ID is the one named field that can be set here; other negative indices end at the range
    // test and return 0.
    if (index == GWW_ID) {
        w->id = value;
        return old;
    }
    if (index < 0 || static_cast<size_t>(index) + 2 > w->extraBytes.size()) return 0;
    std::memcpy(w->extraBytes.data() + index, &value, 2);
    return old;
}

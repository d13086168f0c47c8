// One table for both directions; letters, digits and function keys run in order on both sides.
#include "platform/user/virtual_keys.h"

#include <windows.h>

#include <array>

namespace platform::user {

using screen::Key;

namespace {

struct Pair {
    Key key;
    int virtualKey;
};

constexpr std::array<Pair, 18> kKeys = {{
    {Key::Enter, VK_RETURN},
    {Key::Escape, VK_ESCAPE},
    {Key::Backspace, VK_BACK},
    {Key::Tab, VK_TAB},
    {Key::Space, VK_SPACE},
    {Key::PageUp, VK_PRIOR},
    {Key::PageDown, VK_NEXT},
    {Key::End, VK_END},
    {Key::Home, VK_HOME},
    {Key::Left, VK_LEFT},
    {Key::Up, VK_UP},
    {Key::Right, VK_RIGHT},
    {Key::Down, VK_DOWN},
    {Key::Insert, VK_INSERT},
    {Key::Delete, VK_DELETE},
    {Key::Shift, VK_SHIFT},
    {Key::Control, VK_CONTROL},
    {Key::Alt, VK_MENU},
}};

// A row of keys that runs in order on both sides: its first key and virtual key and its length.
struct Row {
    Key first;
    int firstVirtualKey;
    int count;
};

constexpr std::array<Row, 3> kRows = {
    {{Key::A, 'A', 26}, {Key::Digit0, '0', 10}, {Key::F1, VK_F1, 12}}};

}  // namespace

int VirtualKeyOf(Key key) {
    const int k = static_cast<int>(key);
    for (const Row& row : kRows) {
        const int at = k - static_cast<int>(row.first);
        if (at >= 0 && at < row.count) return row.firstVirtualKey + at;
    }
    for (const Pair& pair : kKeys)
        if (pair.key == key) return pair.virtualKey;
    return 0;
}

Key KeyOfVirtualKey(int virtualKey) {
    for (const Row& row : kRows) {
        const int at = virtualKey - row.firstVirtualKey;
        if (at >= 0 && at < row.count) return static_cast<Key>(static_cast<int>(row.first) + at);
    }
    for (const Pair& pair : kKeys)
        if (pair.virtualKey == virtualKey) return pair.key;
    return Key::None;
}

}  // namespace platform::user

// The loader's table of each program's resources: which instance owns which table of dialog
// templates and icons.
#include "platform/controls/resources.h"

#include <cstdint>
#include <vector>

namespace platform::controls {

namespace {

struct ResourceTable {
    HINSTANCE instance;
    const RESOURCEDEF* entries;
};

std::vector<ResourceTable>& Tables() {
    static std::vector<ResourceTable> tables;
    return tables;
}

// Resource types are numbers carried in the place of a name.
bool SameType(LPCSTR a, LPCSTR b) {
    return a == b;
}

}  // namespace

int ResourceNumber(LPCSTR name) {
    if (!name) return -1;
    if (IS_INTRESOURCE(name)) return static_cast<int>(reinterpret_cast<uintptr_t>(name));
    if (name[0] != '#' || !name[1]) return -1;
    int value = 0;
    for (const char* p = name + 1; *p; ++p) {
        if (*p < '0' || *p > '9' || value > 6553) return -1;
        value = value * 10 + (*p - '0');
    }
    return value <= 0xFFFF ? value : -1;
}

void RegisterResources(HINSTANCE instance, const RESOURCEDEF* table) {
    auto& tables = Tables();
    for (ResourceTable& entry : tables) {
        if (entry.instance == instance) {
            entry.entries = table;
            return;
        }
    }
    tables.push_back({instance, table});
}

const void* FindProgramResource(HINSTANCE instance, LPCSTR type, int id) {
    for (const ResourceTable& table : Tables()) {
        if (table.instance != instance || !table.entries) continue;
        for (const RESOURCEDEF* entry = table.entries; entry->data; ++entry)
            if (SameType(entry->type, type) && entry->id == id) return entry->data;
    }
    return nullptr;
}

}  // namespace platform::controls

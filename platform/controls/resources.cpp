// The loader's table of each program's resources: which instance owns which table of dialog
// templates and icons.
#include "platform/controls/resources.h"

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
bool SameType(LPCSTR a, LPCSTR b) { return a == b; }

}  // namespace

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

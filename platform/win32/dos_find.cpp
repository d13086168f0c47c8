// The searches. A search's place in the transfer area's reserved bytes: its slot in the table
// and a ticket that tells a later search in the same slot apart. The name given back is the
// entry's 8.3 name in capitals (its short name where it has one), in code page 850; an entry
// whose 8.3 name has no form in code page 850 is passed over, since the program could not name
// it again.
#include "platform/win32/dos_find.h"

#include <dos.h>
#include <string.h>
#include <windows.h>

#include "platform/codepages/code_pages.h"
#include "platform/win32/dos_files.h"
#include "platform/win32/wide_names.h"

namespace platform::win32 {
namespace {

constexpr uint8_t kHiddenSystemFolder = _A_HIDDEN | _A_SYSTEM | _A_SUBDIR;  // found when asked for
constexpr uint8_t kVolumeLabel = _A_VOLID;

struct Search {
    HANDLE find = nullptr;   // the open Win32 search
    void* area = nullptr;    // the transfer area it was started in
    uint32_t ticket = 0;     // also in the area's reserved bytes
    uint32_t lastUse = 0;    // 0: free
    uint8_t attributes = 0;  // the mask it was started with
};

Search searches[kSearchLimit];
uint32_t searchClock = 0;      // counts every start and step of a search
void* transferArea = nullptr;  // as function 1Ah set it

// The reserved bytes: a marker, the slot and the ticket (little-endian).
constexpr uint8_t kMarker = 0x57;
constexpr int kSlotByte = 1;
constexpr int kTicketByte = 2;

void Mark(_DOSFINDDATA* area, int slot, uint32_t ticket) {
    area->reserved[0] = kMarker;
    area->reserved[kSlotByte] = static_cast<uint8_t>(slot);
    for (int i = 0; i < 4; ++i)
        area->reserved[kTicketByte + i] = static_cast<uint8_t>(ticket >> (8 * i));
}

// The search the area's reserved bytes name, or nullptr when it has ended or was closed.
Search* SearchOf(const _DOSFINDDATA* area) {
    if (area->reserved[0] != kMarker || area->reserved[kSlotByte] >= kSearchLimit) return nullptr;
    uint32_t ticket = 0;
    for (int i = 0; i < 4; ++i)
        ticket |= static_cast<uint32_t>(area->reserved[kTicketByte + i]) << (8 * i);
    Search& search = searches[area->reserved[kSlotByte]];
    return search.lastUse != 0 && search.ticket == ticket ? &search : nullptr;
}

void Close(Search& search) {
    if (search.find != nullptr) ::FindClose(search.find);
    search = Search{};
}

bool Wanted(const WIN32_FIND_DATAW& entry, uint8_t mask) {
    const uint8_t attributes = DosAttributesOf(entry.dwFileAttributes);
    if (attributes & kHiddenSystemFolder & ~mask) return false;
    if (wcscmp(entry.cFileName, L".") == 0 || wcscmp(entry.cFileName, L"..") == 0) return false;
    return true;
}

// Fills the transfer area from the entry; false when its 8.3 name has no form in code page 850.
bool Fill(_DOSFINDDATA* area, const WIN32_FIND_DATAW& entry) {
    const wchar_t* shortName =
        entry.cAlternateFileName[0] != L'\0' ? entry.cAlternateFileName : entry.cFileName;
    char name[sizeof area->name];
    if (wcslen(shortName) > 12 || !NarrowText(shortName, CodePage::Oem850, name, sizeof name))
        return false;
    for (char* c = name; *c != '\0'; ++c)
        *c = static_cast<char>(codepages::UpperOem(static_cast<uint8_t>(*c)));
    FILETIME local{};
    WORD date = 0;
    WORD time = 0;
    ::FileTimeToLocalFileTime(&entry.ftLastWriteTime, &local);
    ::FileTimeToDosDateTime(&local, &date, &time);
    area->attrib = DosAttributesOf(entry.dwFileAttributes);
    area->wr_time = time;
    area->wr_date = date;
    area->size = entry.nFileSizeHigh != 0 ? 0xFFFFFFFFu : entry.nFileSizeLow;
    memset(area->name, 0, sizeof area->name);
    memcpy(area->name, name, strlen(name));
    return true;
}

// Goes on from the entry in hand until one is wanted; closes the search at its end.
DosError Deliver(Search& search, WIN32_FIND_DATAW& entry) {
    auto* area = static_cast<_DOSFINDDATA*>(search.area);
    for (;;) {
        if (Wanted(entry, search.attributes) && Fill(area, entry)) return kDosOk;
        if (!::FindNextFileW(search.find, &entry)) {
            Close(search);
            return kDosNoMoreFiles;
        }
    }
}

}  // namespace

void SetTransferArea(void* area) {
    transferArea = area;
}

void* TransferArea() {
    return transferArea;
}

DosError FindFirst(const char* pattern, uint16_t attributes) {
    if (transferArea == nullptr) return kDosInvalidMemoryBlock;
    if ((attributes & kVolumeLabel) != 0 && (attributes & ~kVolumeLabel) == 0)
        return kDosNoMoreFiles;  // volume labels are not searched for
    int slot = 0;
    for (int i = 0; i < kSearchLimit; ++i) {
        if (searches[i].lastUse != 0 && searches[i].area == transferArea) Close(searches[i]);
    }
    for (int i = 0; i < kSearchLimit; ++i) {
        if (searches[i].lastUse < searches[slot].lastUse) slot = i;
    }
    Close(searches[slot]);

    const WideText wide(pattern, CodePage::Oem850);
    if (!wide.ok) return kDosPathNotFound;
    WIN32_FIND_DATAW entry{};
    const HANDLE find = ::FindFirstFileW(wide.text, &entry);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? kDosNoMoreFiles : DosErrorOf(error);
    }
    Search& search = searches[slot];
    search.find = find;
    search.area = transferArea;
    search.ticket = ++searchClock;
    search.lastUse = searchClock;
    search.attributes = static_cast<uint8_t>(attributes);
    Mark(static_cast<_DOSFINDDATA*>(transferArea), slot, search.ticket);
    return Deliver(search, entry);
}

DosError FindNext() {
    if (transferArea == nullptr) return kDosInvalidMemoryBlock;
    Search* found = SearchOf(static_cast<const _DOSFINDDATA*>(transferArea));
    if (found == nullptr) return kDosNoMoreFiles;
    Search& search = *found;
    search.lastUse = ++searchClock;
    search.area = transferArea;
    WIN32_FIND_DATAW entry{};
    if (!::FindNextFileW(search.find, &entry)) {
        Close(search);
        return kDosNoMoreFiles;
    }
    return Deliver(search, entry);
}

int OpenSearches() {
    int open = 0;
    for (const Search& search : searches) open += search.lastUse != 0 ? 1 : 0;
    return open;
}

}  // namespace platform::win32

// The open-file table and the operations on its handles.
#include "platform/files/handle_table.h"

#include <array>
#include <memory>
#include <optional>

namespace platform::files {
namespace {

// Maps small DOS handle numbers to open store files. Opening and creating check the entry first,
// then that a slot is free, then open the file and put it in the lowest free slot; the other calls
// look the handle up with Find and work on the file behind it. A slot also remembers a time set
// through its handle and whether data was written since, which lets CloseHandle set that time once
// more. The handle is itself the index into the one static table.
struct OpenFile {
    std::unique_ptr<StoreFile> file;
    Access access = Access::Read;
    std::optional<DosDateTime> timeSet;  // modification time set through the handle
    bool writtenSinceTimeSet = false;
};

using Table = std::array<std::optional<OpenFile>, kHandleLimit>;

Table& Handles() {
    static Table table;
    return table;
}

// Null for the reserved numbers below 5, for 255 and above, and for a free slot. The pointer holds
// until the slot is reset, as the table never moves.
OpenFile* Find(int handle) {
    if (handle < kFirstHandle || handle >= kHandleLimit) return nullptr;
    auto& slot = Handles()[handle];
    return slot ? &*slot : nullptr;
}

// When no slot is free the file is destroyed on return and handle stays as it was.
DosError Register(std::unique_ptr<StoreFile> file, Access access, int& handle) {
    auto& table = Handles();
    for (int i = kFirstHandle; i < kHandleLimit; ++i) {
        if (!table[i]) {
            table[i] = OpenFile{std::move(file), access, std::nullopt, false};
            handle = i;
            return kDosOk;
        }
    }
    return kDosTooManyOpenFiles;
}

// Asked before the store opens anything: CreateFile would otherwise empty an existing file and
// only then fail for want of a handle.
bool HasFreeHandle() {
    auto& table = Handles();
    for (int i = kFirstHandle; i < kHandleLimit; ++i) {
        if (!table[i]) return true;
    }
    return false;
}

}  // namespace

DosError OpenExistingFile(const ResolvedPath& path, Access access, int& handle) {
    if (!path.exists) return kDosFileNotFound;
    FileStore* store = path.Store();
    if (store == nullptr) return kDosPathNotFound;
    // Reading needs only that it is no folder; writing that it is not read-only either.
    if (access == Access::Read) {
        EntryKind kind = EntryKind::Unknown;
        const DosError error = store->KindOf(path.components, kind);
        if (error != kDosOk) return error;
        if (kind == EntryKind::Folder) return kDosAccessDenied;
    } else {
        EntryStatus status;
        const DosError error = store->Status(path.components, status);
        if (error != kDosOk) return error;
        if (status.folder || (status.attributes & kAttrReadOnly)) return kDosAccessDenied;
    }
    if (!HasFreeHandle()) return kDosTooManyOpenFiles;
    std::unique_ptr<StoreFile> file;
    const DosError opened = store->Open(path.components, access, file);
    if (opened != kDosOk) return opened;
    return Register(std::move(file), access, handle);
}

DosError CreateFile(const ResolvedPath& path, uint8_t attributes, int& handle) {
    FileStore* store = path.Store();
    if (store == nullptr) return kDosPathNotFound;
    if (path.components.empty()) return kDosAccessDenied;
    EntryStatus status;
    if (path.exists && store->Status(path.components, status) == kDosOk) {
        // Refused here, before Create can touch the entry that is there.
        if (status.folder || (status.attributes & kAttrReadOnly)) return kDosAccessDenied;
    }
    if (!HasFreeHandle()) return kDosTooManyOpenFiles;
    std::unique_ptr<StoreFile> file;
    const DosError created = store->Create(path.components, attributes, file);
    if (created != kDosOk) return created;
    return Register(std::move(file), Access::ReadWrite, handle);
}

void HoldHandleInUse(int handle) {
    if (OpenFile* open = Find(handle)) open->file->HoldInUse();
}

DosError ReadHandle(int handle, void* buffer, uint32_t count, uint32_t& done) {
    // Cleared first, so that a refused call reports 0 bytes.
    done = 0;
    OpenFile* open = Find(handle);
    if (open == nullptr) return kDosInvalidHandle;
    if (open->access == Access::Write) return kDosAccessDenied;
    return open->file->Read(buffer, count, done);
}

DosError WriteHandle(int handle, const void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    OpenFile* open = Find(handle);
    if (open == nullptr) return kDosInvalidHandle;
    if (open->access == Access::Read) return kDosAccessDenied;
    const DosError error = open->file->Write(buffer, count, done);
    // Decided by the bytes and not by the result: a write that fails after some bytes has changed
    // the file as well.
    if (done > 0) open->writtenSinceTimeSet = true;
    return error;
}

DosError SeekHandle(int handle, int32_t offset, int origin, int32_t& position) {
    OpenFile* open = Find(handle);
    if (open == nullptr) return kDosInvalidHandle;
    // The target is worked out in 64 bits, so an offset near the 32-bit limits does not wrap. In a
    // file of 1000 bytes, origin 2 with offset -1000 gives 0; -1001 gives -1 and is refused before
    // the file's position moves.
    int64_t base = 0;
    DosError error = kDosOk;
    if (origin == 1) {
        error = open->file->Position(base);
    } else if (origin == 2) {
        error = open->file->Size(base);
    } else if (origin != 0) {
        return kDosInvalidFunction;
    }
    if (error != kDosOk) return error;
    const int64_t target = base + offset;
    if (target < 0 || target > INT32_MAX) return kDosInvalidFunction;
    error = open->file->MoveTo(target);
    if (error != kDosOk) return error;
    position = static_cast<int32_t>(target);
    return kDosOk;
}

DosError GetHandleTime(int handle, DosDateTime& dateTime) {
    OpenFile* open = Find(handle);
    if (open == nullptr) return kDosInvalidHandle;
    return open->file->Modified(dateTime);
}

DosError SetHandleTime(int handle, DosDateTime dateTime) {
    OpenFile* open = Find(handle);
    if (open == nullptr) return kDosInvalidHandle;
    open->timeSet = dateTime;
    // Writes made before this call no longer matter, as the time is set after them.
    open->writtenSinceTimeSet = false;
    return open->file->SetModified(dateTime);
}

DosError CloseHandle(int handle) {
    OpenFile* open = Find(handle);
    if (open == nullptr) return kDosInvalidHandle;
    // Writes after SetHandleTime have moved the file's time on, so the noted time is set again
    // while the file is still open. A failure here is not reported; the caller gets the result of
    // Close.
    if (open->timeSet && open->writtenSinceTimeSet) (void)open->file->SetModified(*open->timeSet);
    const DosError error = open->file->Close();
    // The slot is freed even when Close fails, so the number may belong to another file after the
    // next open.
    Handles()[handle].reset();
    return error;
}

void CloseAllHandles() {
    for (auto& slot : Handles()) slot.reset();
}

}  // namespace platform::files

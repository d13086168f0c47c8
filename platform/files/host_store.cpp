// The host store: the host's file system under a drive's folder.
#include "platform/files/host_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/files/attributes.h"
#include "platform/files/pinned_files.h"
#include "platform/files/short_names.h"

namespace platform::files {
namespace {

// Adds a slash only where one is missing: root "/" with "A" gives "/A", and "/c" with "A", "B"
// gives "/c/A/B". Without components the root comes back unchanged.
std::string JoinHostPath(const std::string& root, StorePath components) {
    std::string path = root;
    for (const std::string& name : components) {
        if (path.empty() || path.back() != '/') path += '/';
        path += name;
    }
    return path;
}

// Errors that Write reports as a short count instead of a failure: no space left, quota used up,
// file size limit reached.
bool IsFullDisk(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// A file opened for reading only is read ahead in pieces of this size: a program that reads an
// archive a few thousand bytes at a time, with a seek before each header, costs the host one
// read per piece, and its seeks cost nothing. Two pieces are kept, so that the reads of the
// central directory and those of the members' data, which take turns, each keep theirs.
constexpr size_t kReadAhead = 64 * 1024;
constexpr int kPieces = 2;

// A file that is written gathers its writes up to this many bytes and hands them to the host
// in one call: a program that writes a few thousand bytes at a time (the stored copy writes
// what each read of the archive gave) costs the host one write per 64 KiB. Whatever else
// touches the file (a read, a seek elsewhere, its size or date, closing it, or any call of the
// store, which may look at it by name) writes the gathered bytes first. A write the host
// refuses or cuts short (a full disk) makes that write of the program, or every later one,
// store nothing, and the close report the failure: the program learns it before it takes the
// file for extracted. A seek to where the file stands costs no call.
constexpr size_t kWriteBehind = 64 * 1024;

class HostFile;
// The files holding gathered bytes: at most the few the program has open for writing.
std::vector<HostFile*>& Gathering() {
    static std::vector<HostFile*> files;
    return files;
}
void WriteAllGathered();
void WriteGatheredInto(HostFile& reader);

// One gathering buffer passes from file to file: a buffer of its own for each file the
// extraction makes would cost the heap a grow and a trim (two host calls) a member.
std::vector<uint8_t>& SpareBuffer() {
    static std::vector<uint8_t> spare;
    return spare;
}

// Reads at position, retrying an interrupted read; the count read, or -1.
ssize_t ReadAt(int fd, uint8_t* bytes, size_t count, off_t position) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got =
            pread(fd, bytes + done, count - done, position + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return done > 0 ? static_cast<ssize_t>(done) : -1;
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

class HostFile final : public StoreFile {
public:
    // datesAllowed: whether the file's time may be set through the handle (not for a file in
    // use, nor for what a link names).
    HostFile(Descriptor fd, bool readOnly, bool datesAllowed)
        : fd_(std::move(fd)), readOnly_(readOnly), datesAllowed_(datesAllowed), position_(0) {}
    HostFile(int fd, bool readOnly, bool datesAllowed)
        : HostFile(std::make_shared<SharedDescriptor>(fd), readOnly, datesAllowed) {}
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;
    ~HostFile() override { Close(); }

    DosError Read(void* buffer, uint32_t count, uint32_t& done) override {
        auto* bytes = static_cast<uint8_t*>(buffer);
        done = 0;
        WriteGatheredInto(*this);  // another handle may have written what this one reads
        if (readOnly_) return ReadThroughPieces(bytes, count, done);
        // And this one: the host's position is behind what it gathered.
        if (const DosError error = WriteGathered(); error != kDosOk) return error;
        position_.reset();
        while (done < count) {
            const ssize_t got = read(fd_->fd, bytes + done, count - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return done > 0 ? kDosOk : DosErrorOf(errno);
            if (got == 0) break;
            done += static_cast<uint32_t>(got);
        }
        return kDosOk;
    }

    DosError Write(const void* buffer, uint32_t count, uint32_t& done) override {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        done = 0;
        if (count == 0) return kDosOk;
        if (writeFailed_) return kDosOk;  // the disk is full: nothing more is stored
        if (gathered_.size() + count > kWriteBehind) {
            const DosError error = WriteGathered();
            if (error != kDosOk || writeFailed_) return error;
        }
        // A write is at most 65,535 bytes (_lwrite's count), so one always fits the buffer.
        if (gathered_.empty()) {
            if (gathered_.capacity() < kWriteBehind) {
                gathered_.swap(SpareBuffer());
                gathered_.reserve(kWriteBehind);
            }
            Gathering().push_back(this);
        }
        gathered_.insert(gathered_.end(), bytes, bytes + count);
        if (position_) *position_ += count;
        done = count;
        return kDosOk;
    }

    // The host file behind the descriptor, looked up once.
    const std::pair<dev_t, ino_t>& Identity() {
        if (!identity_) {
            struct stat status {};
            if (fd_ && fstat(fd_->fd, &status) == 0) {
                identity_.emplace(status.st_dev, status.st_ino);
            } else {
                identity_.emplace(0, 0);
            }
        }
        return *identity_;
    }

    // Hands the gathered bytes to the host; kDosOk also when the disk took fewer (writeFailed_
    // then tells it).
    DosError WriteGathered() {
        if (gathered_.empty()) return kDosOk;
        auto& gathering = Gathering();
        gathering.erase(std::remove(gathering.begin(), gathering.end(), this), gathering.end());
        const std::optional<int64_t> after = position_;
        position_.reset();
        uint32_t done = 0;
        const DosError error =
            WriteOut(gathered_.data(), static_cast<uint32_t>(gathered_.size()), done);
        const bool whole = error == kDosOk && done == gathered_.size();
        gathered_.clear();
        if (!whole) writeFailed_ = true;
        if (whole && after) position_ = after;
        return error;
    }

    DosError Position(int64_t& position) override {
        if (position_) {
            position = *position_;
            return kDosOk;
        }
        if (const DosError error = WriteGathered(); error != kDosOk) return error;
        const off_t at = lseek(fd_->fd, 0, SEEK_CUR);
        if (at < 0) return DosErrorOf(errno);
        position = at;
        return kDosOk;
    }

    DosError Size(int64_t& size) override {
        WriteAllGathered();
        struct stat status {};
        if (fstat(fd_->fd, &status) != 0) return DosErrorOf(errno);
        size = status.st_size;
        return kDosOk;
    }

    DosError MoveTo(int64_t position) override {
        if (position_ == position) return kDosOk;
        if (readOnly_) {
            position_ = position;  // the host's position is not used: reads name their offset
            return kDosOk;
        }
        if (const DosError error = WriteGathered(); error != kDosOk) return error;
        position_.reset();
        if (lseek(fd_->fd, static_cast<off_t>(position), SEEK_SET) < 0) return DosErrorOf(errno);
        position_ = position;
        return kDosOk;
    }

    DosError Modified(DosDateTime& modified) override {
        WriteAllGathered();
        struct stat status {};
        if (fstat(fd_->fd, &status) != 0) return DosErrorOf(errno);
        modified = DosDateTimeOf(status.st_mtime);
        return kDosOk;
    }

    DosError SetModified(DosDateTime modified) override {
        if (!datesAllowed_) return kDosAccessDenied;
        // The gathered bytes go first: written later, they would move the time set here.
        if (const DosError error = WriteGathered(); error != kDosOk) return error;
        const struct timespec times[2] = {{0, UTIME_OMIT}, {HostTimeOf(modified), 0}};
        return futimens(fd_->fd, times) == 0 ? kDosOk : DosErrorOf(errno);
    }

    // The host file is closed with the last handle or store that holds it.
    // A write that stored less than the program was told fails the close.
    DosError Close() override {
        if (!fd_) return kDosOk;
        DosError error = WriteGathered();
        if (error == kDosOk && writeFailed_) error = kDosWriteFault;
        if (gathered_.capacity() >= kWriteBehind && SpareBuffer().capacity() < kWriteBehind)
            gathered_.swap(SpareBuffer());
        int result = 0;
        if (fd_.use_count() == 1) result = fd_->Close();
        fd_.reset();
        if (error != kDosOk) return error;
        return result == 0 || errno == EINTR ? kDosOk : DosErrorOf(errno);
    }

    // Writes count bytes at the host's position, retrying interrupted writes; a full disk
    // stores fewer without an error.
    DosError WriteOut(const uint8_t* bytes, uint32_t count, uint32_t& done) {
        done = 0;
        while (done < count) {
            const ssize_t put = write(fd_->fd, bytes + done, count - done);
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) {
                if (done > 0 || IsFullDisk(errno)) break;
                return DosErrorOf(errno);
            }
            if (put == 0) break;
            done += static_cast<uint32_t>(put);
        }
        return kDosOk;
    }

    void HoldInUse() override { PinOpenedFile(fd_->fd); }

private:
    struct Piece {
        std::vector<uint8_t> bytes;
        int64_t start = 0;
        uint64_t lastUse = 0;
    };

    // A read of a read-only file: from a piece read ahead where it holds the bytes, else from
    // the host, a large read straight into the caller's buffer and a small one through a new
    // piece in place of the one used longest ago. position_ is always known here.
    DosError ReadThroughPieces(uint8_t* bytes, uint32_t count, uint32_t& done) {
        int64_t& position = *position_;
        while (done < count) {
            Piece* holding = nullptr;
            for (Piece& piece : pieces_) {
                const int64_t offset = position - piece.start;
                if (offset >= 0 && offset < static_cast<int64_t>(piece.bytes.size()))
                    holding = &piece;
            }
            if (holding != nullptr) {
                const auto offset = static_cast<size_t>(position - holding->start);
                const size_t take = std::min<size_t>(count - done, holding->bytes.size() - offset);
                std::memcpy(bytes + done, holding->bytes.data() + offset, take);
                holding->lastUse = ++uses_;
                done += static_cast<uint32_t>(take);
                position += static_cast<int64_t>(take);
                continue;
            }
            if (count - done >= kReadAhead) {
                const ssize_t got =
                    ReadAt(fd_->fd, bytes + done, count - done, static_cast<off_t>(position));
                if (got < 0) return done > 0 ? kDosOk : DosErrorOf(errno);
                done += static_cast<uint32_t>(got);
                position += got;
                return kDosOk;
            }
            Piece& piece = pieces_[0].lastUse <= pieces_[1].lastUse ? pieces_[0] : pieces_[1];
            piece.bytes.resize(kReadAhead);
            const ssize_t got =
                ReadAt(fd_->fd, piece.bytes.data(), kReadAhead, static_cast<off_t>(position));
            if (got < 0) {
                piece.bytes.clear();
                return done > 0 ? kDosOk : DosErrorOf(errno);
            }
            piece.bytes.resize(static_cast<size_t>(got));
            piece.start = position;
            piece.lastUse = ++uses_;
            if (got == 0) break;  // the end of the file
        }
        return kDosOk;
    }

    Descriptor fd_;
    bool readOnly_;
    bool datesAllowed_;
    std::optional<int64_t> position_;  // the position when known (always for a read-only file)
    Piece pieces_[kPieces];            // read-only files: bytes read ahead
    uint64_t uses_ = 0;
    std::vector<uint8_t> gathered_;  // written, not yet handed to the host
    bool writeFailed_ = false;       // the host stored less than the program was told
    std::optional<std::pair<dev_t, ino_t>> identity_;
};

// Before a read: what other handles of the same host file gathered.
void WriteGatheredInto(HostFile& reader) {
    auto& gathering = Gathering();
    for (size_t i = 0; i < gathering.size();) {
        HostFile* writer = gathering[i];
        if (writer != &reader && writer->Identity() == reader.Identity()) {
            (void)writer->WriteGathered();  // leaves the list
        } else {
            ++i;
        }
    }
}

// What files gathered goes to the host before anything looks at them by name.
void WriteAllGathered() {
    while (!Gathering().empty()) (void)Gathering().back()->WriteGathered();
}

// What a handle opened for reading on an entry that cannot be read gives: nothing. Its date
// is that of the entry, which it never changes.
class EmptyFile final : public StoreFile {
public:
    explicit EmptyFile(DosDateTime modified) : modified_(modified) {}
    DosError Read(void*, uint32_t, uint32_t& done) override {
        done = 0;
        return kDosOk;
    }
    DosError Write(const void*, uint32_t, uint32_t& done) override {
        done = 0;
        return kDosAccessDenied;
    }
    DosError Position(int64_t& position) override {
        position = position_;
        return kDosOk;
    }
    DosError Size(int64_t& size) override {
        size = 0;
        return kDosOk;
    }
    DosError MoveTo(int64_t position) override {
        position_ = position;
        return kDosOk;
    }
    DosError Modified(DosDateTime& modified) override {
        modified = modified_;
        return kDosOk;
    }
    DosError SetModified(DosDateTime) override { return kDosAccessDenied; }
    DosError Close() override { return kDosOk; }

private:
    DosDateTime modified_;
    int64_t position_ = 0;
};

constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;

// The status of an entry that is no regular file or folder: nothing to read or write, read-only.
EntryStatus StatusOfOther(const struct stat& status) {
    EntryStatus out;
    out.modified = DosDateTimeOf(status.st_mtime);
    out.attributes = kAttrReadOnly | kAttrArchive;
    return out;
}

EntryStatus StatusOf(const struct stat& status, StoredBits stored) {
    EntryStatus out;
    out.folder = S_ISDIR(status.st_mode);
    out.size = out.folder ? 0 : static_cast<uint64_t>(status.st_size);
    out.modified = DosDateTimeOf(status.st_mtime);
    out.attributes = DosAttributesOf(status, stored);
    return out;
}

}  // namespace

int SharedDescriptor::Close() {
    if (fd < 0) return 0;
    const int result = close(fd);
    fd = -1;
    return result;
}

// Every call of the store starts here: what files gathered goes to the host, and what others
// changed comes in.
void HostStore::BeginCall() const {
    WriteAllGathered();
    folders_.Look();
}

HostStore::HostStore(std::string root) : root_(std::move(root)), folders_(root_) {}

std::string HostStore::PathOf(StorePath path) const {
    return JoinHostPath(root_, path);
}

HostFolder* HostStore::FolderOf(StorePath path, DosError& error) const {
    return folders_.Folder(path.first(path.size() - 1), error);
}

DosError HostStore::EntryStatusAt(HostFolder& folder, const std::string& name,
                                  struct stat& status) const {
    if (fstatat(folder.fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) return kDosOk;
    const int failure = errno;
    // Gone behind the listing: it is taken out.
    if (failure == ENOENT) TakeOut(folder, name);
    return DosErrorOf(failure);
}

DosError HostStore::Locate(StorePath path, Located& at) const {
    BeginCall();
    if (path.empty()) return kDosAccessDenied;
    DosError error = kDosOk;
    at.folder = FolderOf(path, error);
    if (at.folder == nullptr) return error;
    at.exists = folders_.Entry(*at.folder, path.back(), at.kind);
    return kDosOk;
}

void HostStore::TakeOut(HostFolder& folder, const std::string& name) const {
    if (FolderListing* listing = folders_.Entries(folder)) {
        if (const size_t entry = listing->Find(name); entry != FolderListing::kNone)
            listing->Remove(entry);
    }
}

bool HostStore::InUse(HostFolder& folder, const std::string& name,
                      const struct stat& status) const {
    std::string shortName;
    if (IsModuleFolder(folder.device, folder.inode)) {
        if (const FolderListing* listing = folders_.Entries(folder)) {
            if (const size_t entry = listing->Find(name); entry != FolderListing::kNone)
                shortName = listing->ShortName(entry);
        }
    }
    return IsInUse(folder.device, folder.inode, shortName, status.st_dev, status.st_ino);
}

HostStore::Made* HostStore::MadeHere(const HostFolder& folder, const std::string& name) const {
    if (!made_.file || made_.folder != &folder || made_.name != name ||
        made_.generation != folders_.Generation())
        return nullptr;
    // Its status holds until the host is looked at again; its descriptor while the name is
    // not taken away or given to something else.
    if (made_.looks != FolderWatch::The().Looks()) {
        if (fstat(made_.file->fd, &made_.status) != 0) {
            made_ = Made{};
            return nullptr;
        }
        made_.stored = StoredBitsOf(made_.file->fd);
        made_.looks = FolderWatch::The().Looks();
    }
    return &made_;
}

DosError HostStore::Probe(StorePath path) const {
    BeginCall();
    DosError error = kDosOk;
    if (path.empty()) return folders_.Folder(path, error) ? kDosOk : error;
    HostFolder* folder = FolderOf(path, error);
    if (folder == nullptr) return error;
    EntryKind kind = EntryKind::Unknown;
    return folders_.Entry(*folder, path.back(), kind) ? kDosOk : kDosFileNotFound;
}

std::optional<std::vector<std::string>> HostStore::Names(StorePath folder) const {
    const Listing listing = List(folder);
    if (!listing) return std::nullopt;
    std::vector<std::string> names;
    names.reserve(listing->Count());
    for (const size_t entry : listing->InByteOrder()) names.emplace_back(listing->Name(entry));
    return names;
}

Listing HostStore::List(StorePath folder) const {
    BeginCall();
    DosError error = kDosOk;
    HostFolder* kept = folders_.Folder(folder, error);
    return kept ? folders_.SharedEntries(*kept) : nullptr;
}

DosError HostStore::Lookup(StorePath folder, const std::string& name,
                           std::string& storeName) const {
    BeginCall();
    DosError error = kDosOk;
    HostFolder* kept = folders_.Folder(folder, error);
    if (kept == nullptr) return error;
    const FolderListing* listing = folders_.Entries(*kept);
    if (listing == nullptr) {
        // A folder that may be passed but not read: only exact names are found in it.
        EntryKind kind = EntryKind::Unknown;
        if (!folders_.Entry(*kept, name, kind)) return kDosFileNotFound;
        storeName = name;
        return kDosOk;
    }
    const size_t entry = FindDosName(*listing, name);
    if (entry == FolderListing::kNone) return kDosFileNotFound;
    storeName = listing->Name(entry);
    return kDosOk;
}

// A kept subfolder keeps its short name while its parent's listing stays as it was.
std::string HostStore::ShortNameOf(StorePath folder, const std::string& name) const {
    BeginCall();
    DosError error = kDosOk;
    HostFolder* parent = folders_.Folder(folder, error);
    const FolderListing* listing = parent ? folders_.Entries(*parent) : nullptr;
    if (listing == nullptr) return FileStore::ShortNameOf(folder, name);
    const auto child = parent->children.find(name);
    HostFolder* kept = child != parent->children.end() ? child->second.get() : nullptr;
    if (kept != nullptr && kept->shortNameChanges == listing->Changes()) return kept->shortName;
    const size_t entry = listing->Find(name);
    if (entry == FolderListing::kNone) return FileStore::ShortNameOf(folder, name);
    std::string shortName = listing->ShortName(entry);
    if (kept != nullptr) {
        kept->shortName = shortName;
        kept->shortNameChanges = listing->Changes();
    }
    return shortName;
}

DosError HostStore::KindOf(StorePath path, EntryKind& kind) const {
    BeginCall();
    DosError error = kDosOk;
    if (path.empty()) {
        kind = EntryKind::Folder;
        return folders_.Folder(path, error) ? kDosOk : error;
    }
    HostFolder* folder = FolderOf(path, error);
    if (folder == nullptr) return error;
    if (!folders_.Entry(*folder, path.back(), kind)) return kDosFileNotFound;
    if (kind == EntryKind::Link) {
        // What the link names where it may be read through, else an entry of its own.
        if (const int fd = folders_.OpenLinkTarget(*folder, path.back(), true); fd >= 0) {
            close(fd);
            kind = EntryKind::Folder;
        } else if (const int file = folders_.OpenLinkTarget(*folder, path.back(), false);
                   file >= 0) {
            close(file);
            kind = EntryKind::File;
        } else {
            kind = EntryKind::Other;
        }
    }
    return kDosOk;
}

DosError HostStore::Status(StorePath path, EntryStatus& out) const {
    BeginCall();
    DosError error = kDosOk;
    struct stat status {};
    if (path.empty()) {
        HostFolder* root = folders_.Folder(path, error);
        if (root == nullptr) return error;
        if (fstat(root->fd, &status) != 0) return DosErrorOf(errno);
        out = StatusOf(status, StoredBitsAt(root->hostPath));
        return kDosOk;
    }
    HostFolder* folder = FolderOf(path, error);
    if (folder == nullptr) return error;
    const std::string& name = path.back();
    EntryKind kind = EntryKind::Unknown;
    if (!folders_.Entry(*folder, name, kind)) return kDosFileNotFound;
    if (const Made* made = MadeHere(*folder, name)) {
        out = StatusOf(made->status, made->stored);
        return kDosOk;
    }
    error = EntryStatusAt(*folder, name, status);
    if (error != kDosOk) return error;
    if (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) {
        out = StatusOf(status, StoredBitsAt(folder->EntryPath(name)));
        return kDosOk;
    }
    if (S_ISLNK(status.st_mode)) {
        int target = folders_.OpenLinkTarget(*folder, name, true);
        if (target < 0) target = folders_.OpenLinkTarget(*folder, name, false);
        struct stat named {};
        if (target >= 0 && fstat(target, &named) == 0) {
            out = StatusOf(named, StoredBitsOf(target));
            close(target);
            return kDosOk;
        }
        if (target >= 0) close(target);
    }
    out = StatusOfOther(status);
    return kDosOk;
}

DosError HostStore::SetAttributes(StorePath path, uint8_t attributes) {
    BeginCall();
    if (attributes & (kAttrDirectory | kAttrVolume)) return kDosAccessDenied;
    DosError error = kDosOk;
    struct stat status {};
    if (path.empty()) {
        HostFolder* root = folders_.Folder(path, error);
        if (root == nullptr) return error;
        if (fstat(root->fd, &status) != 0) return DosErrorOf(errno);
        return SetDosAttributes(AttributeTarget{-1, AT_FDCWD, root->hostPath, root->hostPath},
                                status, attributes);
    }
    HostFolder* folder = FolderOf(path, error);
    if (folder == nullptr) return error;
    const std::string& name = path.back();
    EntryKind kind = EntryKind::Unknown;
    if (!folders_.Entry(*folder, name, kind)) return kDosFileNotFound;
    if (kind != EntryKind::File && kind != EntryKind::Folder) return kDosAccessDenied;
    if (Made* made = MadeHere(*folder, name)) {
        const AttributeTarget target{made->file->fd, folder->fd, name, {}};
        error = SetDosAttributes(target, made->status, attributes, made->stored);
        made_ = Made{};  // what it holds now is not followed further
        return error;
    }
    const AttributeTarget target{-1, folder->fd, name, folder->EntryPath(name)};
    error = EntryStatusAt(*folder, name, status);
    if (error != kDosOk) return error;
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) return kDosAccessDenied;
    if (S_ISREG(status.st_mode) && InUse(*folder, name, status)) return kDosSharingViolation;
    return SetDosAttributes(target, status, attributes);
}

DosError HostStore::Open(StorePath path, Access access, std::unique_ptr<StoreFile>& file) {
    Located at;
    DosError error = Locate(path, at);
    if (error != kDosOk) return error;
    if (!at.exists) return kDosFileNotFound;
    HostFolder* folder = at.folder;
    const std::string& name = path.back();
    const EntryKind kind = at.kind;
    struct stat status {};
    if (kind == EntryKind::Link || kind == EntryKind::Other) {
        if (access != Access::Read) return kDosAccessDenied;
        if (kind == EntryKind::Link) {
            const int fd = folders_.OpenLinkTarget(*folder, name, false);
            if (fd >= 0) {
                file = std::make_unique<HostFile>(fd, true, false);
                return kDosOk;
            }
        }
        error = EntryStatusAt(*folder, name, status);
        if (error != kDosOk) return error;
        file = std::make_unique<EmptyFile>(DosDateTimeOf(status.st_mtime));
        return kDosOk;
    }
    if (kind != EntryKind::File) return kDosAccessDenied;
    if (access == Access::Read) {
        if (const int module = OpenPinnedModule(folder->device, folder->inode, name); module >= 0) {
            file = std::make_unique<HostFile>(module, true, false);
            return kDosOk;
        }
    }
    // A file this store has just made is held open already and is not in use; any other is
    // looked at, and a file in use is read but not given a date.
    if (const Made* made = MadeHere(*folder, name); made && access == Access::Read) {
        file = std::make_unique<HostFile>(made->file, true, true);
        return kDosOk;
    }
    bool inUse = false;
    if (!MadeHere(*folder, name)) {
        error = EntryStatusAt(*folder, name, status);
        if (error != kDosOk) return error;
        if (!S_ISREG(status.st_mode)) return kDosAccessDenied;
        inUse = InUse(*folder, name, status);
        if (inUse && access != Access::Read) return kDosSharingViolation;
    }
    const int flags = access == Access::Read    ? O_RDONLY
                      : access == Access::Write ? O_WRONLY
                                                : O_RDWR;
    const int fd = openat(folder->fd, name.c_str(), flags | kOpenFlags);
    if (fd < 0) return errno == ELOOP ? kDosAccessDenied : DosErrorOf(errno);
    file = std::make_unique<HostFile>(fd, access == Access::Read, !inUse);
    return kDosOk;
}

DosError HostStore::Create(StorePath path, uint8_t attributes, std::unique_ptr<StoreFile>& file) {
    BeginCall();
    if (path.empty()) return kDosAccessDenied;
    DosError error = kDosOk;
    HostFolder* folder = FolderOf(path, error);
    if (folder == nullptr) return error;
    const std::string& name = path.back();
    FolderListing* listing = folders_.Entries(*folder);
    EntryKind kind = EntryKind::Unknown;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (folders_.Entry(*folder, name, kind)) {
            // An existing file is emptied, unless it is in use; nothing else is written over.
            if (kind != EntryKind::File) return kDosAccessDenied;
            struct stat status {};
            error = EntryStatusAt(*folder, name, status);
            if (error != kDosOk) return error;
            if (!S_ISREG(status.st_mode)) return kDosAccessDenied;
            if (InUse(*folder, name, status)) return kDosSharingViolation;
            const int fd = openat(folder->fd, name.c_str(), O_RDWR | O_TRUNC | kOpenFlags);
            if (fd < 0) return errno == ELOOP ? kDosAccessDenied : DosErrorOf(errno);
            const AttributeTarget target{fd, folder->fd, name, {}};
            (void)SetDosAttributes(target, status, attributes);
            auto descriptor = std::make_shared<SharedDescriptor>(fd);
            made_ = Made{folder,
                         name,
                         descriptor,
                         {},
                         {},
                         FolderWatch::The().Looks() - 1,
                         folders_.Generation()};
            file = std::make_unique<HostFile>(std::move(descriptor), false, true);
            return kDosOk;
        }
        const int fd =
            openat(folder->fd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0666);
        if (fd < 0 && errno == EEXIST && listing != nullptr) {
            // Made by someone else since the listing was read: taken as an existing entry.
            listing->Add(name, EntryKind::Unknown);
            continue;
        }
        if (fd < 0) return DosErrorOf(errno);
        struct stat status {};
        status.st_mode = S_IFREG | (0666 & ~ProcessUmask());
        if (listing != nullptr) listing->Add(name, EntryKind::File);
        // A new file without user.DOSATTRIB counts as archive only.
        const AttributeTarget target{fd, folder->fd, name, {}};
        (void)SetDosAttributes(target, status, attributes, StoredBits{});
        auto descriptor = std::make_shared<SharedDescriptor>(fd);
        made_ = Made{folder,
                     name,
                     descriptor,
                     status,
                     StoredBits{},
                     FolderWatch::The().Looks(),
                     folders_.Generation()};
        if ((attributes & kStoredFileBits) != kAttrArchive)
            made_.stored = attributes & kStoredFileBits;
        if (attributes & kAttrReadOnly) made_.status.st_mode &= ~0222;
        file = std::make_unique<HostFile>(std::move(descriptor), false, true);
        return kDosOk;
    }
    return kDosAccessDenied;
}

DosError HostStore::Delete(StorePath path) {
    Located at;
    DosError error = Locate(path, at);
    if (error != kDosOk) return error;
    if (!at.exists) return kDosFileNotFound;
    if (at.kind != EntryKind::File) return kDosAccessDenied;
    const std::string& name = path.back();
    struct stat status {};
    error = EntryStatusAt(*at.folder, name, status);
    if (error != kDosOk) return error;
    if (!S_ISREG(status.st_mode)) return kDosAccessDenied;
    if (InUse(*at.folder, name, status)) return kDosSharingViolation;
    if (unlinkat(at.folder->fd, name.c_str(), 0) != 0) return DosErrorOf(errno);
    if (MadeHere(*at.folder, name)) made_ = Made{};
    TakeOut(*at.folder, name);
    return kDosOk;
}

DosError HostStore::MakeFolder(StorePath path) {
    Located at;
    const DosError error = Locate(path, at);
    if (error != kDosOk) return error;
    if (at.exists) return kDosAccessDenied;
    const std::string& name = path.back();
    FolderListing* listing = folders_.Entries(*at.folder);
    if (mkdirat(at.folder->fd, name.c_str(), 0777) != 0) {
        if (errno != EEXIST) return DosErrorOf(errno);
        if (listing != nullptr) listing->Add(name, EntryKind::Unknown);
        return kDosAccessDenied;
    }
    if (listing != nullptr) listing->Add(name, EntryKind::Folder);
    return kDosOk;
}

DosError HostStore::RemoveFolder(StorePath path) {
    Located at;
    const DosError error = Locate(path, at);
    if (error == kDosAccessDenied) return error;
    if (error != kDosOk || !at.exists) return kDosPathNotFound;
    if (at.kind != EntryKind::Folder) return kDosAccessDenied;
    const std::string& name = path.back();
    if (unlinkat(at.folder->fd, name.c_str(), AT_REMOVEDIR) != 0)
        return errno == ENOENT ? kDosPathNotFound : kDosAccessDenied;
    TakeOut(*at.folder, name);
    folders_.Forget(*at.folder, name);
    return kDosOk;
}

DosError HostStore::Enter(StorePath folder) {
    BeginCall();
    DosError error = kDosOk;
    HostFolder* kept = folders_.Folder(folder, error);
    if (kept == nullptr) return error;
    return fchdir(kept->fd) == 0 ? kDosOk : DosErrorOf(errno);
}

void HostStore::PinNamesOnTheWay(StorePath path) const {
    BeginCall();
    DosError error = kDosOk;
    for (size_t i = 0; i < path.size(); ++i) {
        HostFolder* folder = folders_.Folder(path.first(i), error);
        if (folder == nullptr) return;
        const FolderListing* listing = folders_.Entries(*folder);
        if (listing == nullptr) continue;
        const size_t entry = listing->Find(path[i]);
        if (entry == FolderListing::kNone) return;
        PinShortName(folder->device, folder->inode, path[i], listing->Ordinal(entry));
        if (i + 1 == path.size())
            PinVolumePattern(folder->device, folder->inode, listing->ShortName(entry));
    }
}

// Null when the process stands outside this drive's folder, and an empty list when it stands right
// in it.
std::optional<std::vector<std::string>> HostStore::WorkingFolder() const {
    const auto cwd = HostWorkingFolder();
    if (!cwd) return std::nullopt;
    return ComponentsBelow(root_, CanonicalHostPath(*cwd));
}

// Empty parts are skipped, so "/a//b/" gives "a" and "b", and both "/" and an empty path give
// none. A relative path splits like an absolute one.
std::vector<std::string> SplitHostPath(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Links are resolved as far as the path exists and the rest is tidied as text, so a path not yet
// created works too. When the host cannot resolve it, the path is only normalised as text.
std::string CanonicalHostPath(std::string_view hostPath) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(hostPath), error);
    if (error) path = std::filesystem::path(hostPath);
    auto canonical = std::filesystem::weakly_canonical(path, error);
    if (error) canonical = path.lexically_normal();
    std::string text = canonical.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// Compares whole parts, so "/home/cd" is not below "/home/c" as a plain prefix test would have it;
// "/home/c/GAMES" gives "GAMES". No links are resolved here, so both paths should be canonical
// already.
std::optional<std::vector<std::string>> ComponentsBelow(const std::string& root,
                                                        const std::string& path) {
    const auto rootParts = SplitHostPath(root);
    auto pathParts = SplitHostPath(path);
    if (pathParts.size() < rootParts.size()) return std::nullopt;
    for (size_t i = 0; i < rootParts.size(); ++i) {
        if (rootParts[i] != pathParts[i]) return std::nullopt;
    }
    pathParts.erase(pathParts.begin(),
                    pathParts.begin() + static_cast<ptrdiff_t>(rootParts.size()));
    return pathParts;
}

// Null when the host cannot name the folder, for instance after it was removed.
std::optional<std::string> HostWorkingFolder() {
    std::error_code error;
    const auto path = std::filesystem::current_path(error);
    if (error) return std::nullopt;
    return path.string();
}

}  // namespace platform::files

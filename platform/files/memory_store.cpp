// The memory store: a tree of nodes, files holding their bytes, and the disk's space account.
#include "platform/files/memory_store.h"

#include <algorithm>
#include <cstring>

#include "platform/files/attributes.h"
#include "platform/files/dos_environment.h"
#include "platform/files/short_names.h"

namespace platform::files {
namespace {

// The clock behind the modified stamps given here at creation, writing and folder changes, already
// in MS-DOS form.
DosDateTime Now() {
    return DosDateTimeOf(time(nullptr));
}

}  // namespace

// The account of one disk, shared by the store and its nodes. A node kept by an open handle also
// keeps the account, so its destructor can still settle up after the store is gone. used must not
// pass capacity: the free space is found by unsigned subtraction and would wrap to a huge number.
struct MemoryStore::Space {
    uint64_t capacity;
    uint64_t used = 0;
};

// A file or folder. Open handles share a file's node with the tree, so a deleted file keeps
// its bytes (and its share of the space) until the last handle lets go of it.
struct MemoryStore::Node {
    Node(bool isFolder, uint8_t bits, std::shared_ptr<Space> disk)
        : folder(isFolder), attributes(bits), modified(Now()), space(std::move(disk)) {}
    // A copy would hold bytes that were never added to used, yet its destructor would subtract
    // them.
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    // The space comes back when the last owner lets go, be that the tree or a handle. The body
    // runs before the members are destroyed, so bytes and space are still there to read.
    ~Node() { space->used -= bytes.size(); }

    // Grows or shrinks the file to size bytes (new bytes are zeros), as far as the disk lets
    // it grow; returns the size it has then.
    uint64_t Resize(uint64_t size) {
        // With capacity 100, used 90 and a file of 20 bytes, room is 10: a wish for 50 gives 30
        // and used becomes 100. A wish for 5 gives 5 and used becomes 75. Growth beyond the room
        // is cut, not refused, so callers must reckon with a smaller size.
        const uint64_t room = space->capacity - space->used;
        const uint64_t now = bytes.size();
        if (size > now + room) size = now + room;
        bytes.resize(size);
        space->used = space->used - now + size;
        return size;
    }

    bool folder;
    uint8_t attributes;  // files: read-only, hidden, system, archive; folders: the same less 0x10
    DosDateTime modified;
    std::vector<uint8_t> bytes;
    // Filled for folders only, as bytes is for files only. The map keeps names in byte order, and
    // a reference to an entry stays valid while others are added.
    std::map<std::string, std::shared_ptr<Node>> children;
    std::shared_ptr<Space> space;
};

namespace {

using Node = MemoryStore::Node;

// The attribute bits a node may hold. The directory bit is left out because it follows from folder
// and is added when attributes are reported.
constexpr uint8_t kStoredBits = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;
constexpr int64_t kLastPosition = INT32_MAX;

// An open file: a share in the node and a position of its own. Several handles on one file see
// each other's writes at once, since the bytes are in the node. An empty node_ means closed, which
// every call but Close reports as an invalid handle.
class MemoryFile final : public StoreFile {
public:
    explicit MemoryFile(std::shared_ptr<Node> node) : node_(std::move(node)) {}

    DosError Read(void* buffer, uint32_t count, uint32_t& done) override {
        done = 0;
        if (!node_) return kDosInvalidHandle;
        const auto size = static_cast<int64_t>(node_->bytes.size());
        // The position may lie beyond the end, after a seek or after another handle cut the file.
        // That reads as end of file, zero bytes and no error, and keeps the subtraction below from
        // going negative.
        if (position_ >= size) return kDosOk;
        done = static_cast<uint32_t>(std::min<int64_t>(count, size - position_));
        std::memcpy(buffer, node_->bytes.data() + position_, done);
        position_ += done;
        return kDosOk;
    }

    DosError Write(const void* buffer, uint32_t count, uint32_t& done) override {
        done = 0;
        if (!node_) return kDosInvalidHandle;
        if (count == 0) return kDosOk;
        // The furthest end the disk lets the file have; a write that cannot land a byte before
        // it leaves the file as it is.
        const uint64_t size = node_->bytes.size();
        // With 10 bytes free and a file of 40, reach is 50: a write of 10 at position 45 ends at
        // 50 and reports 5. On a full disk reach equals size, so overwriting bytes already in the
        // file still works.
        const uint64_t reach = size + (node_->space->capacity - node_->space->used);
        const auto start = static_cast<uint64_t>(position_);
        if (start >= reach) return kDosOk;
        const uint64_t end = std::min(start + count, reach);
        // Only growth resizes; a write inside the file must not cut off what follows it. The end
        // is within reach, so Resize grants it in full and the copy below stays inside the buffer.
        // A gap between the old end and position_ becomes zeros.
        if (end > size) node_->Resize(end);
        done = static_cast<uint32_t>(end - start);
        std::memcpy(node_->bytes.data() + position_, buffer, done);
        position_ += done;
        node_->modified = Now();
        return kDosOk;
    }

    DosError Position(int64_t& position) override {
        position = position_;
        return node_ ? kDosOk : kDosInvalidHandle;
    }

    DosError Size(int64_t& size) override {
        if (!node_) return kDosInvalidHandle;
        size = static_cast<int64_t>(node_->bytes.size());
        return kDosOk;
    }

    DosError MoveTo(int64_t position) override {
        if (!node_) return kDosInvalidHandle;
        // The end of the file is no limit here: moving beyond it is allowed and changes nothing
        // until a write. A refused move leaves the old position in place.
        if (position < 0 || position > kLastPosition) return kDosInvalidFunction;
        position_ = position;
        return kDosOk;
    }

    DosError Modified(DosDateTime& modified) override {
        if (!node_) return kDosInvalidHandle;
        modified = node_->modified;
        return kDosOk;
    }

    // Through the host's local time and back, so that a date out of range or in a gap of
    // summer time comes back as from a host folder.
    DosError SetModified(DosDateTime modified) override {
        if (!node_) return kDosInvalidHandle;
        node_->modified = DosDateTimeOf(HostTimeOf(modified));
        return kDosOk;
    }

    DosError Close() override {
        // Lets go of this handle's share; if the file was deleted meanwhile and no other handle
        // holds it, its bytes are freed here. Closing again does no harm.
        node_.reset();
        return kDosOk;
    }

private:
    std::shared_ptr<Node> node_;
    int64_t position_ = 0;
};

// The node at path, or why there is none: kDosFileNotFound for a missing name, kDosPathNotFound
// for a file on the way (as the host says ENOENT and ENOTDIR).
DosError Find(const std::shared_ptr<Node>& root, StorePath path, std::shared_ptr<Node>& found) {
    std::shared_ptr<Node> node = root;
    for (const std::string& name : path) {
        if (!node->folder) return kDosPathNotFound;
        const auto entry = node->children.find(name);
        if (entry == node->children.end()) return kDosFileNotFound;
        node = entry->second;
    }
    found = std::move(node);
    return kDosOk;
}

// The folder that is to hold the last name of path.
DosError FindParent(const std::shared_ptr<Node>& root, StorePath path,
                    std::shared_ptr<Node>& parent) {
    // The root has no parent and no name of its own, so it can be neither created, deleted nor
    // removed. This check also keeps the callers' path.back() from an empty path.
    if (path.empty()) return kDosAccessDenied;
    const DosError error = Find(root, path.first(path.size() - 1), parent);
    if (error != kDosOk) return error;
    return parent->folder ? kDosOk : kDosPathNotFound;
}

// Makes the folders of path that are missing; the folder at its end, or nothing when a file
// stands on the way.
std::shared_ptr<Node> MakeFolders(const std::shared_ptr<Node>& root, StorePath path,
                                  const std::shared_ptr<MemoryStore::Space>& space) {
    std::shared_ptr<Node> node = root;
    for (const std::string& name : path) {
        // Adds an empty pointer when the name is missing, which is filled at once: the other walks
        // follow entries without testing them for null.
        auto& child = node->children[name];
        if (!child) {
            child = std::make_shared<Node>(true, 0, space);
            node->modified = child->modified;
        }
        // Folders made before the file was met stay in the tree.
        if (!child->folder) return nullptr;
        node = child;
    }
    return node;
}

// Goes depth first, carrying the path so far in prefix: a file B in folder A is listed as "A/B",
// straight after "A" and anything in A that sorts before it.
void ListInto(const Node& folder, const std::string& prefix, std::vector<MemoryEntry>& out) {
    for (const auto& [name, node] : folder.children) {
        const DosDateTime when = node->modified;
        const uint8_t attributes =
            node->folder ? (kAttrDirectory | node->attributes) : node->attributes;
        out.push_back(MemoryEntry{prefix + name, node->folder, node->bytes.size(), attributes,
                                  when.date, when.time});
        if (node->folder) ListInto(*node, prefix + name + "/", out);
    }
}

}  // namespace

// space_ is declared before root_ and so is made first; the root node needs it for its account.
MemoryStore::MemoryStore(uint64_t capacity)
    : space_(std::make_shared<Space>(Space{capacity})),
      root_(std::make_shared<Node>(true, 0, space_)) {}

MemoryStore::~MemoryStore() = default;

DosError MemoryStore::Probe(StorePath path) const {
    std::shared_ptr<Node> node;
    return Find(root_, path, node);
}

// An empty folder gives an empty list; nullopt means that the path is missing or is a file.
std::optional<std::vector<std::string>> MemoryStore::Names(StorePath folder) const {
    std::shared_ptr<Node> node;
    if (Find(root_, folder, node) != kDosOk || !node->folder) return std::nullopt;
    std::vector<std::string> names;
    names.reserve(node->children.size());
    for (const auto& entry : node->children) names.push_back(entry.first);
    return names;
}

// Numbered afresh at each call: a memory drive's folders are read at no cost.
Listing MemoryStore::List(StorePath folder) const {
    std::shared_ptr<Node> node;
    if (Find(root_, folder, node) != kDosOk || !node->folder) return nullptr;
    std::vector<NamedEntry> entries;
    entries.reserve(node->children.size());
    for (const auto& [name, child] : node->children)
        entries.push_back({name, child->folder ? EntryKind::Folder : EntryKind::File});
    return std::make_shared<const FolderListing>(FolderListing::Numbered(std::move(entries)));
}

// An exact match of the stored name wins, without building a listing; only then is the name sought
// as a DOS name among the folder's entries. A missing folder is turned into kDosPathNotFound, so
// that kDosFileNotFound tells only of the name itself.
DosError MemoryStore::Lookup(StorePath folder, const std::string& name,
                             std::string& storeName) const {
    std::shared_ptr<Node> node;
    const DosError error = Find(root_, folder, node);
    if (error != kDosOk) return error == kDosFileNotFound ? kDosPathNotFound : error;
    if (!node->folder) return kDosPathNotFound;
    if (node->children.contains(name)) {
        storeName = name;
        return kDosOk;
    }
    // Cannot be null, as the path was just found to be a folder.
    const Listing listing = List(folder);
    const size_t entry = FindDosName(*listing, name);
    if (entry == FolderListing::kNone) return kDosFileNotFound;
    storeName = listing->Name(entry);
    return kDosOk;
}

DosError MemoryStore::KindOf(StorePath path, EntryKind& kind) const {
    std::shared_ptr<Node> node;
    const DosError error = Find(root_, path, node);
    if (error != kDosOk) return error;
    kind = node->folder ? EntryKind::Folder : EntryKind::File;
    return kDosOk;
}

DosError MemoryStore::Status(StorePath path, EntryStatus& status) const {
    std::shared_ptr<Node> node;
    const DosError error = Find(root_, path, node);
    if (error != kDosOk) return error;
    status.folder = node->folder;
    // Zero for a folder, whose bytes stay empty.
    status.size = node->bytes.size();
    status.modified = node->modified;
    status.attributes = node->folder ? (kAttrDirectory | node->attributes) : node->attributes;
    return kDosOk;
}

DosError MemoryStore::SetAttributes(StorePath path, uint8_t attributes) {
    // The directory and volume bits are refused before the path is looked up, so they give access
    // denied even for a missing file. Other bits outside kStoredBits are dropped silently.
    if (attributes & (kAttrDirectory | kAttrVolume)) return kDosAccessDenied;
    std::shared_ptr<Node> node;
    const DosError error = Find(root_, path, node);
    if (error != kDosOk) return error;
    node->attributes = attributes & kStoredBits;
    return kDosOk;
}

DosError MemoryStore::Open(StorePath path, Access, std::unique_ptr<StoreFile>& file) {
    std::shared_ptr<Node> node;
    const DosError error = Find(root_, path, node);
    if (error != kDosOk) return error;
    if (node->folder) return kDosAccessDenied;
    file = std::make_unique<MemoryFile>(std::move(node));
    return kDosOk;
}

DosError MemoryStore::Create(StorePath path, uint8_t attributes, std::unique_ptr<StoreFile>& file) {
    std::shared_ptr<Node> parent;
    const DosError error = FindParent(root_, path, parent);
    if (error != kDosOk) return error;
    // A missing name gets an empty entry here, which the first branch fills. The reference reaches
    // into the map, so assigning to node changes the tree.
    auto& node = parent->children[path.back()];
    if (!node) {
        node = std::make_shared<Node>(false, attributes & kStoredBits, space_);
        parent->modified = node->modified;
        ++nameChanges_;
    } else if (node->folder) {
        return kDosAccessDenied;
    } else {
        // The node is kept and emptied, not replaced, so handles already open on the file see it
        // cut. The set of names stays the same, hence no count in nameChanges_.
        node->Resize(0);
        node->attributes = attributes & kStoredBits;
        node->modified = Now();
    }
    file = std::make_unique<MemoryFile>(node);
    return kDosOk;
}

DosError MemoryStore::Delete(StorePath path) {
    std::shared_ptr<Node> parent;
    DosError error = FindParent(root_, path, parent);
    if (error != kDosOk) return error;
    const auto entry = parent->children.find(path.back());
    if (entry == parent->children.end()) return kDosFileNotFound;
    if (entry->second->folder) return kDosAccessDenied;
    // Drops only the tree's share of the node: open handles read and write on, and the space is
    // returned when the last of them closes.
    parent->children.erase(entry);
    parent->modified = Now();
    ++nameChanges_;
    return kDosOk;
}

DosError MemoryStore::MakeFolder(StorePath path) {
    std::shared_ptr<Node> parent;
    const DosError error = FindParent(root_, path, parent);
    if (error != kDosOk) return error;
    auto& node = parent->children[path.back()];
    // A file of that name refuses the new folder just as a folder does. The entry is not empty in
    // this case, so nothing is left to undo.
    if (node) return kDosAccessDenied;
    node = std::make_shared<Node>(true, 0, space_);
    parent->modified = node->modified;
    ++nameChanges_;
    return kDosOk;
}

DosError MemoryStore::RemoveFolder(StorePath path) {
    std::shared_ptr<Node> parent;
    const DosError error = FindParent(root_, path, parent);
    // For a folder to be removed, a missing name is a missing path, whether it is on the way or at
    // the end.
    if (error != kDosOk) return error == kDosFileNotFound ? kDosPathNotFound : error;
    const auto entry = parent->children.find(path.back());
    if (entry == parent->children.end()) return kDosPathNotFound;
    if (!entry->second->folder || !entry->second->children.empty()) return kDosAccessDenied;
    parent->children.erase(entry);
    parent->modified = Now();
    ++nameChanges_;
    return kDosOk;
}

DosError MemoryStore::Enter(StorePath folder) {
    std::shared_ptr<Node> node;
    if (Find(root_, folder, node) != kDosOk || !node->folder) return kDosPathNotFound;
    return kDosOk;
}

// The store's address sets apart equal paths on two memory drives. The key holds for this store's
// lifetime only.
std::string MemoryStore::Key(StorePath path) const {
    std::string key = "memory:" + std::to_string(reinterpret_cast<uintptr_t>(this));
    for (const std::string& name : path) key += '/' + name;
    return key;
}

bool MemoryStore::PutFile(StorePath path, std::span<const uint8_t> bytes) {
    if (path.empty()) return false;
    // Counted before the work, because folders on the way may be added even when the file then
    // fails.
    ++nameChanges_;
    const auto parent = MakeFolders(root_, path.first(path.size() - 1), space_);
    if (!parent) return false;
    auto& node = parent->children[path.back()];
    if (node && node->folder) return false;
    auto fresh = std::make_shared<Node>(false, kAttrArchive, space_);
    // The bytes of a file that a handle still holds stay in use.
    const uint64_t freed = node && node.use_count() == 1 ? node->bytes.size() : 0;
    if (bytes.size() > space_->capacity - space_->used + freed) {
        // Takes back the empty entry that the lookup above added. An old file is left as it was.
        if (!node) parent->children.erase(path.back());
        return false;
    }
    // The old bytes must be given back first: otherwise Resize could cut the new file short, and
    // the copy would run past its end. Handles on the old file keep the old bytes and do not see
    // the new ones.
    node.reset();
    fresh->Resize(bytes.size());
    std::copy(bytes.begin(), bytes.end(), fresh->bytes.begin());
    node = std::move(fresh);
    parent->modified = node->modified;
    return true;
}

bool MemoryStore::PutFolder(StorePath path) {
    // Counted even if the folder was there already or cannot be made; a count too many only makes
    // a change appear where there was none.
    ++nameChanges_;
    return MakeFolders(root_, path, space_) != nullptr;
}

std::optional<std::vector<uint8_t>> MemoryStore::ReadFile(StorePath path) const {
    std::shared_ptr<Node> node;
    if (Find(root_, path, node) != kDosOk || node->folder) return std::nullopt;
    return node->bytes;
}

std::vector<MemoryEntry> MemoryStore::List() const {
    std::vector<MemoryEntry> entries;
    ListInto(*root_, "", entries);
    return entries;
}

void MemoryStore::Clear() {
    ++nameChanges_;
    // Files still open keep their nodes and their share of the space until closed. The root node
    // itself stays, so the store can be filled again.
    root_->children.clear();
    root_->modified = Now();
}

}  // namespace platform::files

// Listing btrfs snapshots through libbtrfsutil and grouping them into the tools' records.
#include "pvg/snapshot_scan.h"

#include <btrfsutil.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "pvg/snapshot_records.h"
#include "pvg/snapshot_removal.h"

namespace knr::pvg {

namespace {

struct IteratorFree {
    void operator()(btrfs_util_subvolume_iterator* it) const { btrfs_util_destroy_subvolume_iterator(it); }
};

bool IsBtrfs(const platform::Drive& drive) { return drive.fsType == "btrfs" && drive.mounted; }

bool HasParent(const struct btrfs_util_subvolume_info& info) {
    return std::any_of(std::begin(info.parent_uuid), std::end(info.parent_uuid), [](uint8_t b) { return b != 0; });
}

std::string Joined(const std::string& mountPoint, std::string_view relative) {
    return (mountPoint == "/" ? std::string() : mountPoint) + "/" + std::string(relative);
}

// The btrfs drives that share the file system of drive (the same device in the mount table).
std::vector<const platform::Drive*> SameFileSystem(const platform::Drive& drive, const platform::DriveTable& table) {
    std::vector<const platform::Drive*> mounts;
    for (const platform::Drive& other : table.Drives()) {
        if (IsBtrfs(other) && other.device == drive.device) mounts.push_back(&other);
    }
    return mounts;
}

// One subvolume as seen through one mount.
struct Candidate {
    char letter = 0;  // of the mount it was seen through
    std::string path;
    RecordPlace place;
    struct btrfs_util_subvolume_info info {};
};

// Collects one file system's snapshots: every subvolume below each of its mounts that is a
// snapshot or lies in a tool's layout, each subvolume once, mounted ones left out. Seen
// through several mounts, a subvolume is taken where its path shows a tool's layout.
class FileSystemScan {
public:
    explicit FileSystemScan(const std::vector<const platform::Drive*>& mounts)
        : userRemoval_(UserRemovalAllowed(mounts.front()->device)) {
        for (const platform::Drive* mount : mounts) {
            uint64_t id = 0;
            if (btrfs_util_subvolume_id(mount->mountPoint.c_str(), &id) == BTRFS_UTIL_OK) mounted_.insert(id);
        }
        for (const platform::Drive* mount : mounts) Walk(*mount);
        for (const uint64_t id : order_) Add(candidates_[id]);
    }

    std::vector<Snapshot> Take() {
        std::vector<Snapshot> out;
        for (auto& [key, snapshot] : byKey_) {
            std::sort(snapshot.subvolumes.begin(), snapshot.subvolumes.end(),
                      [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
            snapshot.mayRemove = MayRemove(snapshot, userRemoval_);
            out.push_back(std::move(snapshot));
        }
        return out;
    }

private:
    void Walk(const platform::Drive& mount) {
        btrfs_util_subvolume_iterator* raw = nullptr;
        if (btrfs_util_create_subvolume_iterator(mount.mountPoint.c_str(), 0, 0, &raw) != BTRFS_UTIL_OK) return;
        const std::unique_ptr<btrfs_util_subvolume_iterator, IteratorFree> iterator(raw);
        for (;;) {
            char* relative = nullptr;
            Candidate candidate;
            if (btrfs_util_subvolume_iterator_next_info(iterator.get(), &relative, &candidate.info) != BTRFS_UTIL_OK) {
                break;
            }
            // The full path: snapper's ".snapshots" is often a mount of its own, so the
            // tool's layout shows only with the mount point in front.
            candidate.letter = mount.letter;
            candidate.path = Joined(mount.mountPoint, relative);
            std::free(relative);
            candidate.place = PlaceOf(candidate.path);
            Consider(std::move(candidate));
        }
    }

    void Consider(Candidate candidate) {
        const uint64_t id = candidate.info.id;
        if (mounted_.count(id) != 0) return;
        auto [it, added] = candidates_.try_emplace(id, candidate);
        if (added) {
            order_.push_back(id);
        } else if (it->second.place.tool == SnapshotTool::Plain && candidate.place.tool != SnapshotTool::Plain) {
            it->second = std::move(candidate);
        }
    }

    void Add(const Candidate& c) {
        if (c.place.tool == SnapshotTool::Plain && !HasParent(c.info)) return;
        const std::string key = c.place.tool == SnapshotTool::Plain ? c.path : c.place.recordFolder;
        auto [it, added] = byKey_.try_emplace(key);
        Snapshot& snapshot = it->second;
        snapshot.subvolumes.push_back(c.path);
        const bool readOnly = (c.info.flags & 1u) != 0;  // BTRFS_ROOT_SUBVOL_RDONLY
        snapshot.readOnly = added ? readOnly : snapshot.readOnly && readOnly;
        if (!added) return;
        snapshot.letter = c.letter;
        snapshot.tool = c.place.tool;
        snapshot.path = key;
        snapshot.date = c.info.otime.tv_sec;
        if (c.place.tool == SnapshotTool::Plain) return;
        snapshot.recordFolder = key;
        const RecordFacts facts = ReadRecord(c.place.tool, key);
        if (facts.date) snapshot.date = *facts.date;
        snapshot.description = facts.description;
    }

    bool userRemoval_;
    std::set<uint64_t> mounted_;
    std::map<uint64_t, Candidate> candidates_;
    std::vector<uint64_t> order_;
    std::map<std::string, Snapshot> byKey_;
};

}  // namespace

std::vector<Snapshot> FindSnapshots(std::string_view letters, const platform::DriveTable& table) {
    std::vector<Snapshot> found;
    std::set<std::string> devicesDone;
    for (char letter : letters) {
        const platform::Drive* drive = table.Find(letter);
        if (drive == nullptr || !IsBtrfs(*drive) || !devicesDone.insert(drive->device).second) continue;
        std::vector<Snapshot> more = FileSystemScan(SameFileSystem(*drive, table)).Take();
        found.insert(found.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return found;
}

}  // namespace knr::pvg

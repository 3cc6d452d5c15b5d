// The hidden work folder ".knrshred-wipe" at a drive's mount root, where the engine keeps
// its fill files, its name files, the record of the file whose slack is being written and
// the record of a lent reserve. Only one wipe at a time holds it (an exclusive lock on the
// folder). A folder left behind by a killed run is found by the next run: a lent reserve is
// given back and a pending slack record restored first, then the folder's contents and the
// folder are removed. Removal never follows a link and never
// leaves the folder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/unique_fd.h"

namespace knr::diskshred {

inline constexpr const char* kWorkFolderName = ".knrshred-wipe";

// The drive a wipe works on: its file system, device and mount point, and the open root
// and work folder.
struct WipeTarget {
    std::string fsType;
    std::string device;
    std::string mountPoint;
    int rootFd = -1;
    int workFd = -1;
};

class WorkFolder {
public:
    enum class OpenError { None, Busy, NotPermitted, Failed };

    // Opens (and creates) the work folder of the file system mounted at mountPoint, of type
    // fsType on device.
    static std::unique_ptr<WorkFolder> Open(const std::string& mountPoint, const std::string& fsType,
                                            const std::string& device, OpenError* error);
    ~WorkFolder();  // removes the folder and everything in it
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    int Fd() const { return dir_.Get(); }
    int RootFd() const { return root_.Get(); }
    // The reserve that a killed run had left lent and that Open gave back.
    std::optional<uint64_t> RestoredReserve() const { return restoredReserve_; }
    // Removes everything inside the folder (the folder stays); false when something stays.
    bool Clear();

private:
    WorkFolder(platform::UniqueFd root, platform::UniqueFd dir) : root_(std::move(root)), dir_(std::move(dir)) {}
    platform::UniqueFd root_;
    platform::UniqueFd dir_;
    std::optional<uint64_t> restoredReserve_;
};

// Removes every entry under the directory fd (one level of sub-folders deep, links removed
// as links); false when an entry could not be removed.
bool RemoveFolderContents(int dirFd, int depth = 2);

}  // namespace knr::diskshred

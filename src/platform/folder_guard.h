// The check a folder passes before a command walks it and shreds what it holds, when the
// folder comes from a setting or the environment ($TMPDIR, $XDG_CACHE_HOME, a drive
// mapping) rather than from the user's own command line. The folder is resolved to its real
// path and compared by identity (device and inode), never by its spelling, so "HOME/.",
// "HOME/../home", a trailing "/" or a link to the home folder are all the home folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace knr::platform {

// A file-system object by identity.
struct FolderIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

enum class FolderRefusal {
    None,        // the folder may be walked
    Missing,     // no folder there (nothing to refuse: there is nothing to shred)
    Link,        // the folder itself is a symbolic link and links are not followed
    Root,        // the root folder "/"
    Home,        // the user's home folder
    HoldsHome,   // a folder that holds the user's home folder
    MountRoot,   // the root of a mounted file system that is not a temporary one (tmpfs, ramfs)
    HoldsMount,  // a folder that holds a mounted file system
    NotOwned,    // a folder of another user
};

struct FolderRules {
    bool followLink = true;          // a link as the folder itself is followed (else: Link)
    bool sharedTempAllowed = false;  // a shared temporary folder (sticky bit, writable by
                                     // everyone) may belong to another user and hold mounts
};

// What the system looks like to the check; Current() reads it, tests supply their own.
struct FolderLandmarks {
    struct Mount {
        std::string path;    // the mount point
        std::string fsType;  // "ext4", "tmpfs", ...
    };
    std::vector<std::string> homes;  // $HOME and the password database's home
    std::vector<Mount> mountPoints;  // every mount of this process's mount table
    uint32_t userId = 0;             // the effective user

    static FolderLandmarks Current();
};

struct GuardedFolder {
    FolderRefusal refusal = FolderRefusal::Missing;
    std::string realPath;    // the folder's real path; empty when it is missing
    std::string mountPoint;  // HoldsMount: a mount point inside the folder
};

// Checks folder against the rules and the landmarks.
GuardedFolder GuardFolder(const std::string& folder, const FolderRules& rules, const FolderLandmarks& landmarks);

// The identity of what path names after following links; none when it cannot be read.
bool IdentityOf(const std::string& path, FolderIdentity* identity);
// Whether path (links followed) is the root of a mounted file system ("/" included).
bool IsMountRoot(const std::string& path);
// The real path of path (links, "." and ".." resolved); empty when it cannot be resolved.
std::string RealPath(const std::string& path);

}  // namespace knr::platform

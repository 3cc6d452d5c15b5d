// The folder check over entry details, statfs and the process's mount table.
#include "platform/folder_guard.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/entry_details.h"
#include "platform/paths.h"

namespace knr::platform {
namespace {

struct Facts {
    FolderIdentity identity;
    bool folder = false;
    bool link = false;
    uint32_t owner = 0;
    uint32_t mode = 0;
    uint64_t mountId = 0;
    bool mountRootKnown = false;  // the kernel said whether it is a mount root
    bool mountRoot = false;
};

bool ReadFacts(const std::string& path, bool follow, Facts* facts) {
    if (path.empty()) return false;
    const EntryDetails details = DetailsAt(AT_FDCWD, path.c_str(), follow);
    if (!details.Exists()) return false;
    facts->identity = {details.device, details.inode};
    facts->folder = details.kind == EntryKind::Folder;
    facts->link = details.kind == EntryKind::Link;
    facts->owner = details.ownerId;
    facts->mode = details.mode;
    facts->mountId = details.mountId;
    facts->mountRootKnown = details.mountRootKnown;
    facts->mountRoot = details.mountRoot;
    return true;
}

// A shared temporary folder: the sticky bit and writable by everyone, like /tmp.
bool IsSharedTemporary(const Facts& facts) { return (facts.mode & 01002U) == 01002U; }

// File systems that hold nothing but temporary data by their nature.
bool IsTemporaryFileSystemType(const std::string& fsType) { return fsType == "tmpfs" || fsType == "ramfs"; }

bool OnTemporaryFileSystem(const std::string& path) {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0) return false;
    return info.f_type == TMPFS_MAGIC || info.f_type == RAMFS_MAGIC;
}

// The identities of the folders above realPath, from its parent up to "/".
std::vector<FolderIdentity> AncestorsOf(const std::string& realPath) {
    std::vector<FolderIdentity> ancestors;
    std::string at = realPath;
    while (at != "/" && !at.empty()) {
        at = ParentFolder(at);
        FolderIdentity identity;
        if (IdentityOf(at, &identity)) ancestors.push_back(identity);
    }
    return ancestors;
}

bool Contains(const std::vector<FolderIdentity>& list, const FolderIdentity& identity) {
    return std::find(list.begin(), list.end(), identity) != list.end();
}

// Root, Home or HoldsHome when the folder is "/", a home folder or above one.
FolderRefusal CompareWithLandmarks(const FolderIdentity& folder, const FolderLandmarks& landmarks) {
    FolderIdentity root;
    if (IdentityOf("/", &root) && folder == root) return FolderRefusal::Root;
    for (const std::string& home : landmarks.homes) {
        const std::string realHome = RealPath(home);
        FolderIdentity identity;
        if (realHome.empty() || !IdentityOf(realHome, &identity)) continue;
        if (folder == identity) return FolderRefusal::Home;
        if (Contains(AncestorsOf(realHome), folder)) return FolderRefusal::HoldsHome;
    }
    return FolderRefusal::None;
}

// The first mount point below the folder whose file system is not a temporary one.
std::string MountInside(const FolderIdentity& folder, const FolderLandmarks& landmarks) {
    for (const FolderLandmarks::Mount& mount : landmarks.mountPoints) {
        if (mount.path == "/" || IsTemporaryFileSystemType(mount.fsType)) continue;
        if (Contains(AncestorsOf(mount.path), folder)) return mount.path;
    }
    return {};
}

// The mount table's octal escapes ("\040" for a blank) decoded.
std::string DecodeMountField(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        const bool escape = field[i] == '\\' && i + 3 < field.size() &&
                            field.substr(i + 1, 3).find_first_not_of("01234567") == std::string_view::npos;
        if (!escape) {
            out.push_back(field[i]);
            continue;
        }
        out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
        i += 3;
    }
    return out;
}

// Mount points and types of /proc/self/mountinfo ("id parent major:minor root point options
// [tags] - type source super-options").
std::vector<FolderLandmarks::Mount> ReadMountInfo() {
    std::vector<FolderLandmarks::Mount> mounts;
    const auto text = ReadWholeFile("/proc/self/mountinfo");
    if (!text) return mounts;
    size_t start = 0;
    while (start < text->size()) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        const std::string_view line(text->data() + start, end - start);
        start = end + 1;
        std::vector<std::string_view> fields;
        for (size_t at = 0; at < line.size();) {
            const size_t next = std::min(line.find(' ', at), line.size());
            fields.push_back(line.substr(at, next - at));
            at = next + 1;
        }
        const auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
        if (fields.size() < 5 || dash == fields.end() || dash + 1 == fields.end()) continue;
        mounts.push_back({DecodeMountField(fields[4]), std::string(*(dash + 1))});
    }
    return mounts;
}

std::string PasswordHome() {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return {};
    }
    return found->pw_dir;
}

}  // namespace

FolderLandmarks FolderLandmarks::Current() {
    FolderLandmarks landmarks;
    for (const std::string& home : {HomeFolder(), PasswordHome()}) {
        if (!home.empty()) landmarks.homes.push_back(home);
    }
    landmarks.mountPoints = ReadMountInfo();
    landmarks.userId = static_cast<uint32_t>(::geteuid());
    return landmarks;
}

GuardedFolder GuardFolder(const std::string& folder, const FolderRules& rules, const FolderLandmarks& landmarks) {
    GuardedFolder guarded;
    Facts named;
    if (!ReadFacts(folder, false, &named)) return guarded;
    if (named.link && !rules.followLink) {
        guarded.refusal = FolderRefusal::Link;
        return guarded;
    }
    guarded.realPath = RealPath(folder);
    Facts facts;
    if (guarded.realPath.empty() || !ReadFacts(guarded.realPath, false, &facts) || !facts.folder) {
        guarded.realPath.clear();
        return guarded;
    }
    guarded.refusal = CompareWithLandmarks(facts.identity, landmarks);
    if (guarded.refusal != FolderRefusal::None) return guarded;
    const bool shared = rules.sharedTempAllowed && IsSharedTemporary(facts);
    if (facts.owner != landmarks.userId && !shared) {
        guarded.refusal = FolderRefusal::NotOwned;
    } else if (IsMountRoot(guarded.realPath) && !OnTemporaryFileSystem(guarded.realPath)) {
        guarded.refusal = FolderRefusal::MountRoot;
    } else if (!shared) {
        // The walk never enters another mount; a shared temporary folder may hold some
        // (programs mount their images there), any other folder that does is no temporary one.
        guarded.mountPoint = MountInside(facts.identity, landmarks);
        if (!guarded.mountPoint.empty()) guarded.refusal = FolderRefusal::HoldsMount;
    }
    return guarded;
}

bool IdentityOf(const std::string& path, FolderIdentity* identity) {
    Facts facts;
    if (!ReadFacts(path, true, &facts)) return false;
    *identity = facts.identity;
    return true;
}

bool IsMountRoot(const std::string& path) {
    Facts facts;
    if (!ReadFacts(path, true, &facts) || !facts.folder) return false;
    if (facts.mountRootKnown) return facts.mountRoot;
    // Older kernels: a different device or mount than the folder above it.
    Facts parent;
    if (!ReadFacts(path + "/..", true, &parent)) return false;
    return parent.identity == facts.identity || parent.identity.device != facts.identity.device ||
           (facts.mountId != 0 && parent.mountId != facts.mountId);
}

std::string RealPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return {};
    std::string text(resolved);
    std::free(resolved);
    return text;
}

}  // namespace knr::platform

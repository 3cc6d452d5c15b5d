// The drive table: letters for the mounted file systems.
#include "platform/drive_table.h"

#include "platform/folder_guard.h"
#include "platform/hive_file.h"
#include "platform/regular_file.h"
#include "platform/input_notice.h"
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <set>

namespace knr::platform {

namespace {

// The machine-hive key whose values Load reads as explicit letters; each value named "C" or "C:"
// with a text value maps that letter to a folder.
constexpr std::string_view kDrivesKey = "Software\\Tolvane\\Paths\\Drives";

// File systems that hold no user data of their own and get no letter.
constexpr std::array<std::string_view, 31> kPseudoTypes = {
    "proc",     "sysfs",      "cgroup",          "cgroup2",     "devtmpfs", "devpts", "tmpfs",        "ramfs",
    "overlay",  "securityfs", "debugfs",         "tracefs",     "pstore",   "bpf",    "mqueue",       "hugetlbfs",
    "configfs", "fusectl",    "binfmt_misc",     "autofs",      "efivarfs", "nsfs",   "rpc_pipefs",   "selinuxfs",
    "squashfs", "fuse.lxcfs", "fuse.gvfsd-fuse", "fuse.portal", "rootfs",   "none",   "fuse.snapfuse"};

// Types that TypeOf marks Remote; names starting with "nfs4." or "fuse.nfs" count as remote too.
constexpr std::array<std::string_view, 15> kRemoteTypes = {
    "nfs", "nfs4", "cifs",      "smb3",           "smbfs", "sshfs",       "fuse.sshfs", "9p",
    "afs", "ceph", "glusterfs", "fuse.glusterfs", "davfs", "fuse.rclone", "lustre"};

template <size_t N>
bool Contains(const std::array<std::string_view, N>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// One line of the mount table after decoding; mountPoint has its trailing slashes removed.
struct MountEntry {
    std::string device;
    std::string mountPoint;
    std::string fsType;
};

// The mount table's octal escapes (\040 for a blank) decoded.
std::string DecodeField(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Only a backslash followed by three octal digits is decoded, so "My\040Disk" becomes "My
        // Disk", while a lone backslash or "\09" is copied unchanged.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out.push_back(static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

// Lines of at least three fields (device, mount point, type); others are skipped.
std::vector<MountEntry> ParseMountTable(std::string_view table) {
    std::vector<MountEntry> entries;
    size_t start = 0;
    while (start < table.size()) {
        size_t end = table.find('\n', start);
        if (end == std::string_view::npos) end = table.size();
        const std::string_view line = table.substr(start, end - start);
        start = end + 1;
        std::vector<std::string_view> fields;
        size_t at = 0;
        // Only the first three fields are split off; the options and the rest of the line are
        // never read.
        while (at < line.size() && fields.size() < 3) {
            while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
            const size_t fieldStart = at;
            while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
            if (at > fieldStart) fields.push_back(line.substr(fieldStart, at - fieldStart));
        }
        // Comment lines starting with "#" and entries whose mount point is not absolute are
        // dropped; every field collected is nonempty, so front() is always valid here.
        if (fields.size() < 3 || fields[0].front() == '#' || fields[1].front() != '/') continue;
        entries.push_back(
            {DecodeField(fields[0]), WithoutTrailingSlashes(DecodeField(fields[1])), DecodeField(fields[2])});
    }
    // A later mount on the same point hides the earlier one.
    std::vector<MountEntry> visible;
    // Walking from the last line keeps only the latest mount of each point, and the final reverse
    // restores table order; with "/dev/a /mnt ext4" then "/dev/b /mnt xfs", only /dev/b remains.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const bool hidden = std::any_of(visible.begin(), visible.end(),
                                        [&](const MountEntry& e) { return e.mountPoint == it->mountPoint; });
        if (!hidden) visible.push_back(*it);
    }
    std::reverse(visible.begin(), visible.end());
    return visible;
}

// Optical types are tested first, then remote ones; everything else, pseudo types included, counts
// as Fixed, which Load may later turn into Removable.
DriveType TypeOf(std::string_view fsType) {
    if (fsType == "iso9660" || fsType == "udf") return DriveType::CdRom;
    if (Contains(kRemoteTypes, fsType) || fsType.substr(0, 5) == "nfs4." || fsType.substr(0, 8) == "fuse.nfs") {
        return DriveType::Remote;
    }
    return DriveType::Fixed;
}

// Whether path lies at or below mountPoint (both spelled alike).
bool MountHolds(std::string_view mountPoint, std::string_view path) {
    // The root holds every absolute path; other points need a whole-component match, so "/mnt/a"
    // holds "/mnt/a" and "/mnt/a/x" but not "/mnt/ab".
    if (mountPoint == "/") return !path.empty() && path.front() == '/';
    if (path.substr(0, mountPoint.size()) != mountPoint) return false;
    return path.size() == mountPoint.size() || path[mountPoint.size()] == '/';
}

// The mount whose point is the longest prefix of path.
const MountEntry* ContainingMount(const std::vector<MountEntry>& mounts, const std::string& path) {
    // The strictly-longer test keeps the first of two equal mount points; after ParseMountTable
    // there are none.
    const MountEntry* best = nullptr;
    for (const MountEntry& m : mounts) {
        if (MountHolds(m.mountPoint, path) && (best == nullptr || m.mountPoint.size() > best->mountPoint.size()))
            best = &m;
    }
    return best;
}

Drive MakeDrive(char letter, const std::string& mountPoint, const MountEntry* mount) {
    Drive drive;
    drive.letter = letter;
    drive.mountPoint = mountPoint;
    if (mount != nullptr) {
        drive.device = mount->device;
        drive.fsType = mount->fsType;
        drive.type = TypeOf(mount->fsType);
    }
    return drive;
}

// realpath resolves links, "." and ".."; any failure, such as a missing path, gives an empty
// string, which callers treat as unresolved.
std::string Resolved(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// The folder under /sys of the block device's disk (of the disk a partition belongs to);
// empty when the device is not a block device.
std::string DiskSysFolder(const std::string& device) {
    const std::string real = Resolved(device);
    // Sources such as "tmpfs" or "server:/share" do not resolve below /dev, so they have no disk
    // folder.
    if (real.compare(0, 5, "/dev/") != 0) return {};
    const std::string name = real.substr(real.rfind('/') + 1);
    std::string sysPath = Resolved("/sys/class/block/" + name);
    if (sysPath.empty()) return {};
    struct stat info {};
    // A "partition" file marks the folder as a partition, so its parent, the whole disk, is used;
    // "removable" and "queue/rotational" are read there.
    if (::stat((sysPath + "/partition").c_str(), &info) == 0) sysPath = ParentFolder(sysPath);
    return sysPath;
}

// The first character of a one-line file of the disk's folder under /sys, or 0.
char DiskFlag(const std::string& device, const char* file) {
    const std::string folder = DiskSysFolder(device);
    if (folder.empty()) return 0;
    const auto flag = ReadWholeFile(folder + "/" + file);
    // A missing or empty file gives 0, which matches neither '1' nor '0' in the callers.
    return flag && !flag->empty() ? flag->front() : 0;
}

// Whether the block device (or the disk of a partition) is marked removable.
bool IsRemovableDevice(const std::string& device) { return DiskFlag(device, "removable") == '1'; }

// The label under /dev/disk/by-label whose link leads to the device (its \x20 escapes decoded).
std::string LabelOf(const std::string& device) {
    const std::string real = Resolved(device);
    if (real.empty()) return {};
    DIR* folder = ::opendir("/dev/disk/by-label");
    if (folder == nullptr) return {};
    std::string label;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        // Only the first link that resolves to the same device is used; the loop stops after it.
        if (name == "." || name == ".." || Resolved("/dev/disk/by-label/" + name) != real) continue;
        for (size_t i = 0; i < name.size(); ++i) {
            // Each "\xHH" is read as two hex digits, and i += 3 plus the loop's step skips all
            // four characters, so "My\x20Disk" gives "My Disk".
            if (name.compare(i, 2, "\\x") == 0 && i + 3 < name.size()) {
                label.push_back(static_cast<char>(std::strtol(name.substr(i + 2, 2).c_str(), nullptr, 16)));
                i += 3;
            } else {
                label.push_back(name[i]);
            }
        }
        break;
    }
    ::closedir(folder);
    return label;
}

// Whether the drive's letter is one of the machine hive's and names the folder given there.
bool IsExplicitFolder(const Drive& drive, const std::map<char, std::string>& explicitLetters) {
    // The hive map keeps the letter as it was written, so both the uppercase and the lowercase key
    // are looked up.
    for (const char letter : {drive.letter, static_cast<char>(drive.letter - 'A' + 'a')}) {
        const auto it = explicitLetters.find(letter);
        if (it != explicitLetters.end() && WithoutTrailingSlashes(it->second) == drive.mountPoint) return true;
    }
    return false;
}

void BuildFrom(const std::vector<MountEntry>& mounts, const std::map<char, std::string>& explicitLetters,
               std::vector<Drive>& drives) {
    std::set<char> used;
    std::set<std::string> placed;
    // std::map visits uppercase keys before lowercase ones, so when both "C" and "c" are given,
    // "C" claims the letter and the used check skips "c".
    for (const auto& [rawLetter, rawPath] : explicitLetters) {
        const char letter = static_cast<char>(rawLetter >= 'a' && rawLetter <= 'z' ? rawLetter - 'a' + 'A' : rawLetter);
        // Letters outside A..Z, empty or relative folders, and letters already taken are skipped.
        if (letter < 'A' || letter > 'Z' || rawPath.empty() || rawPath.front() != '/' || used.count(letter)) continue;
        const std::string path = WithoutTrailingSlashes(rawPath);
        // An explicit folder takes its device and type from the mount that contains it; with no
        // containing mount the drive keeps type Unknown and an empty device.
        drives.push_back(MakeDrive(letter, path, ContainingMount(mounts, path)));
        used.insert(letter);
        placed.insert(path);
    }
    std::vector<const MountEntry*> rest;
    for (const MountEntry& m : mounts) {
        if (placed.count(m.mountPoint)) continue;
        // "/" gets a letter whatever its type, so a root on overlay or rootfs still becomes C.
        if (m.mountPoint != "/" && Contains(kPseudoTypes, m.fsType)) continue;
        rest.push_back(&m);
    }
    // The root sorts first and the rest by mount point: with "/", "/home", "/boot" and an explicit
    // D, "/" gets C, "/boot" E and "/home" F.
    std::sort(rest.begin(), rest.end(), [](const MountEntry* a, const MountEntry* b) {
        if ((a->mountPoint == "/") != (b->mountPoint == "/")) return a->mountPoint == "/";
        return a->mountPoint < b->mountPoint;
    });
    // A and B are never handed out automatically, and once Z is used the remaining mounts get no
    // letter.
    char next = 'C';
    for (const MountEntry* m : rest) {
        while (next <= 'Z' && used.count(next)) ++next;
        if (next > 'Z') break;
        drives.push_back(MakeDrive(next, m->mountPoint, m));
        used.insert(next);
    }
    // Explicit and automatic drives are mixed by now, so this sort keeps drives_ ordered by
    // letter.
    std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
}

}  // namespace

DriveTable DriveTable::Build(std::string_view mountTable, const std::map<char, std::string>& explicitLetters) {
    DriveTable table;
    // Nothing here asks the system: no removable check, label or mount-root test is made, so
    // mounted stays true for every drive.
    BuildFrom(ParseMountTable(mountTable), explicitLetters, table.drives_);
    return table;
}

DriveTable DriveTable::Load() {
    const char* fixture = std::getenv("KNR_MOUNT_TABLE");
    // An unset or empty variable selects the kernel's table.
    const bool machineTable = fixture == nullptr || fixture[0] == '\0';
    const std::string tablePath = machineTable ? std::string("/proc/self/mounts") : std::string(fixture);
    const FileRead text = ReadRegularFile(tablePath);
    NoteInputFault(tablePath, text.fault, text.error, kMaxInputBytes);
    // A table that cannot be read leaves no mounts, so only the explicit letters produce drives.
    std::vector<MountEntry> mounts = text.Ok() ? ParseMountTable(text.content) : std::vector<MountEntry>();
    // Files bind-mounted into containers (/etc/hosts ...) are no drives.
    std::erase_if(mounts, [](const MountEntry& m) {
        struct stat info {};
        // stat follows links; a mount point that cannot be stat'ed is kept.
        return ::stat(m.mountPoint.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
    });
    std::map<char, std::string> explicitLetters;
    for (const auto& [name, value] : Hive::Load(MachineHivePath()).Values(kDrivesKey)) {
        // "C" and "C:" both map to 'C', so when both are present the one visited later replaces
        // the other.
        const bool letterName = name.size() == 1 || (name.size() == 2 && name[1] == ':');
        if (letterName && value.type == HiveValueType::Text) explicitLetters[name[0]] = value.text;
    }
    DriveTable table;
    BuildFrom(mounts, explicitLetters, table.drives_);
    for (Drive& drive : table.drives_) {
        // Automatic drives come from the mount table and always count as mounted; an explicit
        // folder counts only when it is the root of a mounted file system.
        drive.mounted = !IsExplicitFolder(drive, explicitLetters) || IsMountRoot(drive.mountPoint);
        // Sources that are not paths have no block device to ask about removability or a label.
        if (drive.device.empty() || drive.device.front() != '/') continue;
        // Only Fixed drives are checked, so Remote and CdRom drives keep their type.
        if (drive.type == DriveType::Fixed && IsRemovableDevice(drive.device)) drive.type = DriveType::Removable;
        drive.label = LabelOf(drive.device);
    }
    return table;
}

const Drive* DriveTable::Find(char letter) const {
    // Lowercase letters are raised, so 'd' finds drive D.
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    for (const Drive& drive : drives_) {
        if (drive.letter == letter) return &drive;
    }
    return nullptr;
}

const Drive* DriveTable::DriveOf(std::string_view path) const {
    const std::string given(path);
    // A path that cannot be resolved, such as one not yet created, is compared as given; the same
    // holds for each mount point below.
    const std::string realPath = Resolved(given);
    const std::string& real = realPath.empty() ? given : realPath;
    const Drive* best = nullptr;
    size_t longest = 0;
    for (const Drive& drive : drives_) {
        const std::string realMount = Resolved(drive.mountPoint);
        const std::string& mountPoint = realMount.empty() ? drive.mountPoint : realMount;
        // The longest matching mount wins, so "/home/u" falls on a drive at "/home" rather than
        // the one at "/".
        if (MountHolds(mountPoint, real) && (best == nullptr || mountPoint.size() > longest)) {
            best = &drive;
            longest = mountPoint.size();
        }
    }
    return best;
}

uint32_t DriveTable::LogicalDrivesMask() const {
    uint32_t mask = 0;
    // Letters are always A..Z, so the shift stays within 0..25: C sets bit 2 (0x4), and C with D
    // gives 0xC.
    for (const Drive& drive : drives_) mask |= 1u << (drive.letter - 'A');
    return mask;
}

std::optional<std::string> DriveTable::ResolveRoot(std::string_view rootText) const {
    // Only "C", "C:", "C:\" and "C:/" pass; "CD" and "C:x" fail these checks, and Find matches the
    // letter in either case.
    if (rootText.empty() || rootText.size() > 3) return std::nullopt;
    if (rootText.size() >= 2 && rootText[1] != ':') return std::nullopt;
    if (rootText.size() == 3 && rootText[2] != '\\' && rootText[2] != '/') return std::nullopt;
    const Drive* drive = Find(rootText[0]);
    if (drive == nullptr) return std::nullopt;
    return drive->mountPoint;
}

std::string DriveTable::DisplayName(const Drive& drive) {
    // A drive labelled "Data" on D shows as "Data (D:)", an unlabelled one as "/mnt/x (D:)".
    return (drive.label.empty() ? drive.mountPoint : drive.label) + " (" + std::string(1, drive.letter) + ":)";
}

bool IsCopyOnWrite(std::string_view fsType) {
    static constexpr std::array<std::string_view, 5> kCopyOnWrite = {"btrfs", "zfs", "f2fs", "nilfs2", "bcachefs"};
    return Contains(kCopyOnWrite, fsType);
}

// A device that is not a block device gives 0 here, so it does not count as solid state.
bool IsSolidState(const Drive& drive) { return DiskFlag(drive.device, "queue/rotational") == '0'; }

std::optional<DriveSpace> QuerySpace(const std::string& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
    // f_frsize is the unit of the block counts, and f_bsize is used only when f_frsize is 0; 1000
    // blocks of 4096 bytes give 4096000 bytes.
    const uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    DriveSpace space;
    space.totalBytes = static_cast<uint64_t>(info.f_blocks) * unit;
    space.freeBytes = static_cast<uint64_t>(info.f_bfree) * unit;
    space.availableBytes = static_cast<uint64_t>(info.f_bavail) * unit;
    space.blockSize = static_cast<uint32_t>(info.f_bsize);
    return space;
}

}  // namespace knr::platform

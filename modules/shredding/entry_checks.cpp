// Entry kinds and the safety checks, over the platform's entry details, statfs and file leases.
#include "shredding/entry_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "knr/abi/shredding.h"
#include "platform/entry_details.h"

namespace knr::shredding {
namespace {

EntryKind KindOf(platform::EntryKind kind) {
    switch (kind) {
        case platform::EntryKind::Folder:
            return EntryKind::Folder;
        case platform::EntryKind::File:
            return EntryKind::RegularFile;
        case platform::EntryKind::Link:
            return EntryKind::Link;
        default:
            return EntryKind::Special;
    }
}

// Kernel pseudo file systems by their magic numbers: control files that must never be written.
constexpr unsigned long kKernelFileSystems[] = {
    0x9fa0,      // proc
    0x62656572,  // sysfs
    0x1cd1,      // devpts
    0x27e0eb,    // cgroup
    0x63677270,  // cgroup2
    0x64626720,  // debugfs
    0x74726163,  // tracefs
    0x73636673,  // securityfs
    0xcafe4a11,  // bpf
    0xde5e81e4,  // efivarfs
    0x6165676c,  // pstore
    0x62656570,  // configfs
    0x65735543,  // fusectl
    0xf97cff8c,  // selinuxfs
    0x43415d53,  // smackfs
    0x42494e4d,  // binfmt_misc
};

int32_t OpenFailure(int error) {
    switch (error) {
        case ENOENT:
            return kKnrShredNotFound;
        case ETXTBSY:
            return kKnrShredInUse;
        case ELOOP:
            return kKnrShredSpecialFile;
        default:
            return kKnrShredAccessDenied;
    }
}

}  // namespace

int StatEntry(int dirFd, const char* name, EntryInfo& info) {
    const platform::EntryDetails details = platform::DetailsAt(dirFd, name, false);
    if (!details.Exists()) return details.error;
    info.mode = static_cast<mode_t>(details.mode);
    info.kind = KindOf(details.kind);
    info.size = details.size;
    info.blockSize = details.blockSize;
    info.device = static_cast<dev_t>(details.device);
    info.inode = details.inode;
    info.links = details.links;
    info.hasMountId = details.mountId != 0;
    info.mountId = details.mountId;
    info.modified = details.modifiedSeconds;
    return 0;
}

bool OnOtherMount(const EntryInfo& parent, const EntryInfo& child) {
    if (parent.device != child.device) return true;
    return parent.hasMountId && child.hasMountId && parent.mountId != child.mountId;
}

bool IsProtectedRoot(std::string_view path) {
    return path == "/" || path == "/proc" || path == "/sys" || path == "/dev";
}

bool OnKernelFileSystem(int fd) {
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0) return false;
    for (unsigned long magic : kKernelFileSystems) {
        if (static_cast<unsigned long>(fs.f_type) == magic) return true;
    }
    return false;
}

bool OnCopyOnWriteFileSystem(int fd) {
    constexpr unsigned long kCopyOnWrite[] = {
        0x9123683e,  // btrfs
        0x2fc12fc1,  // zfs
        0xf2f52010,  // f2fs
        0x3434,      // nilfs2
        0xca451a4e,  // bcachefs
    };
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0) return false;
    for (unsigned long magic : kCopyOnWrite) {
        if (static_cast<unsigned long>(fs.f_type) == magic) return true;
    }
    return false;
}

OpenedFile OpenForOverwrite(int dirFd, const char* name, const EntryInfo& info, bool force) {
    OpenedFile opened;
    if ((info.mode & S_IWUSR) == 0) {
        if (!force) {
            opened.result = kKnrShredWriteProtected;
            opened.systemError = EACCES;
            return opened;
        }
        // Never follows a link: the file gets owner read and write permission.
        if (::fchmodat(dirFd, name, (info.mode & 07777) | S_IWUSR | S_IRUSR, AT_SYMLINK_NOFOLLOW) != 0) {
            opened.result = OpenFailure(errno);
            opened.systemError = errno;
            return opened;
        }
    }
    // O_NONBLOCK: a FIFO swapped in after the check must not block the open.
    const int fd = ::openat(dirFd, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        opened.result = OpenFailure(errno);
        opened.systemError = errno;
        return opened;
    }
    opened.fd.Reset(fd);
    if (const int error = StatEntry(fd, "", opened.info); error != 0) {
        opened.fd.Reset();
        opened.result = kKnrShredAccessDenied;
        opened.systemError = error;
        return opened;
    }
    if (opened.info.kind != EntryKind::RegularFile || opened.info.device != info.device) {
        opened.fd.Reset();
        opened.result = kKnrShredSpecialFile;
        return opened;
    }
    // A write lease is refused while any other descriptor of the file is open anywhere.
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    } else if ((errno == EAGAIN || errno == EBUSY) && !force) {
        opened.systemError = errno;
        opened.fd.Reset();
        opened.result = kKnrShredInUse;
        return opened;
    }
    // O_NONBLOCK stays: it changes nothing for a regular file's reads and writes.
    return opened;
}

}  // namespace knr::shredding

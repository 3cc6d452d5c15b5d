// Loop images for forensic tests, driven through the system's own tools.
#include "forensic/support/forensic_image.h"

#include "forensic/support/run_command.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace knr::forensic {

namespace {

using knr::testing::HaveProgram;
using knr::testing::RunCommand;

// mkfs and check are argument lists that callers copy before appending a path; minimumMiB raises a
// smaller request in Create, so asking for 24 MiB of xfs gives 300 MiB.
struct FsTools {
    std::vector<std::string> mkfs;   // the image path is appended
    std::vector<std::string> check;  // the device or image path is appended
    int minimumMiB;
};

// ToolsFor falls through to btrfs for any other name, so types are checked here first, through
// UnavailableReason.
bool KnownType(std::string_view t) {
    return t == "ext4" || t == "ext4-nojournal" || t == "xfs" || t == "ntfs" || t == "btrfs";
}

FsTools ToolsFor(std::string_view t) {
    if (t == "ext4") return {{"mkfs.ext4", "-q", "-F", "-b", "4096"}, {"e2fsck", "-fn"}, 8};
    // Differs from ext4 only by "-O ^has_journal"; Mount still mounts it as ext4.
    if (t == "ext4-nojournal")
        return {{"mkfs.ext4", "-q", "-F", "-b", "4096", "-O", "^has_journal"}, {"e2fsck", "-fn"}, 8};
    if (t == "xfs") return {{"mkfs.xfs", "-q", "-f"}, {"xfs_repair", "-n"}, 300};
    if (t == "ntfs") return {{"mkfs.ntfs", "-q", "-F", "-f"}, {"ntfsfix", "-n"}, 8};
    return {{"mkfs.btrfs", "-q", "-f"}, {"btrfs", "check"}, 128};
}

// Reads the whole image into memory (images are small).
std::string ReadImage(const std::string& path) {
    // If the file cannot be opened or stat fails, the result is empty, so FindMarkers then reports
    // nothing.
    std::string data;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return data;
    struct stat st {};
    if (fstat(fd, &st) == 0) {
        data.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        // Short reads continue from where they stopped; a zero or failed read ends the loop and
        // the resize keeps only the bytes read.
        while (done < data.size()) {
            const ssize_t n = pread(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        data.resize(done);
    }
    close(fd);
    return data;
}

// Puts a zero after each byte, so "ab" becomes 'a',0,'b',0, the UTF-16LE form in which NTFS stores
// ASCII names.
std::string Utf16Le(std::string_view ascii) {
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

}  // namespace

// An empty result means images of this type can be made; the first missing requirement is
// reported.
std::string UnavailableReason(std::string_view fsType) {
    if (!KnownType(fsType)) return "unknown file-system type " + std::string(fsType);
    if (geteuid() != 0) return "forensic tests need root (loop devices and mounts)";
    if (access("/dev/loop-control", F_OK) != 0) return "no loop devices on this machine";
    const FsTools tools = ToolsFor(fsType);
    for (const auto& program : {tools.mkfs[0], tools.check[0], std::string("losetup")}) {
        if (!HaveProgram(program)) return program + " is not installed";
    }
    // NTFS is mounted through ntfs-3g instead of mount, so it needs that program as well.
    if (fsType == "ntfs" && !HaveProgram("ntfs-3g")) return "ntfs-3g is not installed";
    return {};
}

// Parameter names in test names may hold only letters, digits and underscores, so "ext4-nojournal"
// becomes "ext4_nojournal".
std::string FsTypeTestName(std::string_view fsType) {
    std::string name(fsType);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// One generator, seeded once per process, serves every call; the 64-bit value is printed as 16 hex
// digits, giving e.g. "cow_" plus 16 digits.
std::string UniqueMarker(std::string_view tag) {
    static std::mt19937_64 rng{std::random_device{}()};
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(rng()));
    return std::string(tag) + "_" + hex;
}

// Copies are separated by newlines and the last one may be cut: marker "ab" with size 5 gives
// "ab\nab"; size 0 gives an empty string.
std::string RepeatedMarker(std::string_view marker, size_t size) {
    std::string content;
    while (content.size() < size) (content += marker) += '\n';
    content.resize(size);
    return content;
}

void WriteMarkerFile(const std::string& path, std::string_view marker, size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << RepeatedMarker(marker, size);
}

// If a step fails after mkdtemp, the returned null drops the object, whose destructor unmounts,
// detaches and deletes the temporary folder.
std::unique_ptr<LoopImage> LoopImage::Create(std::string_view fsType, int sizeMiB, std::string* error) {
    std::string reason = UnavailableReason(fsType);
    if (!reason.empty()) {
        if (error) *error = reason;
        return nullptr;
    }
    std::unique_ptr<LoopImage> image(new LoopImage);
    image->fsType_ = fsType;
    char dirTemplate[] = "/tmp/knr-forensic-XXXXXX";
    if (!mkdtemp(dirTemplate)) {
        if (error) *error = std::string("mkdtemp: ") + std::strerror(errno);
        return nullptr;
    }
    image->dir_ = dirTemplate;
    image->imagePath_ = image->dir_ + "/image.img";
    image->mountPoint_ = image->dir_ + "/mnt";
    mkdir(image->mountPoint_.c_str(), 0755);

    const FsTools tools = ToolsFor(fsType);
    const int size = std::max(sizeMiB, tools.minimumMiB);
    const int fd = open(image->imagePath_.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    // The cast comes before the shift, so 16 MiB becomes 16 << 20 = 16777216 bytes without int
    // overflow; ftruncate makes a sparse file of that size.
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size) << 20) != 0) {
        if (fd >= 0) close(fd);
        if (error) *error = "cannot create the image file";
        return nullptr;
    }
    close(fd);
    auto mkfs = tools.mkfs;
    mkfs.push_back(image->imagePath_);
    const auto made = RunCommand(mkfs);
    if (made.exitCode != 0) {
        if (error) *error = mkfs[0] + " failed: " + made.output;
        return nullptr;
    }
    if (!image->Mount(error)) return nullptr;
    return image;
}

// Unmount and detach run before the folder is removed; their failures are ignored here.
LoopImage::~LoopImage() {
    Unmount();
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

// A loop device still attached is reused; otherwise losetup prints the device it chose on its
// first output line.
bool LoopImage::Mount(std::string* error) {
    if (mounted_) return true;
    if (device_.empty()) {
        const auto attached = RunCommand({"losetup", "--find", "--show", imagePath_});
        if (attached.exitCode != 0) {
            if (error) *error = "losetup failed: " + attached.output;
            return false;
        }
        device_ = attached.output.substr(0, attached.output.find('\n'));
    }
    const auto mounted =
        fsType_ == "ntfs"
            ? RunCommand({"ntfs-3g", device_, mountPoint_})
            : RunCommand({"mount", "-t", fsType_ == "ext4-nojournal" ? "ext4" : fsType_, device_, mountPoint_});
    if (mounted.exitCode != 0) {
        if (error) *error = "mount failed: " + mounted.output;
        return false;
    }
    mounted_ = true;
    return true;
}

// Returns true when nothing is mounted. The device is detached even when the file system was
// already unmounted, and the detach result is not checked.
bool LoopImage::Unmount(std::string* error) {
    if (mounted_) {
        sync();
        const auto result = RunCommand({"umount", mountPoint_});
        if (result.exitCode != 0) {
            if (error) *error = "umount failed: " + result.output;
            return false;
        }
        mounted_ = false;
    }
    if (!device_.empty()) {
        RunCommand({"losetup", "-d", device_});
        device_.clear();
    }
    return true;
}

// Leaves the image unmounted; if unmounting fails, output holds the umount error instead of the
// checker's output.
bool LoopImage::Check(std::string* output) {
    if (mounted_ && !Unmount(output)) return false;
    auto check = ToolsFor(fsType_).check;
    check.push_back(imagePath_);
    const auto result = RunCommand(check);
    if (output) *output = result.output;
    return result.exitCode == 0;
}

// Reads the image afresh on each call and returns the markers found, ASCII or UTF-16LE, in the
// order given; a marker listed twice is reported twice.
std::vector<std::string> LoopImage::FindMarkers(const std::vector<std::string>& markers) const {
    const std::string data = ReadImage(imagePath_);
    std::vector<std::string> found;
    for (const auto& marker : markers) {
        if (data.find(marker) != std::string::npos || data.find(Utf16Le(marker)) != std::string::npos) {
            found.push_back(marker);
        }
    }
    return found;
}

// Searching resumes one byte after each match, so overlapping matches count: "aa" in "aaa" gives 0
// and 1.
std::vector<size_t> LoopImage::FindOffsets(std::string_view text) const {
    const std::string data = ReadImage(imagePath_);
    std::vector<size_t> offsets;
    for (size_t at = data.find(text); at != std::string::npos; at = data.find(text, at + 1)) offsets.push_back(at);
    return offsets;
}

// Refuses while mounted; true only when every byte was written.
bool LoopImage::WriteRaw(size_t offset, std::string_view bytes) {
    if (mounted_) return false;
    const int fd = open(imagePath_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok =
        pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) == static_cast<ssize_t>(bytes.size());
    fsync(fd);
    close(fd);
    return ok;
}

}  // namespace knr::forensic

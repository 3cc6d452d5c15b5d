// A small file-system image on a loop device for forensic tests: create and format it,
// mount it, let the command under test work on it, unmount it, then scan the raw image for
// what must not remain (markers as ASCII and as UTF-16LE).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace knr::forensic {

// Why images of this type cannot be used here (not root, no loop devices, a missing tool);
// empty when they can. fsType: "ext4", "ext4-nojournal", "xfs", "ntfs", "btrfs".
std::string UnavailableReason(std::string_view fsType);

// A file-system type as a test name part ("ext4-nojournal" -> "ext4_nojournal").
std::string FsTypeTestName(std::string_view fsType);

// A marker no file system holds by chance: tag plus random hex digits.
std::string UniqueMarker(std::string_view tag);

// The marker repeated, one a line, cut at size bytes: a file content a scan finds in any block.
std::string RepeatedMarker(std::string_view marker, size_t size);
// Writes a file of RepeatedMarker(marker, size) at path, making its folders first.
void WriteMarkerFile(const std::string& path, std::string_view marker, size_t size);

class LoopImage {
public:
    // Creates a sparse image of sizeMiB (raised to the type's minimum), formats and mounts it.
    // Null with *error set on failure.
    static std::unique_ptr<LoopImage> Create(std::string_view fsType, int sizeMiB, std::string* error);
    ~LoopImage();  // unmounts, detaches and deletes everything
    LoopImage(const LoopImage&) = delete;
    LoopImage& operator=(const LoopImage&) = delete;

    const std::string& FsType() const { return fsType_; }
    const std::string& MountPoint() const { return mountPoint_; }
    const std::string& ImagePath() const { return imagePath_; }
    // The loop device while attached, else empty.
    const std::string& Device() const { return device_; }
    bool Mounted() const { return mounted_; }

    bool Mount(std::string* error = nullptr);
    bool Unmount(std::string* error = nullptr);
    // Checks the unmounted image read-only (e2fsck -fn, xfs_repair -n, ntfsfix -n,
    // btrfs check); false with the tool's output in *output when it finds faults.
    bool Check(std::string* output = nullptr);

    // The markers found anywhere in the raw image, as ASCII or UTF-16LE. Unmount first.
    std::vector<std::string> FindMarkers(const std::vector<std::string>& markers) const;
    // Offsets in the raw image where text stands as ASCII (for planting and inspection).
    std::vector<size_t> FindOffsets(std::string_view text) const;
    // Writes bytes into the raw image at offset (the image must be unmounted).
    bool WriteRaw(size_t offset, std::string_view bytes);

private:
    LoopImage() = default;
    std::string fsType_;
    std::string dir_;
    std::string imagePath_;
    std::string mountPoint_;
    std::string device_;
    bool mounted_ = false;
};

}  // namespace knr::forensic

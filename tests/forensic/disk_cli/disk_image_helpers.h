// What the drive tests of the built program read from a loop-mounted image: a file's
// content, the free bytes of the file system, and ext4's reserve of the loop device.
#pragma once

#include <sys/statvfs.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace knr::forensic {

inline constexpr const char* kWorkFolder = ".knrshred-wipe";

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline uint64_t FreeBytes(const std::string& path) {
    struct statvfs st {};
    return ::statvfs(path.c_str(), &st) == 0 ? uint64_t{st.f_bfree} * st.f_frsize : 0;
}

// The sysfs file that holds the reserved clusters of the ext4 file system on device.
inline std::string Ext4ReserveFile(const std::string& device) {
    return "/sys/fs/ext4/" + device.substr(device.rfind('/') + 1) + "/reserved_clusters";
}

}  // namespace knr::forensic

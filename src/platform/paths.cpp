// Locations on a POSIX system.
#include "platform/paths.h"

#include "platform/file_replacement.h"
#include "platform/regular_file.h"
#include "platform/unique_fd.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace knr::platform {

namespace {

// An unset or relative value counts as absent: "~/x" gives an empty string, and callers fall back
// to their defaults.
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

}  // namespace

// "/a//" becomes "/a", "///" becomes "/", and "" stays "".
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// readlink adds no terminator and cuts a long target silently. A result that fills the buffer may
// therefore be cut, so the buffer doubles (4096, then 8192) until the length fits with room to
// spare.
std::string ExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string HomeFolder() {
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty()) return WithoutTrailingSlashes(home);
    // sysconf may answer -1 when there is no limit; 16384 bytes are used then.
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return WithoutTrailingSlashes(found->pw_dir);
    }
    return {};
}

std::string XdgFolderPath(XdgFolder which) {
    const char* variable = "XDG_CONFIG_HOME";
    const char* fallback = "/.config";
    switch (which) {
        case XdgFolder::Config:
            break;
        case XdgFolder::Data:
            variable = "XDG_DATA_HOME";
            fallback = "/.local/share";
            break;
        case XdgFolder::Cache:
            variable = "XDG_CACHE_HOME";
            fallback = "/.cache";
            break;
    }
    std::string path = AbsoluteEnv(variable);
    if (!path.empty()) return WithoutTrailingSlashes(path);
    const std::string home = HomeFolder();
    if (home.empty()) return {};
    // A home of "/" gives "/.config", not "//.config".
    return (home == "/" ? std::string() : home) + fallback;
}

std::string TempFolder() {
    std::string path = AbsoluteEnv("TMPDIR");
    return path.empty() ? std::string("/tmp") : WithoutTrailingSlashes(path);
}

// The recursion climbs through ParentFolder to the first folder that exists: "/" and "." are their
// own parents and exist, so it stops. EEXIST is accepted because another process may create the
// folder between stat and mkdir.
int CreateFolders(const std::string& path) {
    if (path.empty()) return ENOENT;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    const std::string parent = ParentFolder(path);
    if (parent != path) {
        if (const int error = CreateFolders(parent); error != 0) return error;
    }
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    return 0;
}

// "/a/b/" trims to "/a/b", whose last slash is at 2, so the answer is "/a"; "a//b" gives "a/",
// trimmed to "a".
std::string ParentFolder(const std::string& path) {
    const std::string trimmed = WithoutTrailingSlashes(path);
    const size_t slash = trimmed.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return WithoutTrailingSlashes(trimmed.substr(0, slash));
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    FileRead read = ReadRegularFile(path);
    if (!read.Ok()) {
        // A failed read that carries no errno value still sets errno, to EINVAL.
        errno = read.error != 0 ? read.error : EINVAL;
        return std::nullopt;
    }
    return std::move(read.content);
}

int ReplaceFileAtomically(const std::string& target, const std::string& content, mode_t mode) {
    FileReplacement file(target, mode);
    file.SetExactMode(mode);
    file.Write(content);
    return file.Commit();
}

}  // namespace knr::platform

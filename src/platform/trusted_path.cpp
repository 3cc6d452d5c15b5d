// Checking the owner and the write bits of every step of a path.
#include "platform/trusted_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace knr::platform {
namespace {

// Whether one step may be changed only by root or, for an ordinary user, by that user.
bool SafeStep(const struct stat& info, uid_t self) {
    if (info.st_uid != 0 && info.st_uid != self) return false;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
    return S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0;
}

// "/", every folder below it on the way, and the path itself.
std::vector<std::string> Steps(const std::string& realPath) {
    std::vector<std::string> steps = {"/"};
    for (size_t at = realPath.find('/', 1); at != std::string::npos; at = realPath.find('/', at + 1))
        steps.push_back(realPath.substr(0, at));
    if (realPath != "/") steps.push_back(realPath);
    return steps;
}

}  // namespace

PathTrust CheckTrustedPath(const std::string& path) {
    PathTrust trust;
    trust.realPath = path;
    if (path.find('/') == std::string::npos) {
        trust.offender = path;
        return trust;
    }
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
        trust.status = PathTrustStatus::Missing;
        trust.errorNumber = errno;
        return trust;
    }
    trust.realPath = resolved;
    const uid_t self = ::geteuid();
    for (const std::string& step : Steps(trust.realPath)) {
        struct stat info {};
        if (::stat(step.c_str(), &info) != 0 || !SafeStep(info, self)) {
            trust.offender = step;
            return trust;
        }
    }
    trust.status = PathTrustStatus::Trusted;
    return trust;
}

}  // namespace knr::platform

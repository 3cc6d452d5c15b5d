// Whether a file may be loaded as code (or read as a trusted input) by this process: every
// folder on the way to it and the file itself must be safe from other users. Run as root,
// each must belong to root and carry no group or world write bit; run as an ordinary user,
// each must belong to root or to the user and carry no group or world write bit. A folder
// with the sticky bit (such as /tmp) is passable in spite of its write bits, because no one
// else may rename or remove the entry below it that the next step checks. Links are
// resolved first: what is checked, and what the caller should then open, is the real path.
#pragma once

#include <string>

namespace knr::platform {

enum class PathTrustStatus {
    Trusted,    // open realPath
    Missing,    // the path cannot be resolved: errorNumber tells why; open nothing
    Untrusted,  // offender could be changed by another user; open nothing
};

struct PathTrust {
    PathTrustStatus status = PathTrustStatus::Untrusted;
    std::string realPath;  // the resolved path (the given one when it cannot be resolved)
    std::string offender;  // the file or folder that another user could change
    int errorNumber = 0;   // errno of the resolution when Missing
};

// A name without "/" is never trusted: the loader would look for it in other places.
PathTrust CheckTrustedPath(const std::string& path);

}  // namespace knr::platform

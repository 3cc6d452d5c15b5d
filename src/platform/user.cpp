// User and machine facts from the POSIX interfaces.
#include "platform/user.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace knr::platform {

bool IsUserAdministrator() { return ::geteuid() == 0; }

std::string ComputerName() {
    utsname names{};
    if (::uname(&names) != 0) return {};
    std::string name = names.nodename;
    // "host.example.org" gives "host"; a name without a dot makes find answer npos, and the whole
    // name is kept.
    return name.substr(0, name.find('.'));
}

std::string LoginName() {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when it gives no size; 16384 bytes are used then.
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    const uid_t uid = ::geteuid();
    // getpwuid_r answers 0 with found null when no entry exists; that case, an error and an empty
    // name all fall back to the number, such as "1000".
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && found->pw_name[0] != '\0') {
        return found->pw_name;
    }
    return std::to_string(uid);
}

std::string ReleaseNumbers(const std::string& release) {
    unsigned long parts[3] = {0, 0, 0};
    size_t at = 0;
    // Up to three runs of digits separated by dots are read, stopping at the first other
    // character. "6.1.0-18-amd64" stops at "-" and gives "6.1.0"; "5.15" gives "5.15.0"; text that
    // starts with a letter gives "0.0.0".
    for (int i = 0; i < 3; ++i) {
        if (at >= release.size() || release[at] < '0' || release[at] > '9') break;
        while (at < release.size() && release[at] >= '0' && release[at] <= '9') {
            parts[i] = parts[i] * 10 + static_cast<unsigned long>(release[at] - '0');
            ++at;
        }
        if (at >= release.size() || release[at] != '.') break;
        ++at;
    }
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]);
}

std::string KernelRelease() {
    utsname names{};
    // A failed uname gives the same "0.0.0" as an unreadable release.
    if (::uname(&names) != 0) return "0.0.0";
    return ReleaseNumbers(names.release);
}

std::string KernelDescription() {
    utsname names{};
    if (::uname(&names) != 0) return std::string();
    return std::string(names.release) + " " + names.machine;
}

std::string OsReleaseValue(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The key must begin the line and be followed directly by "=", so "NAME" does not match a
        // "PRETTY_NAME=" line. The first matching line wins.
        if (!line.starts_with(key + "=")) continue;
        std::string value = line.substr(key.size() + 1);
        // Quotes are removed only when the same quote mark opens and closes the value: "\"Debian
        // 12\"" becomes Debian 12, while a value with unbalanced quotes keeps them.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        std::string plain;
        for (size_t i = 0; i < value.size(); ++i) {
            // A backslash is dropped and the next character is kept as it is, so \" becomes "; a
            // lone backslash at the end is kept.
            if (value[i] == '\\' && i + 1 < value.size()) ++i;
            plain += value[i];
        }
        return plain;
    }
    return std::string();
}

std::string DistributionName(const std::string& osRelease) {
    constexpr size_t kMaxBytes = 64 * 1024;
    for (const std::string& path : {osRelease, std::string("/etc/os-release"), std::string("/usr/lib/os-release")}) {
        if (path.empty()) continue;
        std::ifstream file(path, std::ios::binary);
        if (!file) continue;
        // At most 64 KiB of each file is read; anything beyond that is ignored.
        std::string text(kMaxBytes, '\0');
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(file.gcount()));
        const std::string pretty = OsReleaseValue(text, "PRETTY_NAME");
        // The first file that opens decides. If it lacks PRETTY_NAME, its NAME and VERSION are
        // used even when both are empty, and the later files are not tried.
        if (!pretty.empty()) return pretty;
        const std::string name = OsReleaseValue(text, "NAME");
        const std::string version = OsReleaseValue(text, "VERSION");
        return version.empty() ? name : name + " " + version;
    }
    return std::string();
}

}  // namespace knr::platform

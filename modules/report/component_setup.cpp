// Registration of the report component in the machine hive.
#include "component_setup.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "knr/abi/report.h"
#include "platform/hive_file.h"
#include "platform/paths.h"
#include "platform/trusted_path.h"
#include "platform/unique_fd.h"

namespace knr::report {

namespace {

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

bool AlreadyRegistered(const std::string& hivePath, const std::string& moduleFile) {
    const platform::Hive hive = platform::Hive::Load(hivePath);
    const auto server = hive.Find(ReportServerKey(), "");
    return server && server->type == platform::HiveValueType::Text && server->text == moduleFile;
}

// The section that registers the module; a later section of a key wins over earlier ones,
// so appending it leaves the rest of the hive untouched.
std::string RegistrationText(bool newFile, const std::string& moduleFile) {
    std::string text = newFile ? "Windows Registry Editor Version 5.00\n" : "";
    text += "\n[HKEY_LOCAL_MACHINE\\" + ReportServerKey() + "]\n";
    text += "@=" + Quoted(moduleFile) + "\n";
    text += "\"ThreadingModel\"=\"Both\"\n";
    return text;
}

}  // namespace

std::string ModuleFile() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleFile), &info) == 0 || !info.dli_fname) return {};
    char resolved[PATH_MAX];
    return realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

int32_t RegisterComponent(const std::string& moduleFile) {
    std::string hivePath = platform::MachineHivePath();
    char resolved[PATH_MAX];
    if (realpath(hivePath.c_str(), resolved)) hivePath = resolved;  // a linked hive is edited where it lies
    if (geteuid() != 0) return kReportSetupNeedsRoot;
    if (moduleFile.empty()) return kReportSetupNoModuleFile;
    // The registration is what root loads later: a file another user could change is never
    // registered.
    if (platform::CheckTrustedPath(moduleFile).status != platform::PathTrustStatus::Trusted) {
        return kReportSetupUntrusted;
    }
    if (const int error = platform::CreateFolders(platform::ParentFolder(hivePath)); error != 0) return -error;
    // The hive writers' lock keeps this append apart from their rewrites.
    platform::UniqueFd lock(::open((hivePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lock.Valid() || ::flock(lock.Get(), LOCK_EX) != 0) return -errno;
    if (AlreadyRegistered(hivePath, moduleFile)) return kReportOk;
    // Non-blocking, and only a regular file is written: a FIFO in the hive's place never hangs.
    platform::UniqueFd hive(::open(hivePath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644));
    struct stat info {};
    if (!hive.Valid() || ::fstat(hive.Get(), &info) != 0) return -errno;
    if (!S_ISREG(info.st_mode)) return -EINVAL;
    const std::string text = RegistrationText(info.st_size == 0, moduleFile);
    const ssize_t written = ::write(hive.Get(), text.data(), text.size());
    if (written != static_cast<ssize_t>(text.size())) return written < 0 ? -errno : -EIO;
    if (::fsync(hive.Get()) != 0) return -errno;
    return kReportOk;
}

}  // namespace knr::report

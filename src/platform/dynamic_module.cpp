// Run-time loading of shared objects with the dynamic loader.
#include "platform/dynamic_module.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/trusted_path.h"

namespace knr::platform {

DynamicModule::DynamicModule(const std::string& path) {
    const PathTrust trust = CheckTrustedPath(path);
    // A missing file or an unreachable path keeps the errno from resolving it, and the loader is
    // never called.
    if (trust.status == PathTrustStatus::Missing) {
        errorNumber_ = trust.errorNumber;
        errorText_ = path + ": " + std::strerror(errorNumber_);
        return;
    }
    // A file or folder that other users could change refuses the load with EACCES and records
    // which path it was.
    if (trust.status == PathTrustStatus::Untrusted) {
        errorNumber_ = EACCES;
        refusedPath_ = trust.offender;
        errorText_ = path + ": not loaded, " + trust.offender + " can be changed by other users";
        return;
    }
    // The checked real path is what gets loaded, so a link swapped meanwhile changes nothing.
    ::dlerror();
    // RTLD_NOW resolves every symbol at load; RTLD_LOCAL keeps this module's symbols from
    // resolving references of modules loaded later.
    handle_ = ::dlopen(trust.realPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ != nullptr) return;
    const char* text = ::dlerror();
    errorText_ = text != nullptr ? text : "cannot load " + path;
    errorNumber_ = ENOEXEC;
}

DynamicModule::~DynamicModule() { Unload(); }

// exchange leaves the source with a null handle, so its destructor does not close the module now
// owned here.
DynamicModule::DynamicModule(DynamicModule&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      errorText_(std::move(other.errorText_)),
      refusedPath_(std::move(other.refusedPath_)),
      errorNumber_(other.errorNumber_) {}

DynamicModule& DynamicModule::operator=(DynamicModule&& other) noexcept {
    if (this != &other) {
        // The handle held before is closed first; the self-check keeps a self-move from closing
        // the module it keeps.
        Unload();
        handle_ = std::exchange(other.handle_, nullptr);
        errorText_ = std::move(other.errorText_);
        refusedPath_ = std::move(other.refusedPath_);
        errorNumber_ = other.errorNumber_;
    }
    return *this;
}

void* DynamicModule::Symbol(const char* name) const {
    if (handle_ == nullptr || name == nullptr) return nullptr;
    return ::dlsym(handle_, name);
}

void DynamicModule::Unload() {
    if (handle_ != nullptr) ::dlclose(handle_);
    handle_ = nullptr;
}

}  // namespace knr::platform

// Run-time loading of shared objects with the dynamic loader.
#include "platform/dynamic_module.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

namespace knr::platform {

DynamicModule::DynamicModule(const std::string& path) {
    ::dlerror();
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ != nullptr) return;
    const char* text = ::dlerror();
    errorText_ = text != nullptr ? text : "cannot load " + path;
    struct stat info {};
    if (path.find('/') == std::string::npos) {
        errorNumber_ = ENOENT;
    } else if (::stat(path.c_str(), &info) != 0) {
        errorNumber_ = errno;
    } else {
        errorNumber_ = ENOEXEC;
    }
}

DynamicModule::~DynamicModule() { Unload(); }

DynamicModule::DynamicModule(DynamicModule&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      errorText_(std::move(other.errorText_)),
      errorNumber_(other.errorNumber_) {}

DynamicModule& DynamicModule::operator=(DynamicModule&& other) noexcept {
    if (this != &other) {
        Unload();
        handle_ = std::exchange(other.handle_, nullptr);
        errorText_ = std::move(other.errorText_);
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

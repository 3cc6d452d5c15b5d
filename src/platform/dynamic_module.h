// A shared object loaded at run time (dlopen), unloaded when its owner goes away. Loading
// resolves every symbol at once, so a module with missing dependencies fails here and not
// in the middle of a call.
#pragma once

#include <string>

namespace knr::platform {

class DynamicModule {
public:
    DynamicModule() = default;
    // Loads the file at path (a name without "/" is searched by the loader's rules).
    explicit DynamicModule(const std::string& path);
    ~DynamicModule();
    DynamicModule(DynamicModule&& other) noexcept;
    DynamicModule& operator=(DynamicModule&& other) noexcept;
    DynamicModule(const DynamicModule&) = delete;
    DynamicModule& operator=(const DynamicModule&) = delete;

    bool IsLoaded() const { return handle_ != nullptr; }
    // The loader's text for the failed load, and an errno value: ENOENT when the file is
    // missing, the error of stat when it cannot be reached, else ENOEXEC.
    const std::string& ErrorText() const { return errorText_; }
    int ErrorNumber() const { return errorNumber_; }

    // The export's address; null when it is missing or the module is not loaded.
    void* Symbol(const char* name) const;

private:
    void Unload();

    void* handle_ = nullptr;
    std::string errorText_;
    int errorNumber_ = 0;
};

}  // namespace knr::platform

// A shared object loaded at run time (dlopen), unloaded when its owner goes away. Loading
// resolves every symbol at once, so a module with missing dependencies fails here and not
// in the middle of a call. Only a file that no other user can change is loaded (see
// trusted_path.h); any other is refused before the loader sees it.
#pragma once

#include <string>

namespace knr::platform {

class DynamicModule {
public:
    DynamicModule() = default;
    // Loads the file at path (a name without "/" is refused: the loader would search for it).
    explicit DynamicModule(const std::string& path);
    ~DynamicModule();
    DynamicModule(DynamicModule&& other) noexcept;
    DynamicModule& operator=(DynamicModule&& other) noexcept;
    DynamicModule(const DynamicModule&) = delete;
    DynamicModule& operator=(const DynamicModule&) = delete;

    bool IsLoaded() const { return handle_ != nullptr; }
    // The loader's text for the failed load, and an errno value: ENOENT when the file is
    // missing, the error of the path's resolution when it cannot be reached, EACCES when it
    // was refused, else ENOEXEC.
    const std::string& ErrorText() const { return errorText_; }
    int ErrorNumber() const { return errorNumber_; }

    // The file or folder that other users could change, when the load was refused; else empty.
    const std::string& RefusedPath() const { return refusedPath_; }

    // The export's address; null when it is missing or the module is not loaded.
    void* Symbol(const char* name) const;

private:
    void Unload();

    void* handle_ = nullptr;
    std::string errorText_;
    std::string refusedPath_;
    int errorNumber_ = 0;
};

}  // namespace knr::platform
